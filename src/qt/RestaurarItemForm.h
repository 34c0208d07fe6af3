// Diálogos do destino: TRestaurarItemForm (só pasta) e, com caminhos completos no
// backup, a forma com "Local original" (TRestaurarItemComPathCompletoForm). Uma
// classe desenha as duas a partir do modelo dialogs/ModeloDestino.h.
#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/ModeloDestino.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TRestaurarItemForm : public QDialog {
    Q_OBJECT
  public:
    // O navegador de pastas: pasta inicial (do programa) -> escolhida (vazia:
    // cancelado). Trocável pelos testes.
    using TNavegadorDePastas = std::function<WideString(QWidget* dono, const WideString& inicial)>;
    // Ajuda: o contexto. Trocável pelos testes.
    using TAbreAjuda = std::function<void(const WideString& contexto)>;

    TRestaurarItemForm(QWidget* owner, TModeloDestino& modelo);

    TNavegadorDePastas navegador;
    TAbreAjuda ajuda;

    QLabel* lblDestino;
    QLineEdit* edDestino;
    QPushButton* btnSelecionarPasta;
    QRadioButton* rbPasta = nullptr;
    QRadioButton* rbLocalOriginal = nullptr;
    QCheckBox* cbRestaurarPastas;
    QCheckBox* cbRestaurarACL;
    QCheckBox* cbRegistrarArquivosHistorico;
    QDialogButtonBox* botoes;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAjuda;

  protected:
    void accept() override;
    void showEvent(QShowEvent* evento) override;

  private:
    void AplicaModelo();
    void btnSelecionarPastaClick();
    TModeloDestino& pModelo;
    bool preenchendoDados = false;
};

// O navegador de pastas do sistema (diálogo de pastas do Qt), com caminhos do
// programa na entrada e na saída.
WideString NavegaPastas(QWidget* dono, const WideString& inicial);
