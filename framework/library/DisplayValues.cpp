#include "framework/library/DisplayValues.h"

#include <array>

namespace zol {
namespace {

struct CorFixa {
    const char16_t* nome;
    TColor cor;
};

constexpr std::array<CorFixa, 9> kCores = {{
    {u"Branco", 0xFFFFFF},
    {u"Azul", 0xFF0000},
    {u"Vermelho", 0x0000FF},
    {u"Rosa", 0x800080},
    {u"Verde", 0x008000},
    {u"Ciano", 0xFFFF00},
    {u"Amarelo", 0x00FFFF},
    {u"Preto", 0x000000},
    {u"Cinza escuro", 0xC0C0C0},
}};

const CorFixa* corFixa(int cor)
{
    if (cor == -2)
        cor = 0;
    return (cor >= 0 && cor < static_cast<int>(kCores.size())) ? &kCores[static_cast<size_t>(cor)]
                                                               : nullptr;
}

}  // namespace

QString CorPreactor(int cor)
{
    const CorFixa* fixa = corFixa(cor);
    return fixa ? QString::fromUtf16(fixa->nome) : QString();
}

TColor CorPreactorColor(int cor)
{
    const CorFixa* fixa = corFixa(cor);
    return fixa ? fixa->cor : kCores[0].cor;
}

TBrushStyle RetornaEstiloBrush(int estilo)
{
    static constexpr std::array<TBrushStyle, 7> estilos = {
        bsSolid, bsBDiagonal, bsFDiagonal, bsCross, bsDiagCross, bsHorizontal, bsVertical};
    return (estilo >= 0 && estilo < static_cast<int>(estilos.size()))
               ? estilos[static_cast<size_t>(estilo)]
               : bsSolid;
}

Qt::BrushStyle toQtBrushStyle(TBrushStyle estilo)
{
    switch (estilo) {
        case bsSolid:
            return Qt::SolidPattern;
        case bsClear:
            return Qt::NoBrush;
        case bsHorizontal:
            return Qt::HorPattern;
        case bsVertical:
            return Qt::VerPattern;
        case bsFDiagonal:
            return Qt::FDiagPattern;
        case bsBDiagonal:
            return Qt::BDiagPattern;
        case bsCross:
            return Qt::CrossPattern;
        case bsDiagCross:
            return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QVariant StrToImageFitMode(const QString& texto)
{
    static const QStringList modos = {QStringLiteral("ifmNormal"), QStringLiteral("ifmStretch"),
                                      QStringLiteral("ifmProportionalStretch"),
                                      QStringLiteral("ifmFit"), QStringLiteral("ifmFill")};
    const qsizetype indice = modos.indexOf(texto);
    return indice < 0 ? QVariant() : QVariant(static_cast<int>(indice));
}

}  // namespace zol
