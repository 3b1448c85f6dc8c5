#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <utility>

#include "framework/ui/dialogs/StandardDialogs.h"

namespace testsupport {

// Answers the standard choosers in the user's place, in the order queued (a chooser with
// nothing queued is cancelled), and records what was asked. Installed for its lifetime.
class RecordingStandardDialogs final : public zol::StandardDialogs {
public:
    RecordingStandardDialogs() : m_installed(zol::standardDialogsHook().install(this)) {}

    void chooseFile(const QString& path) { m_arquivos.push_back(path); }
    void chooseColor(std::optional<QColor> color) { m_cores.push_back(color); }
    // The next save chooser answers with this path and filter (0: the one proposed).
    void chooseSaveFile(const QString& path, int filterIndex = 0)
    {
        m_salvar.push_back({path, filterIndex});
    }

    QString openFileName(QWidget*, const QString& caption, const QString& filter) override
    {
        fileCaptions << caption;
        fileFilters << filter;
        if (m_arquivos.empty())
            return {};
        const QString arquivo = m_arquivos.front();
        m_arquivos.pop_front();
        return arquivo;
    }
    QString saveFileName(QWidget*, zol::SaveFileRequest& request) override
    {
        saveRequests << request;
        if (m_salvar.empty())
            return {};
        const auto [arquivo, filtro] = m_salvar.front();
        m_salvar.pop_front();
        if (filtro > 0)
            request.filterIndex = filtro;
        return arquivo;
    }
    std::optional<QColor> color(QWidget*, const QColor& initial) override
    {
        initialColors << initial;
        if (m_cores.empty())
            return std::nullopt;
        const std::optional<QColor> cor = m_cores.front();
        m_cores.pop_front();
        return cor;
    }

    QStringList fileCaptions;
    QStringList fileFilters;
    QList<QColor> initialColors;
    QList<zol::SaveFileRequest> saveRequests;

private:
    platform::Hook<zol::StandardDialogs*>::Installation m_installed;
    std::deque<QString> m_arquivos;
    std::deque<std::optional<QColor>> m_cores;
    std::deque<std::pair<QString, int>> m_salvar;
};

}  // namespace testsupport
