/*
 * Writes the report as one JSON object per line: one for each reported entry and a last one with
 * the summary. Cria validates the name and creates the file before any entry is handled, and Linha
 * does all the writing. Its first failure silences the later lines and reaches the exit code
 * through Conclui. Skipped entries are recognized by comparing the port's counter between calls,
 * so Entrada must be called for each entry in turn, before the next one can change that counter.
 */
#include "cli/Relatorio.h"

#include <cstdio>
#include <filesystem>

#include "cli/Argumentos.h"
#include "cli/Comandos.h"
#include "cli/InteracaoCli.h"
#include "cli/Json.h"
#include "cli/Saida.h"
#include "cli/Sistema.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"

namespace fs = std::filesystem;

namespace {

// O caminho fica dentro da pasta (ela mesma inclusive), com os links das partes que
// já existem resolvidos.
bool Dentro(const std::string& caminho, const std::string& pasta) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, which is the normal case for
    // a new report.
    const fs::path c = fs::weakly_canonical(fs::absolute(CaminhoFs(caminho), ec), ec);
    const fs::path p = fs::weakly_canonical(fs::absolute(CaminhoFs(pasta), ec), ec);
    // With the folder /d, the file /d/r.json gives "r.json" and is inside, /e/r.json starts with
    // ".." and is outside, and /d itself gives "." and counts as inside. Paths with different
    // roots give an empty result, also outside.
    const fs::path relativo = c.lexically_relative(p);
    return !relativo.empty() && *relativo.begin() != "..";
}

const char* TextoDoResultado(TEntradaRelatada::Resultado r, bool pulado) {
    switch (r) {
        case TEntradaRelatada::Resultado::Falhou:
            return "falhou";
        case TEntradaRelatada::Resultado::RestauradoSemMetadados:
            return "restaurado sem metadados";
        case TEntradaRelatada::Resultado::Restaurado:
            break;
    }
    // The skip only matters here: a failure or missing metadata has already been returned above
    // and takes precedence.
    return pulado ? "pulado" : "restaurado";
}

}  // namespace

// A null result has two meanings, told apart by codigo: kTudoRestaurado when no report was
// requested, kUso when it was refused. Callers must look at codigo, not just at the pointer.
std::unique_ptr<TRelatorioCli> TRelatorioCli::Cria(const TOpcoesCli& o, const TInteracaoCli& porta,
                                                   bool testar, int& codigo) {
    codigo = saida::kTudoRestaurado;
    if (!o.relatorio) {
        return nullptr;
    }
    const std::string& nome = *o.relatorio;
    // Set in advance so that each early return below carries it; it goes back to success once the
    // file exists.
    codigo = saida::kUso;
    // A test writes nothing to the destination, so the location of the report does not matter
    // then.
    if (!testar && o.destino && Dentro(nome, *o.destino)) {
        TSaidaCli::Global().Erro("--relatorio: \"" + nome +
                                 "\" fica dentro do destino: escolha um arquivo fora dele.");
        return nullptr;
    }
    plataforma::Arquivo arquivo;
    // CriaNovo makes the existence check part of the creation itself, so no other program can slip
    // a file in between the two.
    const uint32_t r = plataforma::Arquivo::Abre(
        plataforma::CaminhoDoPrograma(nome), plataforma::Acesso::Escrita,
        plataforma::Compartilhamento::Leitura, plataforma::Criacao::CriaNovo, arquivo);
    if (r == plataforma::erro::kArquivoExiste) {
        TSaidaCli::Global().Erro("--relatorio: o arquivo \"" + nome +
                                 "\" já existe: o relatório não substitui um arquivo.");
        return nullptr;
    }
    if (r != 0) {
        TSaidaCli::Global().Erro(W("--relatorio: não foi possível criar \"") + texto::DeUtf8(nome) +
                                 W("\": ") + plataforma::TextoDoSistema(r));
        return nullptr;
    }
    codigo = saida::kTudoRestaurado;
    return std::unique_ptr<TRelatorioCli>(
        new TRelatorioCli(std::move(arquivo), nome, porta, testar));
}

TRelatorioCli::TRelatorioCli(plataforma::Arquivo arquivo, std::string nome,
                             const TInteracaoCli& porta, bool testar)
    : pArquivo(std::move(arquivo)), pNome(std::move(nome)), pPorta(porta), pTestar(testar) {}

void TRelatorioCli::Linha(const std::string& linha) {
    // After a failure nothing more is written, so the error appears once and the file does not
    // continue after a gap.
    if (pFalhou) {
        return;
    }
    uint32_t gravados = 0;
    const uint32_t r = pArquivo.Grava(linha.data(), static_cast<uint32_t>(linha.size()), gravados);
    // A short write counts as a failure even when the call reports success; the message then uses
    // the disk full text, as r has none to give.
    if (r != 0 || gravados != linha.size()) {
        pFalhou = true;
        TSaidaCli::Global().Erro(
            W("--relatorio: não foi possível gravar em \"") + texto::DeUtf8(pNome) + W("\": ") +
            plataforma::TextoDoSistema(r != 0 ? r : plataforma::erro::kDiscoCheio));
    }
}

void TRelatorioCli::Entrada(const TEntradaRelatada& e) {
    // If the counter was 4 at the previous entry and is 5 now, this entry was the one not
    // overwritten.
    const bool pulado = pPorta.NaoSobrescritos() > pPuladosVistos;
    // Updated for failed entries too, or an old skip would be charged to the next entry.
    pPuladosVistos = pPorta.NaoSobrescritos();
    std::string linha = "{\"nome\":";
    AcrescentaJsonTexto(linha, e.nome);
    linha += ",\"destino\":";
    // No teste e na saída padrão nada vai para um destino.
    std::string nativo;
    if (pTestar || pPorta.Opcoes().saidaPadrao) {
        linha += "null";
    } else if (plataforma::CaminhoNativo(e.destino, nativo) == 0) {
        AcrescentaJsonTexto(linha, nativo);
    } else {
        // Without a native form, the destination is written as the program knows it rather than
        // left out.
        AcrescentaJsonTexto(linha, e.destino);
    }
    char crc[12];
    // Padded to eight digits, so 0x1a2b becomes 00001a2b; with the terminator that takes 9 of the
    // 12 bytes.
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(e.crc));
    linha += ",\"tamanho\":" + std::to_string(static_cast<long long>(e.tamanho)) + ",\"crc\":\"" +
             crc + "\",\"resultado\":\"" + TextoDoResultado(e.resultado, pulado) + "\"";
    if (e.resultado == TEntradaRelatada::Resultado::Falhou) {
        linha += ",\"motivo\":";
        AcrescentaJsonTexto(linha, TSaidaCli::Global().Nativo(e.motivo));
    }
    Linha(linha + "}\n");
}

int TRelatorioCli::Conclui(const TResumoRestauracao& resumo, int codigo) {
    std::string documento = DocumentoDoResumo(resumo, pPorta, pTestar);
    if (!documento.empty() && documento.back() == '\n') {
        // The final line break is dropped so that the summary's closing brace stays on the same
        // line.
        documento.pop_back();
    }
    Linha("{\"resumo\":" + documento + "}\n");
    // A failed report only lowers a full success to kFalhas; a code that already tells of a
    // problem, such as a cancel, is kept.
    return pFalhou && codigo == saida::kTudoRestaurado ? saida::kFalhas : codigo;
}
