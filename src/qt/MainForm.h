// TMainForm: a janela principal. Pergunta onde está o backup (arquivo ZIP ou drive
// de fita com o tamanho de bloco), valida e entrega a restauração a TRestaurador.
#pragma once

#include <QWidget>
#include <functional>

#include "interacao/Interacao.h"

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTapeDriveInfo;

class TMainForm : public QWidget {
    Q_OBJECT
  public:
    // Os objetos do processo (logger, configuracao, mediumControl) já existem
    // (IniciaProcesso); a porta leva as mensagens e os diálogos da restauração.
    explicit TMainForm(TInteracao& porta, QWidget* parent = nullptr);

    // Trocáveis pelos testes: a ajuda (contexto) e a execução do diálogo de
    // arquivo (devolve se o usuário confirmou).
    std::function<void(const WideString& contexto)> ajuda;
    std::function<bool(QFileDialog& dialogo)> executaDialogo;

    void btnOkClick();
    void btnSelecionarArquivoClick();
    bool ValidaOrigem();
    // O drive do item escolhido na lista (nulo quando não há).
    const TTapeDriveInfo* DriveSelecionado() const;

    QLabel* lblOrigem;
    QLabel* imZIP;
    QRadioButton* rbArquivo;
    QLineEdit* edOrigem;
    QPushButton* btnSelecionarArquivo;
    QLabel* imFita;
    QRadioButton* rbFita;
    QComboBox* coNomesFitas;
    QLabel* lbTamanhoBloco;
    QLineEdit* edTamanhoBloco;
    QLabel* lbBytes;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnAjuda;
    QAction* acAjuda;
    QFileDialog* odOrigem;

  protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void FormCreate();
    void FormShow();
    void PreencheDrives();
    void AtualizaControles();
    void AtualizaControlesFita();
    bool ValidaArquivo();
    bool ValidaFita();
    void AplicaFiltro();
    void AplicaLegendas(const WideString& origem, const WideString& arquivo);

    TInteracao& porta;
    bool pMostrada = false;
    bool pRestaurando = false;  // uma restauração por vez
};

// O nome com que o diálogo de arquivo abre: o texto do campo, com "*" quando ele
// termina em "\" ou ":" (abre naquela pasta ou unidade, mostrando tudo).
WideString NomeInicialDoDialogo(const WideString& texto);

// Converte o texto do tamanho de bloco (decimal, sinal opcional); false quando não
// é um inteiro que caiba num tamanho (negativos e grandes demais também).
bool ConverteTamanhoBloco(const WideString& texto, uint32_t& valor);
