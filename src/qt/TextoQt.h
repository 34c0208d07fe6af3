// Pontes entre o texto do programa (UTF-16) e o Qt, e as legendas dos controles.
#pragma once

#include <QFont>
#include <QString>

#include "base/Texto.h"
#include "foundation/RegrasDeCaminho.h"

class QWidget;

inline QString QS(const WideString& s) {
    return QString::fromStdU16String(s);
}
inline WideString WS(const QString& s) {
    return s.toStdU16String();
}

// O texto sem nenhum "&" (a dica de um controle com atalho).
WideString TextoSemAtalho(const WideString& texto);

// Legenda e dica de um controle: rótulo, botão, caixa de grupo, botão de opção e
// caixa de marcação recebem o texto; a dica é o texto sem "&". Outros tipos de
// controle ficam como estão.
void DefineCaptionEHint(QWidget* controle, const WideString& texto);

// Mede textos com a fonte dada (para encurtar caminhos à largura de um rótulo).
MedidorDeLargura MedidorDaFonte(const QFont& fonte);
