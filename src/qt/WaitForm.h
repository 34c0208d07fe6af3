// TWaitForm: janela de espera com o relógio animado, para passos de duração
// imprevisível (ler a fita, posicionar). Desenha o modelo app/Espera.h.
#pragma once

#include <QDialog>

#include "dialogs/Espera.h"
#include "interacao/Interacao.h"

class QLabel;
class QPushButton;
class TFigura;

class TWaitForm : public QDialog, public TJanelaPesquisa {
    Q_OBJECT
  public:
    explicit TWaitForm(QWidget* owner, TRelogio relogio = RelogioDoSistema());

    // Nova mensagem (ou nenhuma), quadro do relógio e mensagens pendentes;
    // false quando o usuário pediu para parar.
    bool Atualiza(const std::optional<WideString>& newMsg, bool truncar);

    // Como janela de pesquisa: só o relógio anda.
    void SetData(int64_t, int64_t) override {}
    void SetParcial(int64_t) override {}
    void SetTotal(int64_t) override {}
    bool SetProgress() override { return Atualiza(std::nullopt, false); }
    void AtualizaForm() override { Atualiza(std::nullopt, false); }

    TModeloEspera& Modelo() { return pModelo; }

    QLabel* lblMessage;
    TFigura* imgRelogioDinamico;
    QPushButton* btnCancel;

  protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

  private:
    void btnCancelClick();
    TModeloEspera pModelo;
    bool pDentroDoCancelamento = false;
};

// Cria a janela de espera sobre a janela principal, com o título da aplicação, e
// a mostra (não modal).
TWaitForm* CriaWaitForm(QWidget* principal);
