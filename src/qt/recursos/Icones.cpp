#include "qt/recursos/Icones.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace icones {

namespace {

// Um desenho numa grade de 32 x 32, refeito no tamanho e na densidade de pixels
// de cada uso: nítido em qualquer escala.
class TMotorDesenhado : public QIconEngine {
  public:
    TMotorDesenhado(QString nome, std::function<void(QPainter&)> desenho)
        : pNome(std::move(nome)), pDesenho(std::move(desenho)) {}

    void paint(QPainter* p, const QRect& r, QIcon::Mode modo, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        p->translate(r.topLeft());
        p->scale(r.width() / 32.0, r.height() / 32.0);
        if (modo == QIcon::Disabled) {
            p->setOpacity(0.4);
        }
        pDesenho(*p);
        p->restore();
    }
    QPixmap pixmap(const QSize& lado, QIcon::Mode modo, QIcon::State estado) override {
        QPixmap px(lado);
        px.fill(Qt::transparent);
        QPainter p(&px);
        paint(&p, QRect(QPoint(0, 0), lado), modo, estado);
        return px;
    }
    QIconEngine* clone() const override { return new TMotorDesenhado(*this); }
    QString key() const override { return QStringLiteral("kap-desenho"); }
    QString iconName() override { return pNome; }

  private:
    QString pNome;
    std::function<void(QPainter&)> pDesenho;
};

QIcon Desenho(const QString& nome, std::function<void(QPainter&)> desenho) {
    return QIcon(new TMotorDesenhado(nome, std::move(desenho)));
}

void Folha(QPainter& g, QColor cor) {
    QPainterPath f;
    f.moveTo(6, 2);
    f.lineTo(20, 2);
    f.lineTo(27, 9);
    f.lineTo(27, 30);
    f.lineTo(6, 30);
    f.closeSubpath();
    g.setPen(QPen(QColor(60, 60, 60), 1.2));
    g.setBrush(cor);
    g.drawPath(f);
    g.setBrush(QColor(220, 220, 220));
    g.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
}

void Circulo(QPainter& g, QColor cor, const QString& sinal) {
    g.setPen(QPen(cor.darker(150), 1.5));
    g.setBrush(cor);
    g.drawEllipse(QRectF(2, 2, 28, 28));
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(20);
    g.setFont(f);
    g.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, sinal);
}

}  // namespace

QIcon Zip() {
    return Desenho(QStringLiteral("zip"), [](QPainter& g) {
        Folha(g, QColor(255, 236, 150));
        // o zíper
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(90, 90, 90));
        for (int y = 4; y < 20; y += 4) {
            g.drawRect(QRectF(12, y, 3, 2));
            g.drawRect(QRectF(15, y + 2, 3, 2));
        }
        g.setBrush(QColor(40, 40, 160));
        g.drawRoundedRect(QRectF(8, 20, 17, 8), 2, 2);
        g.setPen(Qt::white);
        QFont f = g.font();
        f.setBold(true);
        f.setPixelSize(7);
        g.setFont(f);
        g.drawText(QRectF(8, 20, 17, 8), Qt::AlignCenter, "ZIP");
    });
}

QIcon Fita() {
    return Desenho(QStringLiteral("fita"), [](QPainter& g) {
        g.setPen(QPen(QColor(30, 30, 30), 1.2));
        g.setBrush(QColor(70, 70, 80));
        g.drawRoundedRect(QRectF(2, 6, 28, 20), 2, 2);
        g.setBrush(QColor(235, 235, 235));
        g.drawRect(QRectF(5, 9, 22, 8));
        g.setBrush(QColor(120, 80, 40));
        g.drawEllipse(QPointF(11, 13), 3, 3);
        g.drawEllipse(QPointF(21, 13), 3, 3);
        g.setPen(QPen(QColor(120, 80, 40), 1.5));
        g.drawLine(QPointF(11, 16), QPointF(21, 16));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(200, 160, 40));
        g.drawRect(QRectF(8, 20, 16, 4));
    });
}

QIcon Copia() {
    return Desenho(QStringLiteral("copia"), [](QPainter& g) {
        g.translate(-3, -1);
        Folha(g, QColor(230, 240, 255));
        g.translate(6, 2);
        g.scale(0.9, 0.9);
        Folha(g, QColor(200, 220, 255));
    });
}

QIcon FTP() {
    return Desenho(QStringLiteral("ftp"), [](QPainter& g) {
        g.setPen(QPen(QColor(20, 80, 140), 1.5));
        g.setBrush(QColor(120, 180, 240));
        g.drawEllipse(QRectF(3, 3, 26, 26));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(10, 3, 12, 26));
        g.drawLine(QPointF(3, 16), QPointF(29, 16));
        g.drawLine(QPointF(5, 9), QPointF(27, 9));
        g.drawLine(QPointF(5, 23), QPointF(27, 23));
    });
}

QIcon CD() {
    return Desenho(QStringLiteral("cd"), [](QPainter& g) {
        QRadialGradient brilho(QPointF(16, 16), 14);
        brilho.setColorAt(0, QColor(250, 250, 255));
        brilho.setColorAt(1, QColor(170, 190, 220));
        g.setPen(QPen(QColor(100, 100, 120), 1.2));
        g.setBrush(brilho);
        g.drawEllipse(QRectF(2, 2, 28, 28));
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(12, 12, 8, 8));
    });
}

QIcon Relogio(int quadro) {
    return Desenho(QStringLiteral("relogio-%1").arg(quadro % 8), [quadro](QPainter& g) {
        g.setPen(QPen(QColor(40, 40, 40), 1.5));
        g.setBrush(QColor(255, 255, 230));
        g.drawEllipse(QRectF(2, 2, 28, 28));
        for (int i = 0; i < 12; ++i) {
            double a = i * M_PI / 6;
            g.drawLine(QPointF(16 + 11 * std::sin(a), 16 - 11 * std::cos(a)),
                       QPointF(16 + 13 * std::sin(a), 16 - 13 * std::cos(a)));
        }
        double a = (quadro % 8) * M_PI / 4;
        g.setPen(QPen(QColor(180, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(16, 16), QPointF(16 + 10 * std::sin(a), 16 - 10 * std::cos(a)));
        g.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(16, 16), QPointF(16, 10));
    });
}

QIcon Exclamacao() {
    return Desenho(QStringLiteral("exclamacao"), [](QPainter& g) {
        QPainterPath t;
        t.moveTo(16, 2);
        t.lineTo(30, 29);
        t.lineTo(2, 29);
        t.closeSubpath();
        g.setPen(QPen(QColor(150, 110, 0), 1.5));
        g.setBrush(QColor(255, 210, 40));
        g.drawPath(t);
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::black);
        g.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.2, 1.2);
        g.drawEllipse(QRectF(14.5, 23, 3, 3));
    });
}

QIcon Pergunta() {
    return Desenho(QStringLiteral("pergunta"),
                   [](QPainter& g) { Circulo(g, QColor(40, 110, 200), "?"); });
}

QIcon Erro() {
    return Desenho(QStringLiteral("erro"),
                   [](QPainter& g) { Circulo(g, QColor(200, 40, 40), QString(QChar(0x00D7))); });
}

QIcon Informacao() {
    return Desenho(QStringLiteral("informacao"),
                   [](QPainter& g) { Circulo(g, QColor(40, 110, 200), "i"); });
}

QIcon Pasta(bool aberta) {
    return Desenho(
        aberta ? QStringLiteral("pasta-aberta") : QStringLiteral("pasta"), [aberta](QPainter& g) {
            g.setPen(QPen(QColor(150, 110, 20), 1.5));
            g.setBrush(QColor(240, 200, 90));
            g.drawRect(QRectF(2, 6, 12, 5));
            g.drawRect(QRectF(2, 9, 28, 19));
            if (aberta) {
                g.setBrush(QColor(255, 225, 130));
                g.drawPolygon(
                    QPolygonF({QPointF(6, 14), QPointF(31, 14), QPointF(27, 28), QPointF(2, 28)}));
            }
        });
}

QIcon Arquivo(const QString& extensao) {
    return Desenho(QStringLiteral("arquivo-") + extensao, [extensao](QPainter& g) {
        uint cor = qHash(extensao);
        Folha(g, QColor::fromHsv(static_cast<int>(cor % 360), 40, 255));
        QFont f = g.font();
        f.setPixelSize(9);
        f.setBold(true);
        g.setFont(f);
        g.setPen(QColor(30, 30, 30));
        g.drawText(QRectF(6, 14, 21, 12), Qt::AlignCenter, extensao.left(3));
    });
}

QPixmap Figura(const QIcon& icone, int lado, qreal densidade) {
    return icone.pixmap(QSize(lado, lado), densidade);
}

}  // namespace icones

TFigura::TFigura(QWidget* pai, int lado) : QWidget(pai), pLado(lado) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TFigura::DefineIcone(const QIcon& icone) {
    pIcone = icone;
    update();
}

QSize TFigura::sizeHint() const {
    return QSize(pLado, pLado);
}

void TFigura::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pIcone.paint(&p, QRect(QPoint(0, 0), QSize(pLado, pLado)), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
