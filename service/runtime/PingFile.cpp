#include "service/runtime/PingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "service/runtime/RegisterLog.h"

namespace vardeck {

QString pingFilePath(const QString& logFolder)
{
    return QDir(logFolder).filePath(platform::formatDateTime("yyyymmdd", platform::now()) +
                                    QStringLiteral("RouterPING.txt"));
}

void appendPingLine(const QString& logFolder, const QString& line)
{
    if (!QFileInfo(logFolder).isDir() && !QDir().mkpath(logFolder))
        throw ERegisterLog(QStringLiteral("Não foi possível criar a pasta de log \"%1\"")
                               .arg(logFolder)
                               .toStdString());
    // Appending gives the file the same lines as reading it whole, adding the line and
    // saving it again, without rewriting the day's lines every time.
    QFile file(pingFilePath(logFolder));
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw ERegisterLog(QStringLiteral("Erro ao gravar o arquivo de ping \"%1\": %2")
                               .arg(file.fileName(), file.errorString())
                               .toStdString());
}

}  // namespace vardeck
