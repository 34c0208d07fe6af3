// TProgressBackupForm: a janela de progresso de uma restauração. Desenha o modelo
// (app/Progresso.h), processa as mensagens quando o trabalho pergunta e leva o
// pedido de parar.
#pragma once

#include <QDialog>

#include "dialogs/Progresso.h"
#include "interacao/Interacao.h"

class QFrame;
class TFigura;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TProgressBackupForm : public QDialog, public TJanelaProgresso {
    Q_OBJECT
  public:
    // Resposta da pergunta de cancelamento (trocável pelos testes).
    using TPerguntaCancelamento = std::function<int(QWidget* janela)>;

    explicit TProgressBackupForm(QWidget* owner, TRelogio relogio = RelogioDoSistema());

    // Abertura com os dados do coordenador (total em bytes).
    void Prepara(const TDadosProgresso& dados);

    void SetTamanhoParcial(int64_t valor) override { pModelo.SetTamanhoParcial(valor); }
    bool ContinuaProcessando() override;
    void Atualiza() override;
    // As linhas de texto mudam na tela na hora (o que vem depois pode demorar); a
    // pintura sai na próxima consulta de ContinuaProcessando.
    void SetMensagem(const WideString& mensagem) override;
    void SetArquivo(const WideString& arquivo) override;
    void SetStatus(const WideString& status) override;
    void SetQuantArquivosParcial(int64_t quantidade) override {
        pModelo.SetQuantArquivosParcial(quantidade);
    }

    TModeloProgresso& Modelo() { return pModelo; }
    // Liga ou desliga a segunda barra; a janela cresce ou encolhe a altura do painel.
    void SetDataSecundario(int64_t min, int64_t max, bool mostrar);

    QFrame* pnlTotal;
    QLabel* lblBackupRestauracao;
    QLabel* lblArquivo;
    QProgressBar* pbProgress;
    QLabel* lblTempoDecorrido1;
    QLabel* lblTempoDecorrido2;
    QLabel* lblTempoRestante1;
    QLabel* lblTempoRestante2;
    TFigura* imTipo;
    QLabel* lblTamanhoDescr;
    QLabel* lblTamanho;
    QLabel* lblArquivosPastas;
    QLabel* lblQuantidadeArquivos;
    QLabel* lblBufferLeitura;
    QProgressBar* pBuffer;
    QProgressBar* phBuffer;
    QFrame* pnlSecundario;
    QLabel* lblArquivoSecundario;
    QProgressBar* pbProgressSecundario;
    QLabel* lblTamanhoDescrSecundario;
    QLabel* lblTamanhoSecundario;
    QPushButton* btnCancel;
    QTimer* timerProgressBackup;

  protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    void showEvent(QShowEvent* evento) override;

  private:
    void btnCancelClick();
    void timerProgressBackupTimer();
    void Desenha(const TVisaoProgresso& visao);
    void DesenhaTextos();
    int LarguraDoRotulo() const;
    void AjustaTamanho();

    TModeloProgresso pModelo;
    bool pDentroDoCancelamento = false;
};
