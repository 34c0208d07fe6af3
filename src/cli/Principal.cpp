// kap-restaura-cli: lista, testa e restaura backups ZIP e volumes de fita do
// K.A.P Backup sem janelas, com os mesmos motores, mensagens e logs do programa.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Inicio.h"
#include "cli/Argumentos.h"
#include "cli/Comandos.h"
#include "cli/Interrupcao.h"
#include "cli/Saida.h"
#include "cli/Senha.h"
#include "cli/Sistema.h"
#include "foundation/Erros.h"
#include "kap/Versao.h"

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
        case TComandoCli::Comparar:
            return ExecutaCompararZip(o);
        case TComandoCli::FitaComparar:
            return ExecutaCompararFita(o);
        case TComandoCli::Versao:
            TSaidaCli::Global().Texto(std::string("kap-restaura-cli ") + KAP_VERSAO + "\n");
            return saida::kTudoRestaurado;
        case TComandoCli::Ajuda:
            break;
    }
    TSaidaCli::Global().Texto(TextoDeUso());
    return saida::kTudoRestaurado;
}

// O texto do documento JSON de erro quando nenhuma mensagem de erro saiu.
WideString TextoDoCodigo(int codigo) {
    switch (codigo) {
        case saida::kFalhas:
            return W("alguns arquivos falharam");
        case saida::kUso:
            return W("uso errado ou origem não encontrada");
        case saida::kCancelado:
            return W("cancelado");
        default:
            return W("não é um backup do K.A.P Backup, está danificado ou a senha está errada");
    }
}

int ExecutaComOInicio(const TOpcoesCli& opcoes) {
    try {
        const TResultadoInicio inicio = IniciaProcesso();
        if (!inicio.avisoDaPastaDeEstado.empty()) {
            TSaidaCli::Global().Aviso(inicio.avisoDaPastaDeEstado);
        }
        for (const auto& aviso : inicio.avisos) {
            TSaidaCli::Global().Aviso(aviso);
        }
        return Executa(opcoes);
    } catch (const EUserCancel&) {
        return saida::kCancelado;
    } catch (const WideException& e) {
        TSaidaCli::Global().Erro(e.Message());
        return saida::kBackupInvalido;
    } catch (const std::exception& e) {
        TSaidaCli::Global().Erro(std::string("erro interno: ") + e.what());
        return saida::kBackupInvalido;
    }
}

}  // namespace

int main(int argc, char** argv) {
    console::Prepara();
    const std::vector<std::string> args = console::Argumentos(argc, argv);
    TSaidaCli& saida = TSaidaCli::Global();
    saida.DefineJson(PedeJson(args));
    TOpcoesCli opcoes;
    try {
        opcoes = LeArgumentos(args);
        LeSenhaDasFontes(opcoes);
    } catch (const EUsoCli& e) {
        saida.Erro(std::string(e.what()));
        console::EscreveDireto(console::Fluxo::Erros, std::string("\n") + TextoDeUso(), true);
        saida.ImprimeErroJson(saida::kUso, TextoDoCodigo(saida::kUso));
        return saida::kUso;
    }
    if (opcoes.comando == TComandoCli::Ajuda || opcoes.comando == TComandoCli::Versao) {
        return Executa(opcoes);
    }
    interrupcao::Instala();
    int codigo = ExecutaComOInicio(opcoes);
    // Fechada durante a execução, ela parou no meio; fechada só no último
    // esvaziamento, tudo foi feito, mas quem chamou não recebeu a saída (também 3).
    const bool fechadaNaExecucao = interrupcao::SaidaFechada();
    // O que ficou no buffer da saída padrão sai antes da mensagem final.
    if (std::fflush(stdout) != 0) {
        interrupcao::MarcaSaidaFechada();
    }
    const bool interrompido = interrupcao::Pedida();
    const WideString motivo = !interrupcao::SaidaFechada() ? W("interrompido")
                              : fechadaNaExecucao
                                  ? W("a saída foi fechada antes do fim: execução cancelada")
                                  : W("a saída foi fechada antes do fim");
    if (interrompido) {
        codigo = saida::kCancelado;
        saida.Erro(motivo + u".");
    }
    if (codigo != saida::kTudoRestaurado) {
        saida.ImprimeErroJson(codigo, interrompido ? motivo : TextoDoCodigo(codigo), interrompido);
    }
    interrupcao::Termina();
    return codigo;
}
