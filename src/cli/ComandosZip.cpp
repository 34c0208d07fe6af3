// listar, testar, restaurar e comparar de um backup ZIP.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/Comandos.h"
#include "cli/Comparacao.h"
#include "cli/Interrupcao.h"
#include "cli/Json.h"
#include "cli/OrigemEDestino.h"
#include "cli/Saida.h"
#include "cli/SaidasDaExecucao.h"
#include "cli/Sistema.h"
#include "foundation/Aritmetica.h"
#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"
#include "zip/ZipFile.h"

namespace {

// O arquivo que o programa abre: o dado, ou o link para as cópias dos discos
// (apontado primeiro para o último disco).
struct TOrigemZip {
    // The path given to the restorer. With --disco it is a link inside pasta, so this object has
    // to live for as long as the backup is being read.
    WideString arquivo;
    std::optional<TPastaTemporariaCli> pasta;
};

// Checks the input first and only then tells porta about it, so a false return comes after a
// printed error and before any file or disk list is registered in porta. Both commands turn that
// false into saida::kUso.
bool PreparaOrigem(const TOpcoesCli& o, TInteracaoCli& porta, TOrigemZip& origem) {
    for (const auto& arquivo : o.discos.empty() ? std::vector<std::string>{o.backup} : o.discos) {
        const WideString problema = ProblemaDaOrigem("O arquivo", arquivo);
        if (!problema.empty()) {
            TSaidaCli::Global().Erro(problema);
            return false;
        }
    }
    if (o.discos.empty()) {
        origem.arquivo = CaminhoDoUsuario(o.backup);
        porta.DefineArquivo(origem.arquivo);
        return true;
    }
    // Copies given with --disco must also be of the Posicionavel type. This check applies to them
    // alone; a single backup file has already returned above.
    for (const auto& d : o.discos) {
        if (TipoDeOrigem(d) != TTipoDeOrigem::Posicionavel) {
            TSaidaCli::Global().Erro(W("O arquivo \"") + texto::DeUtf8(d) + W("\" não existe."));
            return false;
        }
    }
    origem.pasta.emplace();
    // The link takes the file name of the last copy: for copies a/d1.zip and a/d2.zip it is d2.zip
    // inside the temporary folder.
    const std::string link =
        TextoFs(CaminhoFs(origem.pasta->Nativa()) / CaminhoFs(o.discos.back()).filename());
    if (!ApontaLink(CaminhoFs(link), CaminhoFs(o.discos.back()))) {
        TSaidaCli::Global().Erro(W("não foi possível apontar para o disco: ") +
                                 texto::DeUtf8(o.discos.back()));
        return false;
    }
    // This comes after the link already points to the last copy, because DefineDiscos records that
    // copy as the current one. In the reverse order, a failed link would leave porta naming a disk
    // that is not in place.
    porta.DefineDiscos(link, o.discos);
    origem.arquivo = CaminhoDoUsuario(link);
    porta.DefineArquivo(origem.arquivo);
    return true;
}

// Uma cópia de disco que não abre como backup: talvez as cópias estejam fora de ordem.
void SugereDiscos(const TOpcoesCli& o, const TResumoRestauracao& r) {
    // The hint needs all three conditions: a plain backup file has no disk order to get wrong, and
    // an opening that ended for another reason is not explained by it.
    if (!o.discos.empty() && !o.quieto &&
        r.abertura == TResumoRestauracao::Abertura::NaoEhDoProduto) {
        TSaidaCli::Global().Mensagem(
            W("Dê com --disco uma cópia de cada disco, na ordem dos discos."));
    }
}

std::string Texto(const WideString& s) {
    return texto::ParaUtf8(s);
}

// O texto da data de cada entrada listada, em UTF-8 (ou já como texto JSON).
// Entradas seguidas costumam ter a mesma data: o texto dela é feito uma vez.
class TDataDaLista {
  public:
    explicit TDataDaLista(bool json) : pJson(json) {}
    // The reference points to pTexto and its content changes at the next call with a different
    // date, so callers append it at once instead of keeping it.
    const std::string& De(TDateTime data) {
        if (!pUltima || *pUltima != data) {
            pUltima = data;
            const std::string utf8 = Texto(TextoDataHoraCurta(data, pInvalida));
            // AcrescentaJsonTexto appends, so without this the previous date would stay in front
            // of the new one.
            pTexto.clear();
            if (pJson) {
                AcrescentaJsonTexto(pTexto, utf8);
            } else {
                pTexto = utf8;
            }
        }
        return pTexto;
    }

  private:
    const bool pJson;
    const WideString pInvalida = W("<data inválida>");
    std::optional<TDateTime> pUltima;
    std::string pTexto;
};

// Texto: uma linha por entrada, nomes com os controles escapados. false quando
// uma interrupção parou a lista.
bool ImprimeLista(const TListaZIPEntry& lista, int64_t n, int64_t tamanho) {
    TDataDaLista datas(false);
    std::string linha;
    for (const auto& e : lista) {
        // Checked before each line, so what was already printed stays on the output, but the total
        // below is left out of an interrupted list.
        if (interrupcao::Pedida()) {
            return false;
        }
        linha.clear();
        AcrescentaLinhaDeLista(linha, e.pUncompressedSize, datas.De(e.pModified), e.pPath, e.pName);
        TSaidaCli::Global().Texto(linha);
    }
    TSaidaCli::Global().Texto(LinhaDoTotal(n, tamanho));
    return true;
}

// Builds the whole document in memory, which lets the caller discard it after an interruption
// instead of printing half a JSON. The n received here counts files only, while the entries array
// also carries the folders, so it can be longer than n.
std::string DocumentoDaLista(const TZIPFile& zip, const TListaZIPEntry& lista, int64_t n,
                             int64_t tamanho) {
    std::string json = "{\"caminhoCompleto\":" + JsonLogico(zip.PathCompleto()) +
                       ",\"senha\":" + JsonLogico(zip.TemSenha()) +
                       ",\"seguranca\":" + JsonLogico(zip.BackupACL()) +
                       ",\"arquivos\":" + std::to_string(n) +
                       ",\"tamanho\":" + std::to_string(tamanho) + ",\"entradas\":[";
    // Cada entrada acrescentada no próprio documento, sem cadeias de passagem.
    json.reserve(json.size() + lista.size() * 128);
    TDataDaLista datas(true);
    bool primeira = true;
    for (const auto& e : lista) {
        json += primeira ? "{\"nome\":" : ",{\"nome\":";
        AcrescentaJsonTexto(json, e.pPath, e.pName);
        json += ",\"pasta\":";
        // An entry with an empty pName is reported as a folder: its whole name is then in pPath.
        json += JsonLogico(e.pName.empty());
        json += ",\"tamanho\":";
        json += std::to_string(e.pUncompressedSize);
        json += ",\"comprimido\":";
        json += std::to_string(e.pCompressedSize);
        json += ",\"modificado\":";
        json += datas.De(e.pModified);
        json += '}';
        primeira = false;
    }
    json += "]}\n";
    return json;
}

}  // namespace

int ExecutaListarZip(const TOpcoesCli& o) {
    TInteracaoCli porta(o);
    TOrigemZip origem;
    if (!PreparaOrigem(o, porta, origem)) {
        return saida::kUso;
    }
    TRestaurador restaurador(porta);
    std::unique_ptr<TZIPFile> zip;
    try {
        // A failure to open arrives as an exception, but the exit code comes from the summary the
        // restorer kept and from what porta recorded, not from the exception itself.
        zip = restaurador.CriaZipFile(origem.arquivo, false, TIPO_GENERICO);
    } catch (const WideException&) {
        SugereDiscos(o, restaurador.Resumo());
        return CodigoDeSaida(restaurador.Resumo(), porta);
    }
    int64_t n = 0, t = 0;
    // n and t receive the listing's own totals and are not used afterwards; the figures shown are
    // the ones added up below, where folders are skipped.
    const TListaZIPEntry& lista = zip->ZIPDirectory(n, t, _AllEntries);
    // Os arquivos e a soma dos tamanhos, da mesma listagem (sem montar outra só deles).
    int64_t arquivos = 0, tamanho = 0;
    for (const auto& e : lista) {
        if (!e.pCentralDir->EhPasta()) {
            ++arquivos;
            AcumulaLimitado(tamanho, e.pUncompressedSize);
        }
    }
    if (o.json) {
        const std::string documento = DocumentoDaLista(*zip, lista, arquivos, tamanho);
        // Tested after the document is built and before it is printed: standard output gets the
        // complete JSON or none of it.
        if (interrupcao::Pedida()) {
            return saida::kCancelado;
        }
        TSaidaCli::Global().ImprimeDocumento(documento);
    } else if (!ImprimeLista(lista, arquivos, tamanho)) {
        return saida::kCancelado;
    }
    zip->EndExtracting();
    return saida::kTudoRestaurado;
}

int ExecutaRestaurarZip(const TOpcoesCli& o, bool testar, TComparacaoCli* comparacao) {
    TInteracaoCli porta(o);
    TOrigemZip origem;
    if (!PreparaOrigem(o, porta, origem)) {
        return saida::kUso;
    }
    // Must come before the restore, since it decides whether the run has a real destination or
    // just a folder that gives names to the entries.
    porta.PreparaDestino(testar);
    int codigo = saida::kTudoRestaurado;
    const auto relatorio = TRelatorioCli::Cria(o, porta, testar, codigo);
    // Cria receives codigo and can change it; any value other than kTudoRestaurado ends the run
    // before the backup is opened.
    if (codigo != saida::kTudoRestaurado) {
        return codigo;
    }
    TRestaurador restaurador(porta);
    // Created before RestauraBackup because it ties the restorer to this run's outputs, and kept
    // until the end, where Conclui gives the final exit code.
    const TSaidasDaExecucao saidas(restaurador, porta, o, testar, comparacao, relatorio.get());
    restaurador.RestauraBackup(TIPO_GENERICO, false, WideString(), origem.arquivo, false, nullptr,
                               0);
    const TResumoRestauracao& r = restaurador.Resumo();
    SugereDiscos(o, r);
    codigo = CodigoDeSaida(r, porta);
    // UsoErrado only stores its message, so a usage mistake found during the restore is printed
    // here, once, after the engine has returned.
    if (!porta.ErroDeUso().empty()) {
        TSaidaCli::Global().Erro(porta.ErroDeUso());
    }
    // A summary or a comparison makes sense only if the backup opened and was accepted; otherwise
    // its zeros would read as a result.
    if (r.abertura == TResumoRestauracao::Abertura::Ok && porta.ErroDeUso().empty() &&
        !porta.BackupRecusado()) {
        if (comparacao) {
            comparacao->Imprime(r, porta);
        } else {
            ImprimeResumo(r, porta, testar);
        }
    }
    return saidas.Conclui(r, codigo);
}
