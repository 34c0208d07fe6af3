#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/Comandos.h"
#include "platform/Caminhos.h"

int CodigoDeSaida(const TResumoRestauracao& r, const TInteracaoCli& porta) {
    if (!porta.ErroDeUso().empty()) {
        return saida::kUso;
    }
    TResumoRestauracao resumo = r;
    if (porta.SenhaErrada()) {
        resumo.Registra(TDesfecho::BackupInvalido);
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
}

TPastaTemporariaCli::~TPastaTemporariaCli() {
    std::error_code ec;
    std::filesystem::remove_all(pPasta, ec);
}
