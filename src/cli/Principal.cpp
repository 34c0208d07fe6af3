// kap-restaura-cli: lista, testa e restaura backups ZIP e volumes de fita do
// K.A.P Backup sem janelas, com os mesmos motores, mensagens e logs do programa.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Inicio.h"
#include "cli/Argumentos.h"
#include "cli/Comandos.h"
#include "cli/InteracaoCli.h"
#include "cli/Terminal.h"
#include "foundation/Erros.h"

namespace {

int Executa(const TOpcoesCli& o) {
    switch (o.comando) {
        case TComandoCli::Listar:
            return ExecutaListarZip(o);
        case TComandoCli::Testar:
            return ExecutaRestaurarZip(o, true);
        case TComandoCli::Restaurar:
            return ExecutaRestaurarZip(o, false);
        case TComandoCli::FitaVolumes:
            return ExecutaFitaVolumes(o);
        case TComandoCli::FitaListar:
            return ExecutaFitaListar(o);
        case TComandoCli::FitaTestar:
            return ExecutaRestaurarFita(o, true);
        case TComandoCli::FitaRestaurar:
            return ExecutaRestaurarFita(o, false);
        case TComandoCli::Ajuda:
            break;
    }
    std::fputs(TextoDeUso(), stdout);
    return saida::kTudoRestaurado;
}

}  // namespace

int main(int argc, char** argv) {
    TOpcoesCli opcoes;
    try {
        opcoes = LeArgumentos(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EUsoCli& e) {
        std::fprintf(stderr, "kap-restaura-cli: %s\n\n%s", e.what(), TextoDeUso());
        return saida::kUso;
    }
    if (opcoes.comando == TComandoCli::Ajuda) {
        return Executa(opcoes);
    }
    InstalaInterrupcao();
    try {
        const TResultadoInicio inicio = IniciaProcesso();
        for (const auto& aviso : inicio.avisos) {
            std::fprintf(stderr, "kap-restaura-cli: %s\n", ParaTerminal(aviso).c_str());
        }
        return Executa(opcoes);
    } catch (const EUserCancel&) {
        return saida::kCancelado;
    } catch (const WideException& e) {
        std::fprintf(stderr, "kap-restaura-cli: %s\n", e.what());
        return saida::kBackupInvalido;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kap-restaura-cli: erro interno: %s\n", e.what());
        return saida::kBackupInvalido;
    }
}
