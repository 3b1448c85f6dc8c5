#include "framework/data/AliasFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "framework/library/Exception.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

const QString kNomeArquivo = QStringLiteral("ZOL.ini");

// The file of that name in the folder, the exact spelling first, else one whose name
// differs only in letter case; empty when there is none.
QString arquivoNaPasta(const QString& pasta)
{
    const QDir dir(pasta);
    const QString exato = dir.filePath(kNomeArquivo);
    if (QFileInfo(exato).isFile())
        return exato;
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden))
        if (nome.compare(kNomeArquivo, Qt::CaseInsensitive) == 0)
            return dir.filePath(nome);
    return {};
}

}  // namespace

platform::Hook<QString>& systemConfigFolderHook()
{
    static platform::Hook<QString> hook(QStringLiteral("/etc/zol"));
    return hook;
}

QString systemConfigFolder()
{
    return systemConfigFolderHook().get();
}

QString LocalizaArquivoAlias()
{
    const QString exe = QDir::cleanPath(platform::executableFolder());
    QString achado = arquivoNaPasta(exe);
    if (achado.isEmpty()) {
        const QString pai = QFileInfo(exe).path();
        if (pai != exe)
            achado = arquivoNaPasta(pai);
    }
    if (achado.isEmpty()) {
        const QString sistema = systemConfigFolder();
        achado = arquivoNaPasta(sistema);
        if (achado.isEmpty()) {
            const QString qep = QDir(sistema).filePath(QStringLiteral("QEP"));
            achado = arquivoNaPasta(qep);
            if (achado.isEmpty())
                throw Exception(QStringLiteral("Nao encontrou o arquivo") +
                                QDir(qep).filePath(kNomeArquivo));
        }
    }
    return QDir::cleanPath(achado);
}

void tornaArquivoPrivado(const QString& arquivo)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // An existing file keeps its content; the writer that replaces it keeps these bits.
    if (::chmod(caminho.constData(), S_IRUSR | S_IWUSR) != 0)
        throw Exception(
            QStringLiteral("Não foi possível restringir o acesso ao arquivo \"%1\" ao seu dono: %2")
                .arg(arquivo, QString::fromLocal8Bit(strerror(errno))));
}

}  // namespace zol
