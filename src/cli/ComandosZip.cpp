// listar, testar e restaurar de um backup ZIP.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/Comandos.h"
#include "cli/Json.h"
#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"
#include "zip/ZipFile.h"

namespace {

// O arquivo que o programa abre: o dado, ou o link para as cópias dos discos
// (apontado primeiro para o último disco).
struct TOrigemZip {
    WideString arquivo;
    std::optional<TPastaTemporariaCli> pasta;
};

bool PreparaOrigem(const TOpcoesCli& o, TInteracaoCli& porta, TOrigemZip& origem) {
    if (o.discos.empty()) {
        origem.arquivo = CaminhoDoUsuario(o.backup);
        return true;
    }
    for (const auto& d : o.discos) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(d, ec)) {
            std::fprintf(stderr, "kap-restaura-cli: O arquivo \"%s\" não existe.\n", d.c_str());
            return false;
        }
    }
    origem.pasta.emplace();
    const std::string link =
        origem.pasta->Nativa() + "/" + std::filesystem::path(o.discos.back()).filename().string();
    std::filesystem::create_symlink(std::filesystem::absolute(o.discos.back()), link);
    porta.DefineDiscos(link, o.discos);
    origem.arquivo = CaminhoDoUsuario(link);
    return true;
}

std::string Texto(const WideString& s) {
    return texto::ParaUtf8(s);
}

void ImprimeLista(const TZIPFile& zip, const TListaZIPEntry& lista, int64_t n, int64_t tamanho,
                  bool json) {
    if (!json) {
        for (const auto& e : lista) {
            std::printf("%14lld  %s  %s\n", static_cast<long long>(e->pUncompressedSize),
                        Texto(TextoDataHoraCurta(e->pModified, W("<data inválida>"))).c_str(),
                        Texto(e->pPath + e->pName).c_str());
        }
        std::printf("%lld arquivo(s), %lld bytes\n", static_cast<long long>(n),
                    static_cast<long long>(tamanho));
        return;
    }
    std::printf(
        "{\"caminhoCompleto\":%s,\"senha\":%s,\"seguranca\":%s,\"arquivos\":%lld,"
        "\"tamanho\":%lld,\"entradas\":[",
        zip.PathCompleto() ? "true" : "false", zip.TemSenha() ? "true" : "false",
        zip.BackupACL() ? "true" : "false", static_cast<long long>(n),
        static_cast<long long>(tamanho));
    bool primeira = true;
    for (const auto& e : lista) {
        std::printf(
            "%s{\"nome\":%s,\"pasta\":%s,\"tamanho\":%lld,\"comprimido\":%lld,"
            "\"modificado\":%s}",
            primeira ? "" : ",", JsonTexto(e->pPath + e->pName).c_str(),
            e->pName.empty() ? "true" : "false", static_cast<long long>(e->pUncompressedSize),
            static_cast<long long>(e->pCompressedSize),
            JsonTexto(TextoDataHoraCurta(e->pModified, W("<data inválida>"))).c_str());
        primeira = false;
    }
    std::printf("]}\n");
}

}  // namespace

int ExecutaListarZip(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    TInteracaoInstalada instalada(porta);
    TOrigemZip origem;
    if (!PreparaOrigem(o, porta, origem)) {
        return saida::kUso;
    }
    TRestaurador restaurador(porta);
    std::unique_ptr<TZIPFile> zip;
    try {
        zip = restaurador.CriaZipFile(origem.arquivo, false, TIPO_GENERICO);
    } catch (const WideException&) {
        return CodigoDeSaida(restaurador.Resumo(), porta);
    }
    int64_t arquivos = 0, tamanho = 0;
    zip->ZIPDirectory(arquivos, tamanho, _OnlyFiles);
    int64_t n = 0, t = 0;
    const TListaZIPEntry& lista = zip->ZIPDirectory(n, t, _AllEntries);
    ImprimeLista(*zip, lista, arquivos, tamanho, o.json);
    zip->EndExtracting();
    return saida::kTudoRestaurado;
}

int ExecutaRestaurarZip(const TOpcoesCli& o, bool testar) {
    TInteracaoCli porta(o);
    TInteracaoInstalada instalada(porta);
    TOrigemZip origem;
    if (!PreparaOrigem(o, porta, origem)) {
        return saida::kUso;
    }
    std::optional<TPastaTemporariaCli> teste;
    if (testar) {
        teste.emplace();
    }
    porta.PreparaDestino(testar, teste ? std::optional(teste->Nativa()) : std::nullopt);
    TRestaurador restaurador(porta);
    restaurador.RestauraBackup(TIPO_GENERICO, false, WideString(), origem.arquivo, false, nullptr,
                               0);
    const TResumoRestauracao& r = restaurador.Resumo();
    const int codigo = CodigoDeSaida(r, porta);
    if (!porta.ErroDeUso().empty()) {
        std::fprintf(stderr, "kap-restaura-cli: %s\n", porta.ErroDeUso().c_str());
    }
    if (r.abertura == TResumoRestauracao::Abertura::Ok && porta.ErroDeUso().empty()) {
        ImprimeResumo(r, porta, testar);
    }
    return codigo;
}
