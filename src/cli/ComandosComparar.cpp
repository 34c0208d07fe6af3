/*
 * Compares a backup, read from a ZIP or a tape, with an existing folder instead of restoring it.
 * Both commands check the folder first and then pass a TComparacaoCli to the ordinary restore
 * command, which reads the backup as a test. The differences gathered in pSaidas during that
 * reading are bit masks, one per compared entry. Imprime turns them into text or JSON, and Codigo
 * merges them with the exit code of the reading, so both are useful only after the run.
 */
#include <filesystem>

#include "cli/Comandos.h"
#include "cli/Comparacao.h"
#include "cli/Json.h"
#include "cli/Saida.h"
#include "cli/Sistema.h"

namespace {

// Os nomes das diferenças, na ordem em que são mostradas.
struct TNomeDaDiferenca {
    uint32_t bit;
    const char* nome;
};
constexpr TNomeDaDiferenca kDiferencas[] = {
    {diferenca::kAusente, "ausente"}, {diferenca::kIlegivel, "ilegível"},
    {diferenca::kTamanho, "tamanho"}, {diferenca::kConteudo, "conteúdo"},
    {diferenca::kData, "data"},       {diferenca::kAtributos, "atributos"}};

// "conteúdo, data" (texto) ou "\"conteúdo\",\"data\"" (JSON).
std::string NomesDasDiferencas(uint32_t diferencas, bool json) {
    std::string nomes;
    for (const auto& d : kDiferencas) {
        // The table fixes the order, not the bits: a mask with kData and kTamanho gives "tamanho,
        // data". A mask of 0 gives an empty string, which becomes "diferencas":[] in the JSON.
        if (diferencas & d.bit) {
            if (!nomes.empty()) {
                nomes += json ? "," : ", ";
            }
            nomes += json ? JsonTexto(std::string(d.nome)) : d.nome;
        }
    }
    return nomes;
}

bool PastaExiste(const std::string& nativa) {
    std::error_code ec;
    // With ec, a path that cannot be examined gives false instead of an exception; so does a
    // regular file.
    return std::filesystem::is_directory(CaminhoFs(nativa), ec);
}

}  // namespace

TComparacaoCli::TComparacaoCli(const TOpcoesCli& o) : pPasta(CaminhoDoUsuario(*o.com)) {
    // The final backslash makes the prefix test in Relativo stop at a folder boundary: "Z:\a\" is
    // no prefix of "Z:\ab\x.txt".
    if (!pPasta.empty() && pPasta.back() != u'\\') {
        pPasta += u'\\';
    }
}

void TComparacaoCli::Prepara(TInteracaoCli& porta, TRestaurador& restaurador) {
    porta.ModoTeste();
    porta.DefineDestino(pPasta);
    restaurador.DefineSaidas(pSaidas);
}

WideString TComparacaoCli::Relativo(const WideString& destino) const {
    // A path outside the folder, or equal to it, is returned whole, so the printed name is not
    // empty because of the cut.
    if (destino.size() > pPasta.size() && destino.compare(0, pPasta.size(), pPasta) == 0) {
        return destino.substr(pPasta.size());
    }
    return destino;
}

void TComparacaoCli::Imprime(const TResumoRestauracao& r, const TInteracaoCli& porta) const {
    const std::vector<TEntradaComparada> entradas = pSaidas.Comparadas();
    int64_t iguais = 0;
    for (const auto& e : entradas) {
        iguais += e.diferencas == 0 ? 1 : 0;
    }
    const int64_t diferentes = static_cast<int64_t>(entradas.size()) - iguais;
    TSaidaCli& saida = TSaidaCli::Global();
    if (saida.Json()) {
        const int codigo = Codigo(CodigoDeSaida(r, porta));
        // Only 0 and 1 mean that the reading reached its end.
        if (codigo != saida::kTudoRestaurado && codigo != saida::kFalhas) {
            return;  // vale o documento de erro
        }
        std::string json = "{\"comando\":\"comparar\",\"iguais\":" + std::to_string(iguais) +
                           ",\"diferentes\":" + std::to_string(diferentes) +
                           ",\"falhas\":" + std::to_string(r.NaoRestaurados()) +
                           ",\"codigo\":" + std::to_string(codigo) + ",\"entradas\":[";
        bool primeira = true;
        for (const auto& e : entradas) {
            json += primeira ? "{\"nome\":" : ",{\"nome\":";
            AcrescentaJsonTexto(json, Relativo(e.destino));
            json += ",\"igual\":" + JsonLogico(e.diferencas == 0) + ",\"diferencas\":[" +
                    NomesDasDiferencas(e.diferencas, true) + "]}";
            primeira = false;
        }
        saida.ImprimeDocumento(json + "]}\n");
        return;
    }
    std::string texto;
    for (const auto& e : entradas) {
        if (e.diferencas != 0) {
            texto += "diferente: " + NomesDasDiferencas(e.diferencas, false) + "  ";
            AcrescentaNomeParaTerminal(texto, Relativo(e.destino));
            texto += '\n';
        }
    }
    texto += "comparar: " + std::to_string(iguais) + " igual(is), " + std::to_string(diferentes) +
             " diferente(s), " + std::to_string(r.NaoRestaurados()) + " falha(s)\n";
    saida.Texto(texto);
}

int TComparacaoCli::Codigo(int codigoDaLeitura) const {
    // A failed reading keeps its own code, even when differences were found. Only a clean 0 can
    // turn into 1, at the first entry that differs.
    if (codigoDaLeitura != saida::kTudoRestaurado) {
        return codigoDaLeitura;
    }
    for (const auto& e : pSaidas.Comparadas()) {
        if (e.diferencas != 0) {
            return saida::kFalhas;
        }
    }
    return saida::kTudoRestaurado;
}

namespace {

// A pasta de --com tem de existir: comparar com nada é uso errado.
bool ConferePasta(const TOpcoesCli& o) {
    if (!PastaExiste(*o.com)) {
        TSaidaCli::Global().Erro(W("--com: a pasta \"") + texto::DeUtf8(*o.com) +
                                 W("\" não existe."));
        return false;
    }
    return true;
}

}  // namespace

int ExecutaCompararZip(const TOpcoesCli& o) {
    if (!ConferePasta(o)) {
        return saida::kUso;
    }
    // Lives in this frame until the restore command returns, because that command both fills it
    // and prints from it.
    TComparacaoCli comparacao(o);
    return ExecutaRestaurarZip(o, false, &comparacao);
}

int ExecutaCompararFita(const TOpcoesCli& o) {
    if (!ConferePasta(o)) {
        return saida::kUso;
    }
    TComparacaoCli comparacao(o);
    return ExecutaRestaurarFita(o, false, &comparacao);
}
