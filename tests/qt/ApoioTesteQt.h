// Apoio dos testes das telas: a aplicação Qt (offscreen) criada uma vez, e
// respostas às janelas modais que aparecem enquanto o teste espera.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QAbstractButton;
class QTreeView;

// A janela modal ativa, quando aparecer (espera até limiteMs).
QWidget* EsperaModal(int limiteMs = 5000);

// Agenda a resposta à próxima janela modal que aparecer (diferente da que está
// ativa agora): a função recebe a janela. Várias chamadas formam uma fila.
void QuandoAparecer(std::function<void(QWidget* janela)> resposta);
// Quantas respostas agendadas ainda não foram usadas.
int RespostasPendentes();
void DescartaRespostas();

// O botão da janela com o texto (sem "&"), ou nulo.
QAbstractButton* BotaoComTexto(QWidget* janela, const QString& texto);
// Clica no botão com o texto (falha do teste quando não há).
void ClicaBotao(QWidget* janela, const QString& texto);
// O texto principal de uma caixa de mensagem.
QString TextoDaCaixa(QWidget* caixa);

// Listas (QTreeView sobre um modelo): linhas mostradas, texto de uma célula,
// título de uma coluna, e a escolha de uma linha como um clique faria.
int LinhasDaLista(QTreeView* lista);
QString TextoDaCelula(QTreeView* lista, int linha, int coluna);
QString TituloDaColuna(QTreeView* lista, int coluna);
void EscolheLinha(QTreeView* lista, int linha);

// O teclado como uma pessoa o usa: as teclas vão ao controle com o foco na janela
// (ou à própria janela, sem foco em nenhum).
QWidget* ControleComFoco(QWidget* janela);
void Tecla(QWidget* janela, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
void Digita(QWidget* janela, const QString& texto);
