#include "bench/network/ProcessStats.h"

#include <QDir>
#include <QFile>

namespace netbench {

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    // Files of /proc report size 0: read until the end instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

qint64 processCpuNs(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    qint64 total = 0;
    for (const QString& thread : threads) {
        // "time on the CPU in ns" "time waiting" "time slices"
        const QByteArray line = readProcFile(tasks + '/' + thread + QStringLiteral("/schedstat"));
        total += line.left(line.indexOf(' ')).toLongLong();
    }
    return total;
}

qint64 processRssBytes(qint64 pid)
{
    const QByteArray status = readProcFile(QStringLiteral("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("VmRSS:");
    if (at < 0)
        return -1;
    const qsizetype end = status.indexOf('\n', at);
    const QByteArray value = status.mid(at + 6, end - at - 6).trimmed();  // "1234 kB"
    return value.left(value.indexOf(' ')).toLongLong() * 1024;
}

}  // namespace netbench
