#include "framework/data/table/DebugTrace.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/dataset/Params.h"

namespace zol {

QString ArquivoDepuracao()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zol/depura.txt"));
}

void GravaDepuracao(const QString& sql, const platform::Params& parametros)
{
    const QString caminho = ArquivoDepuracao();
    if (!QFile::exists(caminho))
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::Append | QIODevice::Text))
        return;  // a trace that cannot be written costs nothing but the trace
    QString texto = QStringLiteral("\n") + sql + QLatin1Char('\n');
    for (const platform::Param& p : parametros)
        texto += p.name() + QLatin1Char('=') + p.asString() + QLatin1Char('\n');
    arquivo.write(texto.toUtf8());
}

}  // namespace zol
