// kap-restaura: o programa com janelas.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/Inicio.h"
#include "kap/Versao.h"
#include "qt/InteracaoQt.h"
#include "qt/MainForm.h"
#include "qt/TextoQt.h"
#include "qt/Traducoes.h"
#include "qt/recursos/Icones.h"

int main(int argc, char** argv) {
    // Responde antes de abrir a aplicação: não precisa de tela.
    if (argc == 2 &&
        (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--versao") == 0)) {
        std::printf("kap-restaura %s\n", KAP_VERSAO);
        return 0;
    }
    PreparaLinguaDasDatas();
    QApplication aplicacao(argc, argv);
    aplicacao.setApplicationName(QS(kTituloAplicacao));
    aplicacao.setApplicationDisplayName(QString());
    aplicacao.setWindowIcon(icones::Zip());
    // Diálogos de arquivo, menus de contexto e botões do próprio Qt em português.
    CarregaTraducoesDoQt(aplicacao);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Privilégios (não concedidos no POSIX, sem aviso), logger, unidades e drives
    // virtuais do KAP.ini, configuracao e mediumControl.
    const TResultadoInicio inicio = IniciaProcesso();

    TInteracaoQt porta;
    TMainForm janela(porta);
    porta.DefinePrincipal(&janela);
    // Centralizada na área de trabalho.
    if (QScreen* tela = aplicacao.primaryScreen()) {
        QRect r = janela.frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        janela.move(r.topLeft());
    }
    janela.show();
    // Sem pasta de estado: o mesmo aviso do kap-restaura-cli (o programa segue).
    if (!inicio.avisoDaPastaDeEstado.empty()) {
        porta.ExibeMensagem(inicio.avisoDaPastaDeEstado, kTituloAplicacao, estilo::kAviso);
    }
    return aplicacao.exec();
}
