// TMainForm: a janela principal. Desenha o modelo dialogs/ModeloJanelaPrincipal.h
// (origem do backup, drives, tamanho de bloco, validação) e entrega a restauração
// pedida a TRestaurador.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "dialogs/ModeloJanelaPrincipal.h"
#include "interacao/Interacao.h"

class QAction;
class QComboBox;
class QDialogButtonBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFigura;

// Uma janela de diálogo no papel de janela principal: Enter aciona o botão
// padrão (OK) só onde um botão padrão deve agir; um botão com o foco faz a sua
// própria ação; Esc não fecha.
class TMainForm : public QDialog {
    Q_OBJECT
  public:
    // Os objetos do processo (logger, configuracao, mediumControl) já existem
    // (IniciaProcesso); o ambiente os dá ao modelo; a porta leva as mensagens e
    // os diálogos da restauração.
    explicit TMainForm(TInteracao& porta, QWidget* parent = nullptr);
    TMainForm(TInteracao& porta, std::unique_ptr<TAmbienteJanelaPrincipal> ambiente,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // Trocáveis pelos testes: a ajuda (contexto) e a execução do diálogo de
    // arquivo (devolve se o usuário confirmou).
    std::function<void(const WideString& contexto)> ajuda;
    std::function<bool(QFileDialog& dialogo)> executaDialogo;
    // A escolha da pasta comparada (caminho do programa; vazio: cancelada).
    std::function<WideString(QWidget* dono, const WideString& inicial)> navegador;

    void btnOkClick();
    // Testar: a mesma escolha dos arquivos, sem destino; nada é gravado.
    void btnTestarClick();
    // Comparar: pede a pasta e compara cada entrada escolhida com ela; nada é gravado.
    void btnCompararClick();
    void btnSelecionarArquivoClick();
    TModeloJanelaPrincipal& Modelo() { return *pModelo; }

    QLabel* lblOrigem;
    TFigura* imZIP;
    QRadioButton* rbArquivo;
    QLineEdit* edOrigem;
    QPushButton* btnSelecionarArquivo;
    TFigura* imFita;
    QRadioButton* rbFita;
    QComboBox* coNomesFitas;
    QLabel* lbTamanhoBloco;
    QLineEdit* edTamanhoBloco;
    QLabel* lbBytes;
    QDialogButtonBox* botoes;
    QPushButton* btnOk;
    QPushButton* btnTestar;
    QPushButton* btnComparar;
    QPushButton* btnCancel;
    QPushButton* btnAjuda;
    QAction* acAjuda;
    QFileDialog* odOrigem;

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;

  private:
    void MontaLeiaute();
    void AplicaModelo();
    void Foca(TCampoPrincipal campo);
    void AplicaFiltro();
    enum class TExecucao { Restaurar, Testar, Comparar };
    // Valida, e restaura (testa, compara) o pedido com a janela desabilitada.
    void Executa(TExecucao execucao);

    TInteracao& porta;
    std::unique_ptr<TAmbienteJanelaPrincipal> pAmbiente;
    std::unique_ptr<TModeloJanelaPrincipal> pModelo;
    bool pMostrada = false;
};
