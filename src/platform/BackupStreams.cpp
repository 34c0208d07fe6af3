// Gravação de backup: o percurso dos registros de fluxo, cortados em qualquer
// byte, comum aos sistemas (ver BackupStreams.h). O que se faz com cada registro
// fica em posix/BackupStreams.cpp e win32/BackupStreams.cpp.
#include "platform/BackupStreams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"

namespace plataforma {

namespace {

// Reads the low byte first by walking from the last byte down to the first, so the result does not
// depend on the machine's byte order. For 01 02 00 00 with bytes = 4, v goes 0, 0, 2, 0x201 (513).
// The callers pass 4 or 8; more than 8 would push the high bytes out of v.
uint64_t LeLE(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Pairs are joined low byte first. An odd byte at the end would be dropped, but ConsomeCabecalho
// already refuses odd name sizes.
WideString NomeUtf16(const std::vector<uint8_t>& bytes) {
    WideString r;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        r.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return r;
}

}  // namespace

// Empty is the refusal: callers take it as "nowhere to keep this stream". ":abc:$DATA" loses the
// first colon, then the type, and gives "abc"; "::$DATA" (no name) ends up empty, and so does a
// type other than $DATA.
WideString NomeCurtoDoFluxo(const WideString& nomeDoFluxo) {
    WideString nome = nomeDoFluxo;
    if (!nome.empty() && nome[0] == u':') {
        nome.erase(0, 1);
    }
    size_t tipo = nome.rfind(u':');
    if (tipo != WideString::npos) {
        if (!texto::IguaisSemCaixa(WideStringView(nome).substr(tipo), u":$DATA")) {
            return WideString();  // só fluxos de dados
        }
        nome.erase(tipo);
    }
    // A zero inside the name would cut it short in a call that takes a C string, and two different
    // streams could then share one name.
    if (nome.find(u'\0') != WideString::npos) {
        return WideString();
    }
    return nome;
}

// The type is put back in one fixed spelling, so "abc", ":abc" and ":abc:$data" all give the same
// attribute name.
std::string NomeXattrDoFluxo(const WideString& nomeDoFluxo) {
    const WideString nome = NomeCurtoDoFluxo(nomeDoFluxo);
    if (nome.empty()) {
        return std::string();
    }
    return fluxo::kPrefixoXattrFluxo + texto::ParaUtf8(nome) + ":$DATA";
}

// An error is final: Grava and Confere answer this same code from then on. The accumulated bytes
// and the stream files not yet published are dropped here, so callers only have to return the
// result.
uint32_t ContextoBackupWrite::Falha(uint32_t codigo) {
    pEstado = Estado::Erro;
    pCodigoErro = codigo;
    pAcumulado.clear();
    pAcumulado.shrink_to_fit();
    pFluxos.Descarta();
    pGuarda = Guarda::Nada;
    return codigo;
}

void ContextoBackupWrite::Perde(const WideString& fluxo) {
    pPerdas.fluxos.push_back(fluxo);
}

uint32_t ContextoBackupWrite::Grava(const Arquivo& arquivo, const void* dados, uint32_t n,
                                    uint32_t& consumidos, bool processarSeguranca) {
    consumidos = 0;
    // Taken again on each call, because the steps below work on these fields and do not receive
    // the file.
    pIdentificador = arquivo.Identificador();
    pVigiado = arquivo.Vigiado();
    if (pEstado == Estado::Abortado || !arquivo.Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    if (pEstado == Estado::Erro) {
        return pCodigoErro;
    }
    pProcessarSeguranca = processarSeguranca;
    return GravaNoSistema(static_cast<const uint8_t*>(dados), n, consumidos);
}

// Walks the records with the same checks as Grava but writes nothing: with pAplica off, alternate
// streams and security are only counted past, and file data goes to pObservador, if there is one.
// Injected failures are turned off as well.
uint32_t ContextoBackupWrite::Confere(const void* dados, uint32_t n, uint32_t& consumidos) {
    consumidos = 0;
    if (pEstado == Estado::Abortado) {
        return erro::kIdentificadorInvalido;
    }
    if (pEstado == Estado::Erro) {
        return pCodigoErro;
    }
    pAplica = false;
    pVigiado = false;
    return Consome(static_cast<const uint8_t*>(dados), n, consumidos);
}

// Input may be cut at any byte, so everything needed to resume is in the fields. Each pass either
// takes at least one byte or leaves the loop: records with nothing left are closed at once by
// IniciaDados or ConsomeDeslocamento, so the Dados state always has pRestante > 0.
uint32_t ContextoBackupWrite::Consome(const uint8_t* p, uint32_t n, uint32_t& consumidos) {
    consumidos = 0;
    while (consumidos < n) {
        uint32_t usados = 0;
        uint32_t r = erro::kSucesso;
        switch (pEstado) {
            case Estado::Cabecalho:
                r = ConsomeCabecalho(p + consumidos, n - consumidos, usados);
                break;
            case Estado::Nome:
                r = ConsomeNome(p + consumidos, n - consumidos, usados);
                break;
            case Estado::Deslocamento:
                r = ConsomeDeslocamento(p + consumidos, n - consumidos, usados);
                break;
            case Estado::Dados:
                r = ConsomeDados(p + consumidos, n - consumidos, usados);
                break;
            case Estado::Erro:
            case Estado::Abortado:
                return pCodigoErro;
        }
        // Added before r is looked at, so a short write still reports the half that it took.
        consumidos += usados;
        if (r == falhas::kGravacaoCurta) {
            return erro::kSucesso;  // gravação curta injetada: parou antes, sem erro
        }
        if (r != erro::kSucesso) {
            return r;
        }
    }
    return erro::kSucesso;
}

uint32_t ContextoBackupWrite::ConsomeCabecalho(const uint8_t* p, uint32_t n, uint32_t& usados) {
    usados = std::min(n, fluxo::kTamanhoCabecalho - pNoCabecalho);
    std::memcpy(pCabecalho.data() + pNoCabecalho, p, usados);
    pNoCabecalho += usados;
    if (pNoCabecalho < fluxo::kTamanhoCabecalho) {
        return erro::kSucesso;
    }
    pId = static_cast<uint32_t>(LeLE(&pCabecalho[0], 4));
    pRestante = LeLE(&pCabecalho[8], 8);
    pTamanhoNome = static_cast<uint32_t>(LeLE(&pCabecalho[16], 4));
    // The size comes from the input: an odd one would split a UTF-16 unit, and the ceiling bounds
    // how far pNome can grow.
    if (pTamanhoNome % 2 != 0 || pTamanhoNome > fluxo::kMaiorNome) {
        return Falha(erro::kDadosInvalidos);
    }
    pNome.clear();
    if (pTamanhoNome == 0) {
        // Waiting in the Nome state would need one more byte of input; a nameless empty record at
        // the very end would then stay open and Completo would answer false.
        return IniciaDados();
    }
    pEstado = Estado::Nome;
    return erro::kSucesso;
}

uint32_t ContextoBackupWrite::ConsomeNome(const uint8_t* p, uint32_t n, uint32_t& usados) {
    usados = std::min<uint32_t>(n, pTamanhoNome - static_cast<uint32_t>(pNome.size()));
    pNome.insert(pNome.end(), p, p + usados);
    return pNome.size() < pTamanhoNome ? erro::kSucesso : IniciaDados();
}

// Chooses where the record's bytes go. With pGuarda left at Nada, the bytes of an unknown or
// refused record are still counted down by ConsomeDados, which keeps the next header aligned.
uint32_t ContextoBackupWrite::IniciaDados() {
    pGuarda = Guarda::Nada;
    pAcumulado.clear();
    pNomeXattr.clear();
    pEstado = Estado::Dados;
    switch (pId) {
        case fluxo::kDados:
            // Plain data continues where the previous plain data stopped, even if a sparse block
            // moved pPosicao in between.
            pPosicao = pPosicaoDosDados;
            break;
        case fluxo::kEsparso:
            if (pRestante < 8) {
                return Falha(erro::kDadosInvalidos);  // falta o deslocamento
            }
            pNoDeslocamento = 0;
            pEstado = Estado::Deslocamento;
            return erro::kSucesso;
        case fluxo::kAlternativo:
            if (pAplica) {
                IniciaAlternativo();
            }
            break;
        case fluxo::kSeguranca:
            if (pAplica && pProcessarSeguranca) {
                pNomeXattr = fluxo::kXattrSeguranca;
                // Here the limit itself still fits, unlike in IniciaAlternativo, because security
                // is stored without the extra zero.
                if (pRestante <= fluxo::kMaiorAtributo) {
                    pGuarda = Guarda::Acumula;
                } else {
                    pPerdas.seguranca = true;  // não cabe num atributo estendido
                }
            }
            break;
        default:
            break;
    }
    if (pGuarda == Guarda::Acumula) {
        // The extra byte is for the zero that GuardaAcumulado appends.
        pAcumulado.reserve(static_cast<size_t>(pRestante) + 1);  // limitado acima
    }
    return pRestante == 0 ? FimDoFluxo() : erro::kSucesso;
}

// Pequeno: acumulado para o atributo estendido; grande: direto para o arquivo do
// fluxo, à medida que chega.
void ContextoBackupWrite::IniciaAlternativo() {
    const WideString gravado = NomeUtf16(pNome);
    pNomeCurto = NomeCurtoDoFluxo(gravado);
    if (pNomeCurto.empty()) {
        Perde(gravado);  // não é um fluxo de dados com nome: não há onde pô-lo
        return;
    }
    pNomeXattr = NomeXattrDoFluxo(gravado);
    if (pRestante < fluxo::kMaiorAtributo) {  // + o zero do fim
        pGuarda = Guarda::Acumula;
    } else if (!AbreArquivoDoFluxo()) {
        Perde(pNomeCurto);
    }
}

bool ContextoBackupWrite::AbreArquivoDoFluxo() {
    if (!FluxosEmArquivosNoSistema() || !pFluxos.Definido() || !pFluxos.Abre(pNomeCurto)) {
        return false;
    }
    pGuarda = Guarda::Arquivo;
    return true;
}

void ContextoBackupWrite::GuardaAcumulado() {
    if (pId == fluxo::kSeguranca) {
        if (!GravaAtributo()) {
            pPerdas.seguranca = true;
        }
        return;
    }
    pAcumulado.push_back(0);  // o Samba guarda o fluxo com um zero no fim
    const bool noAtributo = GravaAtributo();
    // The zero belongs only to the attribute form; the stream's file must receive the exact bytes.
    pAcumulado.pop_back();
    if (noAtributo) {
        return;
    }
    // Sem atributos estendidos, ou sem espaço neles: o arquivo do fluxo.
    if (AbreArquivoDoFluxo() &&
        pFluxos.Grava(pAcumulado.data(), static_cast<uint32_t>(pAcumulado.size()))) {
        // Closed here because FimDoFluxo picked its branch while pGuarda was still Acumula and
        // will not close it.
        pFluxos.Fecha();
        return;
    }
    Perde(pNomeCurto);
}

// Sem o tamanho original, o arquivo vai com buracos só se o sistema de arquivos os
// guarda sem gastar espaço: o arquivo é estendido por um buraco de prova, e o
// espaço ocupado não pode crescer com ele.
uint32_t ContextoBackupWrite::ProvaBuracos() {
    uint64_t antes = 0, depois = 0;
    if (!OcupadoNoDisco(antes)) {
        pBuracosProvados = true;  // o sistema não diz: vale o buraco
        return erro::kSucesso;
    }
    // The probe never goes past the start of the coming block: the caller only asks for it when
    // pPosicao is at least this far.
    if (uint32_t r = EstendeAte(pFim + fluxo::kBuracoQueSeProva)) {
        return r;
    }
    if (OcupadoNoDisco(depois) && depois > antes + fluxo::kBuracoQueSeProva / 2) {
        return erro::kSemArquivosEsparsos;  // os buracos custariam espaço de verdade
    }
    pBuracosProvados = true;
    return erro::kSucesso;
}

uint32_t ContextoBackupWrite::ConsomeDeslocamento(const uint8_t* p, uint32_t n, uint32_t& usados) {
    usados = std::min<uint32_t>(n, 8 - pNoDeslocamento);
    std::memcpy(pBytesDeslocamento.data() + pNoDeslocamento, p, usados);
    pNoDeslocamento += usados;
    // The offset's 8 bytes count in the record's size: a record of 4104 leaves 4096 of data.
    pRestante -= usados;
    if (pNoDeslocamento < 8) {
        return erro::kSucesso;
    }
    auto deslocamento = static_cast<int64_t>(LeLE(pBytesDeslocamento.data(), 8));
    constexpr auto kMaior = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Compared by subtraction, since offset plus size could overflow. Both checks keep the block's
    // end representable and within pLimite: with a limit of 1000 and an offset of 900, a block of
    // 200 is refused because only 100 remain.
    if (deslocamento < 0 || pRestante > kMaior - static_cast<uint64_t>(deslocamento)) {
        return Falha(erro::kDadosInvalidos);
    }
    pPosicao = static_cast<uint64_t>(deslocamento);
    if (pPosicao > pLimite || pRestante > pLimite - pPosicao) {
        return Falha(erro::kDadosInvalidos);  // o bloco passaria do fim declarado
    }
    if (pAplica && pLimite == UINT64_MAX && !pBuracosProvados &&
        pPosicao >= pFim + fluxo::kBuracoQueSeProva) {
        if (uint32_t r = ProvaBuracos()) {
            return Falha(r);
        }
    }
    pEstado = Estado::Dados;
    if (pRestante > 0) {
        return erro::kSucesso;
    }
    // Bloco vazio: o arquivo chega até o deslocamento (o resto é buraco).
    if (pAplica) {
        if (uint32_t r = EstendeAte(pPosicao)) {
            return Falha(r);
        }
    }
    pFim = std::max(pFim, pPosicao);
    return FimDoFluxo();
}

uint32_t ContextoBackupWrite::ConsomeDados(const uint8_t* p, uint32_t n, uint32_t& usados) {
    uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(n, pRestante));
    bool curta = false;
    if (pId == fluxo::kDados || pId == fluxo::kEsparso) {
        // Checked again for each piece, because plain data records do not go through the check in
        // ConsomeDeslocamento.
        if (pPosicao > pLimite || k > pLimite - pPosicao) {
            return Falha(erro::kDadosInvalidos);  // dados além do fim declarado
        }
        const uint32_t injetada = falhas::ConfereVigiado(falhas::Chamada::Grava, pVigiado);
        if (injetada != 0 && injetada != falhas::kGravacaoCurta) {
            return Falha(injetada);
        }
        if (injetada == falhas::kGravacaoCurta) {
            // A piece of 10 becomes 5, and a piece of 1 becomes 0; the special code returned below
            // is what stops Consome from trying the rest at once.
            k /= 2;
            curta = true;
        }
        if (pAplica) {
            if (uint32_t r = GravaDados(p, k, pPosicao)) {
                return Falha(r);
            }
        } else if (pObservador && k > 0) {
            pObservador(p, k, pPosicao);
        }
        pPosicao += k;
        pFim = std::max(pFim, pPosicao);
        if (pId == fluxo::kDados) {
            pPosicaoDosDados = pPosicao;
        }
    } else if (pGuarda == Guarda::Acumula) {
        pAcumulado.insert(pAcumulado.end(), p, p + k);
    } else if (pGuarda == Guarda::Arquivo && !pFluxos.Grava(p, k)) {
        pGuarda = Guarda::Nada;
        Perde(pNomeCurto);
    }
    usados = k;
    pRestante -= k;
    if (curta && pRestante > 0) {
        return falhas::kGravacaoCurta;
    }
    return pRestante == 0 ? FimDoFluxo() : erro::kSucesso;
}

// Going back to Cabecalho with pNoCabecalho at 0 is what Completo recognises as the boundary
// between records. It answers success even when the stream could not be kept: that goes to
// pPerdas.
uint32_t ContextoBackupWrite::FimDoFluxo() {
    if (pGuarda == Guarda::Acumula) {
        GuardaAcumulado();
    } else if (pGuarda == Guarda::Arquivo) {
        pFluxos.Fecha();
    }
    pGuarda = Guarda::Nada;
    pAcumulado.clear();
    pNoCabecalho = 0;
    pEstado = Estado::Cabecalho;
    return erro::kSucesso;
}

// A stream or security record cut in the middle counts as lost, since a partial one is not kept.
// pPerdas survives and can still be read; further Grava or Confere calls answer an invalid
// identifier.
void ContextoBackupWrite::Aborta() {
    pSistema.reset();
    if (pGuarda != Guarda::Nada && pEstado == Estado::Dados) {
        // O registro em curso não chegou ao fim.
        if (pId == fluxo::kSeguranca) {
            pPerdas.seguranca = true;
        } else {
            Perde(pNomeCurto);
        }
    }
    pFluxos.Descarta();
    pGuarda = Guarda::Nada;
    pEstado = Estado::Abortado;
    pAcumulado.clear();
    pAcumulado.shrink_to_fit();
    pNome.clear();
}

// The names that Publica returns are added to the losses instead of becoming an error.
void ContextoBackupWrite::PublicaFluxos(bool substitui) {
    for (WideString& fluxo : pFluxos.Publica(substitui)) {
        Perde(fluxo);
    }
}

// False with a header or record half read, and also after an error or Aborta.
bool ContextoBackupWrite::Completo() const {
    return pEstado == Estado::Cabecalho && pNoCabecalho == 0;
}

// The caller must pass the same contexto on every call for a file, as it holds the position within
// the records. The first call creates it; abortar destroys it along with its pPerdas, ignoring the
// other arguments.
uint32_t BackupWrite(const Arquivo& arquivo, const void* dados, uint32_t n, uint32_t& consumidos,
                     bool abortar, bool processarSeguranca,
                     std::unique_ptr<ContextoBackupWrite>& contexto) {
    consumidos = 0;
    if (abortar) {
        contexto.reset();
        return erro::kSucesso;
    }
    if (!contexto) {
        contexto = std::make_unique<ContextoBackupWrite>();
    }
    return contexto->Grava(arquivo, dados, n, consumidos, processarSeguranca);
}

}  // namespace plataforma
