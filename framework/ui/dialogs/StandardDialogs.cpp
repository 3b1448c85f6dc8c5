#include "framework/ui/dialogs/StandardDialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace zol {
namespace {

StandardDialogs* instalados = nullptr;

}  // namespace

QString StandardDialogs::openFileName(QWidget* parent, const QString& caption,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

std::optional<QColor> StandardDialogs::color(QWidget* parent, const QColor& initial)
{
    const QColor escolhida = QColorDialog::getColor(initial, parent);
    if (!escolhida.isValid())
        return std::nullopt;
    return escolhida;
}

StandardDialogs& standardDialogs()
{
    static StandardDialogs reais;
    return instalados ? *instalados : reais;
}

StandardDialogs* setStandardDialogs(StandardDialogs* replacement)
{
    StandardDialogs* anterior = instalados;
    instalados = replacement;
    return anterior;
}

}  // namespace zol
