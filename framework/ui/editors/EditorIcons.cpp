#include "framework/ui/editors/EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zol {
namespace {

constexpr int kLado = 20;
const QColor kTinta(40, 40, 40);

void glifo(QPainter& p, const QString& texto, int pixels, bool negrito = false,
           bool italico = false, bool sublinhado = false)
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(pixels);
    fonte.setBold(negrito);
    fonte.setItalic(italico);
    fonte.setUnderline(sublinhado);
    p.setFont(fonte);
    p.setPen(kTinta);
    p.drawText(QRect(0, 0, kLado, kLado), Qt::AlignCenter, texto);
}

// Four lines of text laid out as a paragraph of that alignment.
void paragrafo(QPainter& p, Qt::Alignment alinhamento)
{
    p.setPen(QPen(kTinta, 2));
    const int larguras[] = {16, 10, 16, 12};
    for (int i = 0; i < 4; ++i) {
        int largura = alinhamento == Qt::AlignJustify ? 16 : larguras[i];
        int x = 2;
        if (alinhamento == Qt::AlignCenter)
            x = (kLado - largura) / 2;
        else if (alinhamento == Qt::AlignRight)
            x = kLado - 2 - largura;
        const int y = 4 + i * 4;
        p.drawLine(x, y, x + largura, y);
    }
}

// Three list items: a marker and a line each.
void lista(QPainter& p, bool numerada)
{
    for (int i = 0; i < 3; ++i) {
        const int y = 4 + i * 6;
        if (numerada) {
            QFont fonte(QStringLiteral("DejaVu Sans"));
            fonte.setPixelSize(7);
            p.setFont(fonte);
            p.setPen(kTinta);
            p.drawText(QRect(0, y - 4, 7, 8), Qt::AlignCenter, QString::number(i + 1));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(kTinta);
            p.drawEllipse(QPoint(3, y), 2, 2);
        }
        p.setPen(QPen(kTinta, 2));
        p.drawLine(8, y, 18, y);
    }
}

void recuo(QPainter& p, bool aumenta)
{
    p.setPen(QPen(kTinta, 2));
    for (int i = 0; i < 4; ++i) {
        const int y = 3 + i * 5;
        p.drawLine(i == 0 || i == 3 ? 2 : 10, y, 18, y);
    }
    QPainterPath seta;
    if (aumenta) {
        seta.moveTo(2, 6);
        seta.lineTo(7, 10.5);
        seta.lineTo(2, 15);
    } else {
        seta.moveTo(7, 6);
        seta.lineTo(2, 10.5);
        seta.lineTo(7, 15);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawPath(seta);
}

void copiar(QPainter& p)
{
    p.setPen(QPen(kTinta, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 10, 12));
    p.drawRect(QRectF(7.5, 5.5, 10, 12));
}

void colar(QPainter& p)
{
    p.setPen(QPen(kTinta, 1.2));
    p.setBrush(QColor(205, 170, 110));
    p.drawRoundedRect(QRectF(3.5, 3.5, 13, 15), 1.5, 1.5);
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(7, 1.5, 6, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 7.5, 7, 9));
}

void linhaHorizontal(QPainter& p)
{
    p.setPen(QPen(kTinta, 1));
    p.drawLine(4, 4, 16, 4);
    p.drawLine(4, 16, 16, 16);
    p.setPen(QPen(kTinta, 3));
    p.drawLine(1, 10, 19, 10);
}

void imagem(QPainter& p)
{
    p.setPen(QPen(kTinta, 1.2));
    p.setBrush(QColor(200, 225, 250));
    p.drawRect(QRectF(1.5, 3.5, 17, 13));
    QPainterPath montanha;
    montanha.moveTo(2, 16);
    montanha.lineTo(8, 8);
    montanha.lineTo(12, 13);
    montanha.lineTo(14, 11);
    montanha.lineTo(18, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 140, 60));
    p.drawPath(montanha);
    p.setBrush(QColor(240, 190, 40));
    p.drawEllipse(QPointF(14, 7), 1.8, 1.8);
}

void corFundo(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 60));
    p.drawRect(QRect(1, 2, 18, 13));
    glifo(p, QStringLiteral("ab"), 10);
}

void corTexto(QPainter& p)
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(14);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(kTinta);
    p.drawText(QRect(0, 0, kLado, 16), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawRect(QRect(2, 16, 16, 3));
}

}  // namespace

QIcon editorIcon(EditorIcon icone)
{
    QPixmap desenho(kLado, kLado);
    desenho.fill(Qt::transparent);
    QPainter p(&desenho);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icone) {
        case EditorIcon::Cut:
            glifo(p, QStringLiteral("\u2702"), 17);
            break;
        case EditorIcon::Copy:
            copiar(p);
            break;
        case EditorIcon::Paste:
            colar(p);
            break;
        case EditorIcon::Undo:
            glifo(p, QStringLiteral("\u21b6"), 18);
            break;
        case EditorIcon::Redo:
            glifo(p, QStringLiteral("\u21b7"), 18);
            break;
        case EditorIcon::Bold:
            glifo(p, QStringLiteral("N"), 15, true);
            break;
        case EditorIcon::Italic:
            glifo(p, QStringLiteral("I"), 15, false, true);
            break;
        case EditorIcon::Underline:
            glifo(p, QStringLiteral("S"), 15, false, false, true);
            break;
        case EditorIcon::Numbering:
            lista(p, true);
            break;
        case EditorIcon::Bullets:
            lista(p, false);
            break;
        case EditorIcon::DecreaseIndent:
            recuo(p, false);
            break;
        case EditorIcon::IncreaseIndent:
            recuo(p, true);
            break;
        case EditorIcon::AlignLeft:
            paragrafo(p, Qt::AlignLeft);
            break;
        case EditorIcon::AlignCenter:
            paragrafo(p, Qt::AlignCenter);
            break;
        case EditorIcon::AlignRight:
            paragrafo(p, Qt::AlignRight);
            break;
        case EditorIcon::AlignJustify:
            paragrafo(p, Qt::AlignJustify);
            break;
        case EditorIcon::HorizontalLine:
            linhaHorizontal(p);
            break;
        case EditorIcon::Picture:
            imagem(p);
            break;
        case EditorIcon::BackColor:
            corFundo(p);
            break;
        case EditorIcon::TextColor:
            corTexto(p);
            break;
        case EditorIcon::Add:
            glifo(p, QStringLiteral("+"), 18, true);
            break;
        case EditorIcon::Remove:
            glifo(p, QStringLiteral("\u2212"), 18, true);
            break;
    }
    p.end();
    return QIcon(desenho);
}

}  // namespace zol
