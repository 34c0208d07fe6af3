// TMessageComTimeoutForm: aviso que se fecha sozinho quando ninguém responde.
#pragma once

#include <QDialog>

#include "dialogs/AvisoComTempo.h"

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class TFigura;
class QPushButton;
class QTimer;

class TMessageComTimeoutForm : public QDialog {
    Q_OBJECT
  public:
    // tempoDeEspera em dias; relogio e intervaloMs trocáveis pelos testes. Com a
    // lista (as entradas que falharam), ela aparece numa caixa de texto só de
    // leitura, de onde se copia, e o aviso não se fecha sozinho.
    TMessageComTimeoutForm(QWidget* owner, const WideString& texto, const WideString& _caption,
                           uint32_t flags, double _tempoDeEspera, bool botaoCancel,
                           TRelogio relogio = RelogioDoSistema(),
                           int intervaloMs = TModeloAvisoComTempo::kIntervaloMs,
                           std::vector<WideString> lista = {});

    bool ocorreuTimeout() const { return pModelo.OcorreuTimeout(); }
    const TModeloAvisoComTempo& Modelo() const { return pModelo; }

    QLabel* lblMessage;
    QLabel* lblLista = nullptr;          // só com a lista
    QPlainTextEdit* memLista = nullptr;  // idem
    TFigura* imgFlag;
    QDialogButtonBox* botoes;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* Timer1;

  protected:
    void reject() override;

  private:
    void Timer1Timer();
    void MontaLista();
    TModeloAvisoComTempo pModelo;
};
