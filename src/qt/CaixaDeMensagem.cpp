#include "qt/CaixaDeMensagem.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/TextoDeMensagem.h"
#include "interacao/Interacao.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

QIcon IconeDosFlags(uint32_t flags) {
    switch (flags & 0x70) {
        case 0x10:
            return icones::Erro();
        case 0x20:
            return icones::Pergunta();
        case 0x30:
            return icones::Exclamacao();
        case 0x40:
            return icones::Informacao();
        default:
            return {};
    }
}

}  // namespace

int ExibeMensagemQt(const WideString& texto, const WideString& caption, uint32_t flags,
                    QWidget* dono) {
    if (!dono) {
        dono = QApplication::activeWindow();
    }
    QMessageBox caixa(dono);
    caixa.setObjectName(kNomeCaixaDeMensagem);
    caixa.setWindowTitle(QS(CortaTextoDeMensagem(caption)));
    // O fim de linha das mensagens do programa é o "\r" sozinho.
    QString corpo = QS(CortaTextoDeMensagem(texto));
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    caixa.setText(corpo);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setWindowModality(Qt::ApplicationModal);
    if (flags & estilo::kSempreNoTopo) {
        caixa.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const QIcon icone = IconeDosFlags(flags);
    if (!icone.isNull()) {
        caixa.setIconPixmap(icones::Figura(icone, 32, caixa.devicePixelRatioF()));
    }
    auto botao = [&caixa](const char16_t* legenda, QMessageBox::ButtonRole papel, int resposta) {
        QPushButton* b = caixa.addButton(QS(legenda), papel);
        b->setProperty("resposta", resposta);
        return b;
    };
    QPushButton* escape = nullptr;
    switch (flags & 0x0F) {
        case 1:
            caixa.setDefaultButton(botao(u"OK", QMessageBox::AcceptRole, botao::kOK));
            escape = botao(u"Cancelar", QMessageBox::RejectRole, botao::kCancelar);
            break;
        case 3:
            caixa.setDefaultButton(botao(u"&Sim", QMessageBox::YesRole, botao::kSim));
            botao(u"&Não", QMessageBox::NoRole, botao::kNao);
            escape = botao(u"Cancelar", QMessageBox::RejectRole, botao::kCancelar);
            break;
        case 4:
            caixa.setDefaultButton(botao(u"&Sim", QMessageBox::YesRole, botao::kSim));
            escape = botao(u"&Não", QMessageBox::NoRole, botao::kNao);
            break;
        default:
            escape = botao(u"OK", QMessageBox::AcceptRole, botao::kOK);
            caixa.setDefaultButton(escape);
            break;
    }
    caixa.setEscapeButton(escape);
    caixa.exec();
    QAbstractButton* clicado = caixa.clickedButton();
    if (!clicado) {
        clicado = escape;
    }
    return clicado->property("resposta").toInt();
}
