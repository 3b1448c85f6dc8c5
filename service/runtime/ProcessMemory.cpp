#include "service/runtime/ProcessMemory.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <stdexcept>

namespace vardeck {

qint64 residentSetSize()
{
    // "size resident shared ...", in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    const QList<QByteArray> fields = statm.open(QIODevice::ReadOnly)
                                         ? statm.readAll().simplified().split(' ')
                                         : QList<QByteArray>();
    bool ok = false;
    const qint64 pages = fields.size() >= 2 ? fields[1].toLongLong(&ok) : 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pages <= 0 || pageSize <= 0)
        throw std::runtime_error(
            "Não foi possível ler o uso de memória do processo (/proc/self/statm)");
    return pages * pageSize;
}

}  // namespace vardeck
