#include <cstdio>
#include <filesystem>

#include "cli/Comandos.h"
#include "cli/Saida.h"
#include "cli/Sistema.h"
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

void ImprimeResumo(const TResumoRestauracao& r, const TInteracaoCli& porta, bool testar) {
    // O motor conta também os arquivos que o usuário não quis sobrescrever.
    const long long pulados = porta.NaoSobrescritos();
    std::string linha = std::string(testar ? "testar: " : "restaurar: ") +
                        std::to_string(static_cast<long long>(r.restaurados) - pulados) +
                        (testar ? " arquivo(s) conferido(s)" : " arquivo(s) restaurado(s)");
    if (pulados > 0) {
        linha += ", " + std::to_string(pulados) + " não sobrescrito(s)";
    }
    TSaidaCli::Global().Texto(linha + ", " + std::to_string(static_cast<long long>(r.falhas)) +
                              " falha(s)\n");
}

std::string LinhaDeLista(int64_t tamanho, const std::string& data, const WideString& nome) {
    char inicio[64];
    std::snprintf(inicio, sizeof inicio, "%14lld  ", static_cast<long long>(tamanho));
    return inicio + data + "  " + NomeParaTerminal(nome) + "\n";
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
