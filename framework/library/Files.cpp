#include "framework/library/Files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Md5.h"

namespace zol {
namespace {

std::optional<QFileInfo> firstMatch(const QString& caminho, QDir::Filters tipos)
{
    if (caminho.isEmpty())
        return std::nullopt;
    const QFileInfo alvo(caminho);
    const QString nome = alvo.fileName();
    if (!nome.contains(u'*') && !nome.contains(u'?')) {
        if (!alvo.exists())
            return std::nullopt;
        const bool pasta = alvo.isDir();
        if ((pasta && !(tipos & QDir::Dirs)) || (!pasta && !(tipos & QDir::Files)))
            return std::nullopt;
        return alvo;
    }
    const QFileInfoList achados =
        QDir(alvo.path()).entryInfoList({nome}, tipos | QDir::NoDotAndDotDot, QDir::Name);
    if (achados.isEmpty())
        return std::nullopt;
    return achados.constFirst();
}

QString comSeparador(const QString& pasta)
{
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

QString placeholder()
{
    MsgInfo(QStringLiteral("implementar pegaSysDir"), 396, 860);
    return {};
}

}  // namespace

QString GetWindowsDir()
{
    return {};
}

QString GetTempDir()
{
    return comSeparador(QDir::tempPath());
}

QString GetWindowsTemp()
{
    const QString longo = QFileInfo(QDir::tempPath()).canonicalFilePath();
    return longo.isEmpty() ? QString() : comSeparador(longo);
}

QString PegaSysDir()
{
    return placeholder();
}

QString GetSystem32Dir()
{
    return placeholder();
}

QString DirectoryTime(const QString& caminho)
{
    const auto pasta = firstMatch(caminho, QDir::Dirs);
    if (!pasta)
        return {};
    return platform::formatDateTime(platform::formatSettings().longTimeFormat,
                                    platform::fromQDateTime(pasta->lastModified()));
}

qint64 TamanhoArquivo(const QString& caminho)
{
    const auto entrada = firstMatch(caminho, QDir::AllEntries | QDir::Hidden | QDir::System);
    return entrada ? entrada->size() : 0;
}

int Attrib(const QString& arquivo, int atributos)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    struct stat info {};
    if (::stat(caminho.constData(), &info) != 0)
        return errno;
    mode_t modo = info.st_mode & 07777;
    if (atributos & faReadOnly)
        modo &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        modo |= S_IWUSR;
    return ::chmod(caminho.constData(), modo) == 0 ? 0 : errno;
}

QString md5Arquivo(const QString& arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                            .arg(arquivo, file.errorString()));
    platform::Md5Context context;
    platform::md5Init(context);
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = file.read(bloco.data(), bloco.size());
        if (lidos < 0)
            throw Exception(QStringLiteral("Erro ao ler o arquivo \"%1\". %2")
                                .arg(arquivo, file.errorString()));
        if (lidos == 0)
            break;
        platform::md5Update(context, bloco.constData(), size_t(lidos));
    }
    platform::Md5Digest digest;
    platform::md5Final(context, digest);
    return platform::md5Hex(digest);
}

QString md5Texto(const QString& texto)
{
    return platform::md5Hex(platform::md5(texto.toUtf8())).toUpper();
}

}  // namespace zol
