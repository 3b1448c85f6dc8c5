/*
 * Writes the RTF bytes to a temporary folder, runs the unrtf program there and gathers its HTML
 * output and picture files into one reading. An early return leaves `ran` false and says why in
 * `error`.
 */
#include "tests/support/rtf/UnrtfReadBack.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace testsupport {

UnrtfReading readWithUnrtf(const QByteArray& rtf)
{
    UnrtfReading reading;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("document.rtf")));
    // Tested in this order, so nothing is written unless the folder exists and the file opened; a
    // short write counts as failure too.
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        reading.error = QStringLiteral("cannot write the document");
        return reading;
    }
    // Closing flushes Qt's buffer, so the other process finds the whole document on disk.
    file.close();
    QProcess unrtf;
    unrtf.setWorkingDirectory(folder.path());
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), file.fileName()});
    if (!unrtf.waitForFinished(30000) || unrtf.exitStatus() != QProcess::NormalExit) {
        reading.error = QStringLiteral("unrtf did not run: ") + unrtf.errorString();
        return reading;
    }
    reading.ran = true;
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    if (body >= 0)
        html = html.mid(body + 6);
    html.remove(QStringLiteral("</body>")).remove(QStringLiteral("</html>"));
    html.remove(QRegularExpression(QStringLiteral("</?font[^>]*>")));
    html.remove(QRegularExpression(QStringLiteral("<!--[^>]*-->")));
    reading.html = html;
    reading.text = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
    const QStringList pictures =
        QDir(folder.path()).entryList({QStringLiteral("pict*")}, QDir::Files, QDir::Name);
    // The bytes are copied out here because the folder is deleted with its contents when `folder`
    // goes out of scope.
    for (const QString& name : pictures) {
        QFile picture(folder.filePath(name));
        if (picture.open(QIODevice::ReadOnly))
            reading.pictures << picture.readAll();
    }
    return reading;
}

}  // namespace testsupport
