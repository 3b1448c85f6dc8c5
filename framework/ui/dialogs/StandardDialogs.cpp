#include "framework/ui/dialogs/StandardDialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace zol {

QString StandardDialogs::openFileName(QWidget* parent, const QString& caption,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString StandardDialogs::saveFileName(QWidget* parent, SaveFileRequest& request)
{
    QFileDialog dialogo(parent, request.caption, request.folder);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
        dialogo.selectNameFilter(request.filters.at(request.filterIndex - 1));
    dialogo.setDefaultSuffix(request.defaultSuffix);
    dialogo.selectFile(request.fileName);
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialogo.setSizeGripEnabled(true);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    request.filterIndex = int(request.filters.indexOf(dialogo.selectedNameFilter())) + 1;
    return dialogo.selectedFiles().first();
}

std::optional<QColor> StandardDialogs::color(QWidget* parent, const QColor& initial)
{
    const QColor escolhida = QColorDialog::getColor(initial, parent);
    if (!escolhida.isValid())
        return std::nullopt;
    return escolhida;
}

platform::Hook<StandardDialogs*>& standardDialogsHook()
{
    static StandardDialogs reais;
    static platform::Hook<StandardDialogs*> hook(&reais);
    return hook;
}

StandardDialogs& standardDialogs()
{
    return *standardDialogsHook().get();
}

}  // namespace zol
