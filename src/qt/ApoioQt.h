// Peças comuns das telas: criação de controles com nome, caixas de botões, o
// tamanho das janelas a partir do leiaute, a ação de ajuda (F1), o rótulo de
// caminho encurtado e a pergunta de cancelamento das janelas de progresso,
// espera e pesquisa.
#pragma once

#include <QDialogButtonBox>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "base/Texto.h"

class QAbstractButton;
class QAction;
class QDialog;
class QFileDialog;
class TFigura;
class QPushButton;

// Um controle filho com nome de objeto (o nome do componente).
template <class T>
T* Cria(QWidget* pai, const char* nome) {
    T* w = new T(pai);
    w->setObjectName(nome);
    return w;
}

// Um botão com nome e legenda na caixa de botões, no papel dado (a caixa o põe na
// ordem da plataforma).
QPushButton* BotaoNaCaixa(QDialogButtonBox* caixa, const char* nome, const WideString& texto,
                          QDialogButtonBox::ButtonRole papel);

// Janela de seleção redimensionável: nome, título, só o botão de fechar na borda.
void PreparaJanelaDeSelecao(QDialog* janela, const char* nome, const WideString& titulo);

// Figura no alto à esquerda, mensagem que quebra linhas ao lado, botões embaixo.
void MontaMensagemComFigura(QDialog* janela, TFigura* figura, QLabel* mensagem,
                            QDialogButtonBox* botoes);

// Um rótulo vazio na abertura (o texto chega depois) já ocupa uma linha.
void UmaLinhaNoMinimo(QLabel* rotulo);

// Janela de borda fixa: o tamanho que o leiaute pede, nunca menor que o mínimo.
// Rótulos que quebram linhas ganham a altura da largura escolhida.
void FixaTamanho(QWidget* janela, QSize minimo);
// Janela redimensionável: começa no tamanho que o leiaute pede (ao menos o
// inicial) e não fica menor que o mínimo nem que o leiaute.
void TamanhoInicial(QWidget* janela, QSize inicial, QSize minimo);

// O diálogo de arquivos e pastas do Qt (não o do sistema, para as mesmas regras em
// toda parte), num tamanho medido pela fonte e com as colunas de detalhes e a
// barra lateral largas o bastante para os seus textos.
void PreparaDialogoDeArquivos(QFileDialog* dialogo);

// Mostra a janela e espera (até meio segundo) que ela apareça e seja pintada:
// o que ela diz fica na tela antes de um passo demorado.
void MostraEPinta(QWidget* janela);

// acAjuda: atalho da tecla (F1 ou F3) na janela e o botão que a dispara.
QAction* CriaAcao(QWidget* janela, const char* nome, int tecla, QAbstractButton* botao,
                  std::function<void()> executa);

// "Confirma o cancelamento da operação?" (Sim/Não, exclamação, no topo); true com
// Sim. Enquanto a pergunta está aberta, outro clique não abre outra.
bool ConfirmaCancelamento(QWidget* janela, bool& perguntando);

// Rótulo de um caminho encurtado à largura que o leiaute lhe dá (o caminho
// inteiro fica na dica). Pede ao leiaute uma largura fixa, não a do texto.
class TRotuloDeCaminho : public QLabel {
    Q_OBJECT
  public:
    TRotuloDeCaminho(QWidget* pai, int larguraPedida);
    void DefineCaminho(const WideString& caminho, const WideString& prefixo = {});
    const WideString& Caminho() const { return pCaminho; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void Encurta();
    WideString pCaminho, pPrefixo;
    int pLarguraPedida;
};
