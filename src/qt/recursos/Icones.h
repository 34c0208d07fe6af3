// Figuras próprias do programa, desenhadas com QPainter a cada uso (nítidas em
// qualquer tamanho e escala): ZIP, fita, tipos de destino, os oito quadros do
// relógio, ícones das mensagens, pasta e arquivo. O nome de cada ícone
// (QIcon::name) diz qual é a figura.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace icones {

QIcon Zip();
QIcon Fita();
QIcon Copia();
QIcon FTP();
QIcon CD();
// quadro: 0 a 7 (o ponteiro dá um oitavo de volta por quadro).
QIcon Relogio(int quadro);
QIcon Exclamacao();
QIcon Pergunta();
QIcon Erro();
QIcon Informacao();
QIcon Pasta(bool aberta = false);
// Folha de arquivo com a extensão (até 3 letras) escrita nela.
QIcon Arquivo(const QString& extensao);

// A figura num quadrado de lado pixels lógicos, para a densidade de pixels dada.
QPixmap Figura(const QIcon& icone, int lado, qreal densidade);

}  // namespace icones

// Uma figura num quadrado de lado fixo, desenhada na densidade da tela a cada
// pintura.
class TFigura : public QWidget {
    Q_OBJECT
  public:
    explicit TFigura(QWidget* pai, int lado = 32);
    void DefineIcone(const QIcon& icone);
    const QIcon& Icone() const { return pIcone; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    int pLado;
    QIcon pIcone;
};
