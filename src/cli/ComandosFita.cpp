// fita volumes, listar, testar e restaurar: pela unidade do KAP.ini ou por uma
// unidade virtual montada sobre as imagens dadas.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "cli/Comandos.h"
#include "cli/Json.h"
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

// A unidade de fita da fonte: a dada, ou uma virtual registrada sobre as imagens
// (o primeiro número livre de cima para baixo). 0 quando as imagens não existem.
std::optional<uint32_t> PreparaUnidade(const TOpcoesCli& o) {
    if (o.unidade) {
        return *o.unidade;
    }
    plataforma::ConfiguracaoFitaVirtual c;
    for (const auto& imagem : o.imagens) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(imagem, ec)) {
            std::fprintf(stderr, "kap-restaura-cli: a imagem \"%s\" não existe.\n", imagem.c_str());
            return std::nullopt;
        }
        c.imagens.push_back(std::filesystem::absolute(imagem).string());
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
    const auto unidade = PreparaUnidade(o);
    if (!unidade) {
        codigo = saida::kUso;
        return nullptr;
    }
    if (!o.imagens.empty()) {
        porta.DefineMagazine(o.imagens.size());
    }
    try {
        return std::make_unique<TKAPTapeReader>(WideString(), 0, static_cast<int32_t>(*unidade),
                                                Bloco(o, *unidade), nullptr);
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

void ImprimeVolumes(const TKAPTapeReader& leitor, bool json) {
    if (json) {
        std::printf("{\"volumes\":[");
    }
    for (size_t i = 1; i <= leitor.BVHeaderCount(); ++i) {
        const TBVHeader& h = leitor.BVHeaderEntry(i);
        const std::string data = Texto(TextoDataHoraCurta(h.pDateTime, W("<data inválida>")));
        if (json) {
            std::printf(
                "%s{\"volume\":%zu,\"titulo\":%s,\"criacao\":%s,\"arquivos\":%u,"
                "\"tamanho\":%lld,\"fita\":%u,\"senha\":%s,\"particionado\":%s}",
                i == 1 ? "" : ",", i, JsonTexto(h.pTitle).c_str(), JsonTexto(data).c_str(),
                h.pFilesCount, static_cast<long long>(h.pFilesSize), h.pTapeNumber,
                h.pTemSenha ? "true" : "false", h.pStatus == _BVParticionado ? "true" : "false");
        } else {
            std::printf(
                "%3zu  %s  %6u arquivo(s) %14lld bytes%s%s  %s\n", i, data.c_str(), h.pFilesCount,
                static_cast<long long>(h.pFilesSize), h.pTemSenha ? "  [senha]" : "",
                h.pStatus == _BVParticionado ? "  [várias fitas]" : "", Texto(h.pTitle).c_str());
        }
    }
    if (json) {
        std::printf("]}\n");
    }
}

void ImprimeEntradas(const TBVDirReader& dir, bool json) {
    if (json) {
        std::printf("{\"tipo\":%u,\"caminhoCompleto\":%s,\"seguranca\":%s,\"entradas\":[",
                    static_cast<unsigned>(dir.pTipoBackup), dir.PathCompleto() ? "true" : "false",
                    dir.pCopiarACLs ? "true" : "false");
    }
    bool primeira = true;
    for (const auto& e : dir.pEntries) {
        const std::string data = Texto(TextoDataHoraCurta(
            DataHoraLocalDeFileTime(e->pFileLastWriteTime), W("<data inválida>")));
        std::string nome = Texto(e->pFileName);
        if (e->IsDir() && (nome.empty() || nome.back() != '\\')) {
            nome += '\\';
        }
        if (json) {
            std::printf("%s{\"nome\":%s,\"pasta\":%s,\"tamanho\":%lld,\"modificado\":%s}",
                        primeira ? "" : ",", JsonTexto(nome).c_str(), e->IsDir() ? "true" : "false",
                        static_cast<long long>(e->pFileSize), JsonTexto(data).c_str());
        } else {
            std::printf("%14lld  %s  %s\n", static_cast<long long>(e->pFileSize), data.c_str(),
                        nome.c_str());
        }
        primeira = false;
    }
    if (json) {
        std::printf("]}\n");
    } else {
        std::printf("%lld arquivo(s), %lld bytes\n", static_cast<long long>(dir.FileCount()),
                    static_cast<long long>(dir.FileSize()));
    }
}

}  // namespace

int ExecutaFitaVolumes(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    TInteracaoInstalada instalada(porta);
    int codigo = saida::kTudoRestaurado;
    auto leitor = AbreLeitor(o, porta, codigo);
    if (!leitor) {
        return codigo;
    }
    ImprimeVolumes(*leitor, o.json);
    return leitor->BVHeaderCount() == 0 ? saida::kBackupInvalido : saida::kTudoRestaurado;
}

int ExecutaFitaListar(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    TInteracaoInstalada instalada(porta);
    int codigo = saida::kTudoRestaurado;
    auto leitor = AbreLeitor(o, porta, codigo);
    if (!leitor) {
        return codigo;
    }
    const size_t k = *o.volume;
    if (k > leitor->BVHeaderCount()) {
        std::fprintf(stderr, "kap-restaura-cli: a fita não tem o volume %zu (há %zu)\n", k,
                     leitor->BVHeaderCount());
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
    ImprimeEntradas(leitor->BVDirEntry(k), o.json);
    return saida::kTudoRestaurado;
}

int ExecutaRestaurarFita(const TOpcoesCli& o, bool testar) {
    TInteracaoCli porta(o);
    TInteracaoInstalada instalada(porta);
    const auto unidade = PreparaUnidade(o);
    if (!unidade) {
        return saida::kUso;
    }
    if (!o.imagens.empty()) {
        porta.DefineMagazine(o.imagens.size());
    }
    std::optional<TPastaTemporariaCli> teste;
    if (testar) {
        teste.emplace();
    }
    porta.PreparaDestino(testar, teste ? std::optional(teste->Nativa()) : std::nullopt);
    TRestaurador restaurador(porta);
    try {
        restaurador.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0,
                                      static_cast<int32_t>(*unidade), Bloco(o, *unidade), true,
                                      _UsarSlots, nullptr);
    } catch (const WideException& e) {
        porta.ExibeErro(e.Message());
        return saida::kBackupInvalido;
    }
    const TResumoRestauracao& r = restaurador.Resumo();
    if (!porta.ErroDeUso().empty()) {
        std::fprintf(stderr, "kap-restaura-cli: %s\n", porta.ErroDeUso().c_str());
    }
    if (r.formatoInvalido) {
        std::fprintf(stderr, "kap-restaura-cli: a fita não está no formato do K.A.P Backup.\n");
    }
    if (porta.ErroDeUso().empty() && r.Desfecho() < TDesfecho::BackupInvalido) {
        ImprimeResumo(r, porta, testar);
    }
    return CodigoDeSaida(r, porta);
}
