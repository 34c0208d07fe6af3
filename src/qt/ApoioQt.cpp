#include "qt/ApoioQt.h"

#include <QAbstractButton>
#include <QAction>

#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"
#include "qt/CaixaDeMensagem.h"

QAction* CriaAcao(QWidget* janela, const char* nome, int tecla, QAbstractButton* botao,
                  std::function<void()> executa) {
    auto* acao = new QAction(janela);
    acao->setObjectName(nome);
    acao->setShortcut(QKeySequence(tecla));
    acao->setShortcutContext(Qt::WindowShortcut);
    janela->addAction(acao);
    QObject::connect(acao, &QAction::triggered, janela, std::move(executa));
    if (botao) {
        QObject::connect(botao, &QAbstractButton::clicked, acao, &QAction::trigger);
    }
    return acao;
}

bool ConfirmaCancelamento(QWidget* janela, bool& perguntando) {
    if (perguntando) {
        return false;
    }
    perguntando = true;
    const int resposta = ExibeMensagemQt(PerguntaDeCancelamento(), kTituloAplicacao,
                                         kFlagsPerguntaDeCancelamento, janela);
    perguntando = false;
    return resposta == botao::kSim;
}
