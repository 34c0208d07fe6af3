// TPesquisaBaseForm: janela de progresso das pesquisas longas (leitura do
// diretório central, montagem da árvore).
#pragma once

#include <QDialog>

#include "interacao/Interacao.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TRotuloDeCaminho;

// QDialog has to stay the first base, because Qt's meta-object code expects the QObject class in
// that place; TJanelaPesquisa brings the calls through which a search reports its progress.
class TPesquisaBaseForm : public QDialog, public TJanelaPesquisa {
    Q_OBJECT
  public:
    TPesquisaBaseForm(QWidget* owner, const WideString& caption, const WideString& mensagem,
                      const WideString& arquivo);

    void SetData(int64_t min, int64_t max) override;
    // Just stores the figure, as SetTotal does: nothing is drawn here, so the new value shows only
    // once a later call reads it.
    void SetParcial(int64_t parcial) override { pParcial = parcial; }
    void SetTotal(int64_t total) override { pTotal = total; }
    // Move a barra, processa as mensagens; false quando o usuário cancelou.
    bool SetProgress() override;
    void AtualizaForm() override;
    // Reads the flag without processing messages, unlike SetProgress, so a click still waiting in
    // the queue does not count yet.
    bool UserCancel() const { return userCancel; }

    QLabel* lblTexto;
    QLabel* lblMensagem;
    TRotuloDeCaminho* lblArquivo;
    QLabel* lblParcial;
    QProgressBar* pbProgress;
    QPushButton* btnCancelar;
    QTimer* timerProgressInfo;

  protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    void showEvent(QShowEvent* evento) override;

  private:
    void btnCancelarClick();
    WideString pCaption, pMensagem, pArquivo;
    int64_t pParcial = 0, pTotal = 0, pMin = 0, pMax = 0;
    bool userCancel = false;
    bool pDentroDoCancelamento = false;
};
