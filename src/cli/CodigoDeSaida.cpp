#include <cstdio>
#include <filesystem>

#include "cli/Comandos.h"
#include "cli/Saida.h"
#include "cli/Sistema.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"

int CodigoDeSaida(const TResumoRestauracao& r, const TInteracaoCli& porta) {
    // Um sinal parou a execução, em qualquer fase.
    if (interrupcao::Pedida()) {
        return saida::kCancelado;
    }
    if (!porta.ErroDeUso().empty()) {
        return saida::kUso;
    }
    TResumoRestauracao resumo = r;
    // Senha errada; o arquivo ou a cópia de um disco recusado num pedido de disco.
    if (porta.SenhaErrada() || porta.BackupRecusado()) {
        resumo.Registra(TDesfecho::BackupInvalido);
    }
    if (porta.FaltaCopia()) {
        resumo.Registra(TDesfecho::OrigemIndisponivel);
    }
    return ::CodigoDeSaida(resumo.Desfecho());
}

std::string DocumentoDoResumo(const TResumoRestauracao& r, const TInteracaoCli& porta,
                              bool testar) {
    const auto n = [](int64_t v) { return std::to_string(static_cast<long long>(v)); };
    const int64_t pulados = porta.NaoSobrescritos();
    return std::string("{\"comando\":") + (testar ? "\"testar\"" : "\"restaurar\"") +
           ",\"restaurados\":" + n(r.restaurados - pulados) + ",\"naoSobrescritos\":" + n(pulados) +
           ",\"falhas\":" + n(r.NaoRestaurados()) + ",\"falhasDeArquivo\":" + n(r.falhas) +
           ",\"falhasDePasta\":" + n(r.falhasDePasta) +
           ",\"semMetadados\":" + n(r.restauradosSemMetadados) +
           ",\"bytes\":" + n(restauracao.bytesRestaurados.load()) +
           ",\"codigo\":" + std::to_string(CodigoDeSaida(r, porta)) + "}\n";
}

namespace {

// A linha do resumo (ou o documento JSON).
void ImprimeContagens(const TResumoRestauracao& r, const TInteracaoCli& porta, bool testar) {
    if (TSaidaCli::Global().Json()) {
        // O documento do resumo só quando a execução foi até o fim (0 ou 1); nas
        // outras saídas vale o documento de erro.
        const int codigo = CodigoDeSaida(r, porta);
        if (codigo == saida::kTudoRestaurado || codigo == saida::kFalhas) {
            TSaidaCli::Global().ImprimeDocumento(DocumentoDoResumo(r, porta, testar));
        }
        return;
    }
    // O motor conta também os arquivos que o usuário não quis sobrescrever.
    const long long pulados = porta.NaoSobrescritos();
    std::string linha = std::string(testar ? "testar: " : "restaurar: ") +
                        std::to_string(static_cast<long long>(r.restaurados) - pulados) +
                        (testar ? " arquivo(s) conferido(s)" : " arquivo(s) restaurado(s)");
    if (pulados > 0) {
        linha += ", " + std::to_string(pulados) + " não sobrescrito(s)";
    }
    // As falhas contam arquivos e pastas, como o aviso final e o código de saída.
    linha += ", " + std::to_string(static_cast<long long>(r.NaoRestaurados())) + " falha(s)";
    if (r.restauradosSemMetadados > 0) {
        linha += ", " + std::to_string(static_cast<long long>(r.restauradosSemMetadados)) +
                 " restaurado(s) sem fluxo alternativo ou segurança";
    }
    // Com --saida-padrao, stdout leva só os bytes das entradas.
    if (porta.Opcoes().saidaPadrao) {
        TSaidaCli::Global().Mensagem(texto::DeUtf8(linha));
    } else {
        TSaidaCli::Global().Texto(linha + "\n");
    }
}

// Depois do resumo, em stderr: uma linha por entrada do relato (com --quieto, nada).
void ImprimeRelato(const TResumoRestauracao& r, const TInteracaoCli& porta) {
    if (porta.Quieto()) {
        return;
    }
    for (const WideString& linha : r.relato.Linhas()) {
        TSaidaCli::Global().Aviso(linha);
    }
}

}  // namespace

void ImprimeResumo(const TResumoRestauracao& r, const TInteracaoCli& porta, bool testar) {
    ImprimeContagens(r, porta, testar);
    ImprimeRelato(r, porta);
}

void AcrescentaLinhaDeLista(std::string& destino, int64_t tamanho, std::string_view data,
                            WideStringView pasta, WideStringView nome) {
    // O tamanho à direita em 14 colunas (uma linha por entrada: sem o printf).
    char algarismos[24];
    char* p = algarismos + sizeof algarismos;
    uint64_t v = tamanho < 0 ? 0 - static_cast<uint64_t>(tamanho) : static_cast<uint64_t>(tamanho);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (tamanho < 0) {
        *--p = '-';
    }
    const size_t n = static_cast<size_t>(algarismos + sizeof algarismos - p);
    if (n < 14) {
        destino.append(14 - n, ' ');
    }
    destino.append(p, n);
    destino.append("  ");
    destino.append(data);
    destino.append("  ");
    AcrescentaNomeParaTerminal(destino, pasta);
    AcrescentaNomeParaTerminal(destino, nome);
    destino += '\n';
}

std::string LinhaDeLista(int64_t tamanho, const std::string& data, const WideString& nome) {
    std::string r;
    AcrescentaLinhaDeLista(r, tamanho, data, WideStringView(), nome);
    return r;
}

std::string LinhaDoTotal(int64_t arquivos, int64_t bytes) {
    return std::to_string(static_cast<long long>(arquivos)) + " arquivo(s), " +
           std::to_string(static_cast<long long>(bytes)) + " bytes\n";
}

WideString CaminhoDoUsuario(const std::string& nativo) {
    return plataforma::CaminhoDoPrograma(nativo);
}

TPastaTemporariaCli::TPastaTemporariaCli() : pPasta(CriaPastaTemporariaCli("kap-restaura-cli.")) {
    pLimpeza = std::make_unique<interrupcao::TLimpezaForcada>([pasta = pPasta] {
        std::error_code ec;
        std::filesystem::remove_all(CaminhoFs(pasta), ec);
    });
}

TPastaTemporariaCli::~TPastaTemporariaCli() {
    std::error_code ec;
    std::filesystem::remove_all(CaminhoFs(pPasta), ec);
}
