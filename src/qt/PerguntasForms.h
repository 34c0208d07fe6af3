// As perguntas pequenas de uma restauração: sobrescrita, continuar depois de uma
// falha, senha do volume e texto digitado. Os textos vêm de dialogs/Perguntas.h.
#pragma once

#include <QDialog>

#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRotuloDeCaminho;

// Resultados de TConfirmFileOverwriteForm e TMessageSimParaTotosForm.
enum TResultadoPergunta { mrSim = 6, mrNao = 7, mrCancelar = 2, mrSimParaTodos = 10 };

class TConfirmFileOverwriteForm : public QDialog {
    Q_OBJECT
  public:
    TConfirmFileOverwriteForm(QWidget* aOwner, const TPerguntaSobrescrita& pergunta);
    TRespostaSobrescrita Resposta() const;

    QLabel *lblLabelArquivoOriginal, *lblDataArquivoOriginal;
    QLabel *lblLabelArquivoNovo, *lblDataArquivoNovo;
    TRotuloDeCaminho *lblArquivoOriginal, *lblArquivoNovo;
    QDialogButtonBox* botoes;
    QPushButton *btnSim, *btnSimParaTodos, *btnNao, *btnCancelar;
};

class TMessageSimParaTotosForm : public QDialog {
    Q_OBJECT
  public:
    TMessageSimParaTotosForm(QWidget* aOwner, const TPerguntaContinuar& pergunta);
    // Fechar de outro jeito vale Sim.
    TRespostaContinuar Resposta() const;

    QLabel *lblArquivoPasta, *lblMsg;
    TRotuloDeCaminho* lblArquivo;
    QDialogButtonBox* botoes;
    QPushButton *btnSim, *btnSimParaTodos, *btnNao;

  protected:
    void reject() override;
};

class TSenhaForm : public QDialog {
    Q_OBJECT
  public:
    TSenhaForm(QWidget* aOwner, const TModeloSenha& modelo);
    bool okPressionado = false;

    QLabel* lbSenhaAcesso;
    QLineEdit* edSenha;
    QDialogButtonBox* botoes;
    QPushButton *btnOK, *btnCancel;

  protected:
    void accept() override;

  private:
    const TModeloSenha& pModelo;
};

class TInputStrForm : public QDialog {
    Q_OBJECT
  public:
    TInputStrForm(QWidget* aOwner, const TPedidoDeTexto& pedido);
    WideString GetStr() const;

    QLabel* lblPrompt;
    QLineEdit* edStr;
    QDialogButtonBox* botoes;
    QPushButton *btnOK, *btnCancel;

  protected:
    void reject() override;

  private:
    bool pPodeCancelar;
};
