#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/Comandos.h"
#include "platform/Caminhos.h"

int CodigoDeSaida(const TResumoRestauracao& r, const TInteracaoCli& porta, bool resultado) {
    using A = TResumoRestauracao::Abertura;
    if (!porta.ErroDeUso().empty()) {
        return saida::kUso;
    }
    switch (r.abertura) {
        case A::NaoExiste:
        case A::NaoAbre:
            return saida::kUso;
        case A::NaoEhDoProduto:
        case A::Outra:
            return saida::kBackupInvalido;
        case A::Cancelada:
            return saida::kCancelado;
        case A::Ok:
            break;
    }
    // Drive que não existe (2), sem fita (1112) ou tamanho de bloco errado: uso errado.
    if (r.erroDeFita && (r.blocoInvalido || r.codigoErroFita == 2 || r.codigoErroFita == 1112)) {
        return saida::kUso;
    }
    if (r.semVolumes || r.formatoInvalido || r.erroDeFita || porta.SenhaErrada()) {
        return saida::kBackupInvalido;
    }
    if (r.falhasDeSenha > 0 && r.falhasDeSenha == r.falhas && r.restaurados == 0) {
        return saida::kBackupInvalido;  // senha errada para todos
    }
    if (r.cancelado) {
        return saida::kCancelado;
    }
    if (r.falhas > 0 || r.parouNaFalha || !resultado) {
        return saida::kFalhas;
    }
    return saida::kTudoRestaurado;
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
