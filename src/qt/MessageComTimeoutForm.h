// TMessageComTimeoutForm: aviso que se fecha sozinho quando ninguém responde.
#pragma once

#include <QDialog>

#include "dialogs/AvisoComTempo.h"

class QDialogButtonBox;
class QLabel;
class TFigura;
class QPushButton;
class QTimer;

class TMessageComTimeoutForm : public QDialog {
    Q_OBJECT
  public:
    // tempoDeEspera em dias; relogio e intervaloMs trocáveis pelos testes.
    TMessageComTimeoutForm(QWidget* owner, const WideString& texto, const WideString& _caption,
                           uint32_t flags, double _tempoDeEspera, bool botaoCancel,
                           TRelogio relogio = RelogioDoSistema(),
                           int intervaloMs = TModeloAvisoComTempo::kIntervaloMs);

    bool ocorreuTimeout() const { return pModelo.OcorreuTimeout(); }
    const TModeloAvisoComTempo& Modelo() const { return pModelo; }

    QLabel* lblMessage;
    TFigura* imgFlag;
    QDialogButtonBox* botoes;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* Timer1;

  protected:
    void reject() override;

  private:
    void Timer1Timer();
    TModeloAvisoComTempo pModelo;
};
