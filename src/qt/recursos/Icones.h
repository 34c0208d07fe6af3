// Figuras próprias do programa, desenhadas com QPainter: ZIP, fita, tipos de
// destino, os oito quadros do relógio, ícones das mensagens, pasta e arquivo.
#pragma once

#include <QPixmap>

namespace icones {

QPixmap Zip(int lado = 32);
QPixmap Fita(int lado = 32);
QPixmap Copia(int lado = 32);
QPixmap FTP(int lado = 32);
QPixmap CD(int lado = 32);
// quadro: 0 a 7 (o ponteiro dá um oitavo de volta por quadro).
QPixmap Relogio(int quadro, int lado = 31);
QPixmap Exclamacao(int lado = 32);
QPixmap Pergunta(int lado = 32);
QPixmap Erro(int lado = 32);
QPixmap Informacao(int lado = 32);
QPixmap Pasta(bool aberta = false, int lado = 16);
// Folha de arquivo com a extensão (até 3 letras) escrita nela.
QPixmap Arquivo(const QString& extensao, int lado = 16);

}  // namespace icones
