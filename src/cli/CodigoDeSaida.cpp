#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/Comandos.h"
#include "cli/Saida.h"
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
    std::printf("%s: %lld arquivo(s) %s", testar ? "testar" : "restaurar",
                static_cast<long long>(r.restaurados) - pulados,
                testar ? "conferido(s)" : "restaurado(s)");
    if (pulados > 0) {
        std::printf(", %lld não sobrescrito(s)", pulados);
    }
    std::printf(", %lld falha(s)\n", static_cast<long long>(r.falhas));
}

std::string LinhaDeLista(int64_t tamanho, const std::string& data, const WideString& nome) {
    char inicio[64];
    std::snprintf(inicio, sizeof inicio, "%14lld  ", static_cast<long long>(tamanho));
    return inicio + data + "  " + NomeParaTerminal(nome) + "\n";
}

WideString CaminhoDoUsuario(const std::string& nativo) {
    return plataforma::CaminhoDoPrograma(nativo);
}

TPastaTemporariaCli::TPastaTemporariaCli() {
    const char* base = std::getenv("TMPDIR");
    std::string modelo = std::string(base && *base ? base : "/tmp") + "/kap-restaura-cli.XXXXXX";
    if (mkdtemp(modelo.data()) == nullptr) {
        throw std::runtime_error("não foi possível criar uma pasta temporária");
    }
    pPasta = modelo;
    pLimpeza = std::make_unique<interrupcao::TLimpezaForcada>([pasta = pPasta] {
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    });
}

TPastaTemporariaCli::~TPastaTemporariaCli() {
    std::error_code ec;
    std::filesystem::remove_all(pPasta, ec);
}
