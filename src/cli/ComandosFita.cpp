// fita volumes, listar, testar e restaurar: pela unidade do KAP.ini ou por uma
// unidade virtual montada sobre as imagens dadas.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "cli/Comandos.h"
#include "cli/Comparacao.h"
#include "cli/Interrupcao.h"
#include "cli/Json.h"
#include "cli/OrigemEDestino.h"
#include "cli/Saida.h"
#include "cli/SaidasDaExecucao.h"
#include "cli/Sistema.h"
#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"
#include "platform/UnidadesDeFita.h"
#include "tape/device/FitaKAP.h"
#include "tape/format/KAPTapeReader.h"

namespace {

constexpr uint32_t kBlocoPadrao = 16384;

std::string Texto(const WideString& s) {
    return texto::ParaUtf8(s);
}

// Uma imagem dada que não serve, antes de montar a unidade: que não existe (2), que
// não é imagem de fita ou que está em branco (4). A imagem nunca é tocada: a
// unidade da CLI só lê.
int ImagemRecusada(const std::string& imagem) {
    const WideString nome = u"\"" + texto::DeUtf8(imagem) + u"\"";
    if (TipoDeOrigem(imagem) != TTipoDeOrigem::Posicionavel) {
        const WideString problema = ProblemaDaOrigem("A imagem", imagem);
        TSaidaCli::Global().Erro(problema.empty() ? W("a imagem ") + nome + W(" não existe.")
                                                  : problema);
        return saida::kUso;
    }
    switch (plataforma::ExaminaImagemDeFita(TextoFs(CaminhoFs(imagem)))) {
        case plataforma::ClasseDaImagem::Imagem:
            return saida::kTudoRestaurado;
        case plataforma::ClasseDaImagem::EmBranco:
            TSaidaCli::Global().Erro(W("Não há nenhum volume de backup na fita. A imagem ") + nome +
                                     W(" está em branco."));
            return saida::kBackupInvalido;
        case plataforma::ClasseDaImagem::NaoEImagem:
            break;
    }
    TSaidaCli::Global().Erro(W("O arquivo ") + nome + W(" não é uma imagem de fita."));
    return saida::kBackupInvalido;
}

// A unidade de fita da fonte: a dada, ou uma virtual registrada sobre as imagens
// (o primeiro número livre de cima para baixo), só para leitura. Nada (e o código
// de saída) quando a unidade não existe ou uma imagem não serve.
std::optional<uint32_t> PreparaUnidade(const TOpcoesCli& o, int& codigo) {
    codigo = saida::kUso;
    if (o.unidade) {
        std::unique_ptr<plataforma::Fita> fita;
        if (plataforma::UnidadesDeFita::Global().Abre(*o.unidade, fita) == 2) {
            TSaidaCli::Global().Erro("a unidade de fita " + std::to_string(*o.unidade) +
                                     " não existe.");
            return std::nullopt;
        }
        return *o.unidade;
    }
    plataforma::ConfiguracaoFitaVirtual c;
    for (const auto& imagem : o.imagens) {
        if ((codigo = ImagemRecusada(imagem)) != saida::kTudoRestaurado) {
            return std::nullopt;
        }
        c.imagens.push_back(TextoFs(std::filesystem::absolute(CaminhoFs(imagem))));
    }
    c.identificador = u"Fita virtual (kap-restaura-cli)";
    c.setmarks = !o.semSetmarks;
    if (o.bloco) {
        c.tamanhoBlocoPadrao = *o.bloco;
    }
    auto& unidades = plataforma::UnidadesDeFita::Global();
    uint32_t numero = plataforma::UnidadesDeFita::kMaiorNumero;
    while (unidades.Virtual(numero) != nullptr && numero > 0) {
        --numero;
    }
    unidades.RegistraVirtual(numero, c);
    return numero;
}

// O tamanho do primeiro registro da imagem (o bloco de validação tem o tamanho de
// bloco da fita); 0 quando não dá para ler.
uint32_t BlocoDaImagem(const std::string& imagem) {
    std::ifstream f(imagem, std::ios::binary);
    unsigned char p[4] = {};
    if (!f.read(reinterpret_cast<char*>(p), 4)) {
        return 0;
    }
    const uint32_t palavra =
        p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return palavra >= 1 && palavra <= 0x00FFFFFF ? palavra : 0;
}

uint32_t Bloco(const TOpcoesCli& o, uint32_t unidade) {
    if (o.bloco) {
        return *o.bloco;
    }
    if (!o.imagens.empty()) {
        if (const uint32_t b = BlocoDaImagem(o.imagens.front())) {
            return b;
        }
    }
    try {
        return TKAPTape_KAP::DefaultBlockSize(static_cast<int32_t>(unidade), kBlocoPadrao);
    } catch (...) {
        return kBlocoPadrao;
    }
}

// Abre a fita e lê os volumes; erros mostrados e traduzidos no código de saída.
std::unique_ptr<TKAPTapeReader> AbreLeitor(const TOpcoesCli& o, TInteracaoCli& porta, int& codigo) {
    const auto unidade = PreparaUnidade(o, codigo);
    if (!unidade) {
        return nullptr;
    }
    if (!o.imagens.empty()) {
        porta.DefineMagazine(o.imagens.size());
    }
    try {
        return std::make_unique<TKAPTapeReader>(WideString(), 0, static_cast<int32_t>(*unidade),
                                                Bloco(o, *unidade), porta, nullptr);
    } catch (const EBVException& e) {
        porta.ExibeErro(W("A fita não está no formato do K.A.P Backup: ") + e.Message());
        codigo = saida::kBackupInvalido;
    } catch (const EKAPInvalidTapeBlockSize& e) {
        porta.ExibeErro(e.Message());
        codigo = saida::kUso;
    } catch (const EKAPTape& e) {
        porta.ExibeErro(e.Message());
        codigo = e.pError == 2 || e.pError == 1112 ? saida::kUso : saida::kBackupInvalido;
    } catch (const EUserCancel&) {
        codigo = saida::kCancelado;
    }
    return nullptr;
}

// A tabela dos volumes (texto) ou o documento JSON.
std::string TextoDosVolumes(const TKAPTapeReader& leitor, bool json) {
    std::string r = json ? "{\"volumes\":[" : "";
    for (size_t i = 1; i <= leitor.BVHeaderCount(); ++i) {
        const TBVHeader& h = leitor.BVHeaderEntry(i);
        const std::string data = Texto(TextoDataHoraCurta(h.pDateTime, W("<data inválida>")));
        const bool varias = h.pStatus == _BVParticionado;
        if (json) {
            r += std::string(i == 1 ? "" : ",") + "{\"volume\":" + std::to_string(i) +
                 ",\"titulo\":" + JsonTexto(h.pTitle) + ",\"criacao\":" + JsonTexto(data) +
                 ",\"arquivos\":" + std::to_string(h.pFilesCount) +
                 ",\"tamanho\":" + std::to_string(h.pFilesSize) +
                 ",\"fita\":" + std::to_string(h.pTapeNumber) +
                 ",\"senha\":" + JsonLogico(h.pTemSenha) +
                 ",\"particionado\":" + JsonLogico(varias) + "}";
        } else {
            char inicio[160];
            std::snprintf(inicio, sizeof inicio, "%3zu  %s  %6u arquivo(s) %14lld bytes%s%s  ", i,
                          data.c_str(), h.pFilesCount, static_cast<long long>(h.pFilesSize),
                          h.pTemSenha ? "  [senha]" : "", varias ? "  [várias fitas]" : "");
            r += inicio + NomeParaTerminal(h.pTitle) + "\n";
        }
    }
    return json ? r + "]}\n" : r;
}

// As entradas de um volume: o documento JSON, ou as linhas de texto (false quando
// uma interrupção parou a lista).
bool ImprimeEntradas(const TBVDirReader& dir, bool json) {
    std::string documento;
    if (json) {
        documento = "{\"tipo\":" + std::to_string(static_cast<unsigned>(dir.pTipoBackup)) +
                    ",\"caminhoCompleto\":" + JsonLogico(dir.PathCompleto()) +
                    ",\"seguranca\":" + JsonLogico(dir.pCopiarACLs) + ",\"entradas\":[";
    }
    bool primeira = true;
    for (const auto& e : dir.pEntries) {
        if (interrupcao::Pedida()) {
            return false;
        }
        const std::string data = Texto(TextoDataHoraCurta(
            DataHoraLocalDeFileTime(e->pFileLastWriteTime), W("<data inválida>")));
        WideString nome = e->pFileName;
        if (e->IsDir() && (nome.empty() || nome.back() != u'\\')) {
            nome += u'\\';
        }
        if (json) {
            documento += primeira ? "{\"nome\":" : ",{\"nome\":";
            AcrescentaJsonTexto(documento, nome);
            documento += ",\"pasta\":";
            documento += JsonLogico(e->IsDir());
            documento += ",\"tamanho\":";
            documento += std::to_string(e->pFileSize);
            documento += ",\"modificado\":";
            AcrescentaJsonTexto(documento, data);
            documento += '}';
        } else {
            TSaidaCli::Global().Texto(LinhaDeLista(e->pFileSize, data, nome));
        }
        primeira = false;
    }
    if (json) {
        documento += "]}\n";
        TSaidaCli::Global().ImprimeDocumento(documento);
    } else {
        TSaidaCli::Global().Texto(LinhaDoTotal(dir.FileCount(), dir.FileSize()));
    }
    return true;
}

// Uma fita sem nenhum volume do produto (virgem, de outro programa, só apagada).
int SemVolumes() {
    TSaidaCli::Global().Erro(W("Não há nenhum volume de backup na fita."));
    return saida::kBackupInvalido;
}

}  // namespace

int ExecutaFitaVolumes(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    int codigo = saida::kTudoRestaurado;
    auto leitor = AbreLeitor(o, porta, codigo);
    if (!leitor) {
        return codigo;
    }
    if (leitor->BVHeaderCount() == 0) {
        return SemVolumes();
    }
    const std::string texto = TextoDosVolumes(*leitor, o.json);
    if (o.json) {
        TSaidaCli::Global().ImprimeDocumento(texto);
    } else {
        TSaidaCli::Global().Texto(texto);
    }
    return saida::kTudoRestaurado;
}

int ExecutaFitaListar(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    int codigo = saida::kTudoRestaurado;
    auto leitor = AbreLeitor(o, porta, codigo);
    if (!leitor) {
        return codigo;
    }
    if (leitor->BVHeaderCount() == 0) {
        return SemVolumes();
    }
    const size_t k = *o.volume;
    if (k > leitor->BVHeaderCount()) {
        TSaidaCli::Global().Erro("a fita não tem o volume " + std::to_string(k) + " (há " +
                                 std::to_string(leitor->BVHeaderCount()) + ")");
        return saida::kUso;
    }
    try {
        bool leu = false;
        if (leitor->BVHeaderEntry(k).pStatus == _BVParticionado) {
            leitor->ReadPartitionedBVDirEntry(k, leu);
        }
        if (!leu && leitor->BVDirEntry(k).EntryCount() == 0) {
            leitor->ReadBVDirEntries(k);
        }
    } catch (const EUserCancel&) {
        return saida::kCancelado;
    } catch (const WideException& e) {
        porta.ExibeErro(e.Message());
        return saida::kBackupInvalido;
    }
    return ImprimeEntradas(leitor->BVDirEntry(k), o.json) ? saida::kTudoRestaurado
                                                          : saida::kCancelado;
}

int ExecutaRestaurarFita(const TOpcoesCli& o, bool testar, TComparacaoCli* comparacao) {
    TInteracaoCli porta(o);
    int codigo = saida::kUso;
    const auto unidade = PreparaUnidade(o, codigo);
    if (!unidade) {
        return codigo;
    }
    if (!o.imagens.empty()) {
        porta.DefineMagazine(o.imagens.size());
    }
    porta.PreparaDestino(testar);
    const auto relatorio = TRelatorioCli::Cria(o, porta, testar, codigo);
    if (codigo != saida::kTudoRestaurado) {
        return codigo;
    }
    TRestaurador restaurador(porta);
    const TSaidasDaExecucao saidas(restaurador, porta, o, testar, comparacao, relatorio.get());
    try {
        restaurador.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0,
                                      static_cast<int32_t>(*unidade), Bloco(o, *unidade), true,
                                      _UsarSlots, nullptr);
    } catch (const WideException& e) {
        porta.ExibeErro(e.Message());
        return saidas.Conclui(restaurador.Resumo(), saida::kBackupInvalido);
    }
    const TResumoRestauracao& r = restaurador.Resumo();
    if (!porta.ErroDeUso().empty()) {
        TSaidaCli::Global().Erro(porta.ErroDeUso());
    }
    if (r.formatoInvalido) {
        TSaidaCli::Global().Erro("a fita não está no formato do K.A.P Backup.");
    }
    if (porta.ErroDeUso().empty() && r.Desfecho() < TDesfecho::BackupInvalido) {
        if (comparacao) {
            comparacao->Imprime(r, porta);
        } else {
            ImprimeResumo(r, porta, testar);
        }
    }
    return saidas.Conclui(r, CodigoDeSaida(r, porta));
}
