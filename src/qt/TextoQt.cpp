#include "qt/TextoQt.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

WideString TextoSemAtalho(const WideString& texto) {
    WideString r;
    r.reserve(texto.size());
    for (char16_t c : texto) {
        if (c != u'&') {
            r.push_back(c);
        }
    }
    return r;
}

void DefineCaptionEHint(QWidget* controle, const WideString& texto) {
    if (auto* rotulo = qobject_cast<QLabel*>(controle)) {
        rotulo->setText(QS(texto));
    } else if (auto* botao = qobject_cast<QAbstractButton*>(controle)) {
        botao->setText(QS(texto));
    } else if (auto* grupo = qobject_cast<QGroupBox*>(controle)) {
        grupo->setTitle(QS(texto));
    } else {
        return;
    }
    controle->setToolTip(QS(TextoSemAtalho(texto)));
}

MedidorDeLargura MedidorDaFonte(const QFont& fonte) {
    return [fonte](const WideString& s) { return QFontMetrics(fonte).horizontalAdvance(QS(s)); };
}
