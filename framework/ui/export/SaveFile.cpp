/*
 * Writes through QSaveFile, which replaces the target only on commit, so a failed step keeps the
 * old file.
 */
#include <QSaveFile>

#include "framework/ui/export/TableWriters.h"

namespace zol {

QString saveFile(const QString& file, const QByteArray& content)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        return f.errorString();
    return {};
}

}  // namespace zol
