#include "framework/library/Zip.h"

#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/library/Exception.h"
#include "framework/library/MessagePresenter.h"

namespace zol {
namespace {

// An entry that could not be extracted, with the kind of failure the message names.
struct EntryFailure {
    QString kind;
    QString message;
};

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

void writeEmptyArchive(const QString& zip)
{
    // libzip removes an archive left without entries; an empty one is 22 bytes of
    // end-of-directory record.
    QSaveFile file(zip);
    QByteArray record("PK\x05\x06", 4);
    record.append(18, '\0');
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() || !file.commit())
        throw Exception(QStringLiteral("Não foi possível criar o arquivo zip \"%1\": %2")
                            .arg(zip, file.errorString()));
}

QString safeTarget(const QString& pasta, const QString& entrada)
{
    QString nome = entrada;
    nome.replace(u'\\', u'/');
    const bool absoluto = nome.startsWith(u'/') || (nome.size() > 1 && nome.at(1) == u':');
    if (absoluto || nome.split(u'/').contains(QStringLiteral("..")))
        throw EntryFailure{QStringLiteral("EZipException"),
                           QStringLiteral("O nome \"%1\" sai da pasta de destino.").arg(entrada)};
    return QDir::cleanPath(QDir(pasta).filePath(nome));
}

void extractEntry(zip_t* arquivo, zip_uint64_t indice, const QString& destino)
{
    zip_file_t* entrada = zip_fopen_index(arquivo, indice, 0);
    if (!entrada)
        throw EntryFailure{QStringLiteral("EZipException"),
                           QString::fromUtf8(zip_strerror(arquivo))};
    struct Close {
        zip_file_t* file;
        ~Close() { zip_fclose(file); }
    } close{entrada};

    QDir().mkpath(QFileInfo(destino).absolutePath());
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw EntryFailure{
            QStringLiteral("EFCreateError"),
            QStringLiteral("Não foi possível criar \"%1\": %2").arg(destino, saida.errorString())};
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t lidos =
            zip_fread(entrada, bloco.data(), static_cast<zip_uint64_t>(bloco.size()));
        if (lidos < 0) {
            saida.cancelWriting();
            throw EntryFailure{QStringLiteral("EZipException"),
                               QString::fromUtf8(zip_file_strerror(entrada))};
        }
        if (lidos == 0)
            break;
        if (saida.write(bloco.constData(), lidos) != lidos) {
            saida.cancelWriting();
            throw EntryFailure{QStringLiteral("EInOutError"), saida.errorString()};
        }
    }
    if (!saida.commit())
        throw EntryFailure{
            QStringLiteral("EFCreateError"),
            QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, saida.errorString())};
    zip_stat_t info;
    if (zip_stat_index(arquivo, indice, 0, &info) == 0 && (info.valid & ZIP_STAT_MTIME)) {
        QFile gravado(destino);
        if (gravado.open(QIODevice::ReadWrite))
            gravado.setFileTime(QDateTime::fromSecsSinceEpoch(info.mtime),
                                QFileDevice::FileModificationTime);
    }
}

void showFailure(const EntryFailure& falha)
{
    messagePresenter().showSystemMessage(
        QCoreApplication::applicationName(),
        falha.kind + QStringLiteral(" error raised, with message : ") + falha.message);
}

}  // namespace

bool CompactarArquivos(const QStringList& arquivos, const QString& zip)
{
    QStringList existentes;
    QSet<QString> nomes;
    for (const QString& caminho : arquivos) {
        const QFileInfo info(caminho);
        if (!info.isFile())
            continue;
        if (nomes.contains(info.fileName()))
            throw Exception(QStringLiteral("O arquivo \"%1\" aparece duas vezes no zip \"%2\".")
                                .arg(info.fileName(), zip));
        nomes.insert(info.fileName());
        existentes << caminho;
    }
    if (existentes.isEmpty()) {
        writeEmptyArchive(zip);
        return true;
    }

    int codigo = 0;
    zip_t* arquivo =
        zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!arquivo)
        throw Exception(QStringLiteral("Não foi possível criar o arquivo zip \"%1\": %2")
                            .arg(zip, zipErrorText(codigo)));
    const auto falhar = [&](const QString& motivo) {
        const QString texto =
            QStringLiteral("Não foi possível criar o arquivo zip \"%1\": %2").arg(zip, motivo);
        zip_discard(arquivo);
        throw Exception(texto);
    };
    for (const QString& caminho : existentes) {
        zip_source_t* origem =
            zip_source_file(arquivo, QFile::encodeName(caminho).constData(), 0, -1);
        if (!origem)
            falhar(QString::fromUtf8(zip_strerror(arquivo)));
        const QByteArray nome = QFileInfo(caminho).fileName().toUtf8();
        const zip_int64_t indice =
            zip_file_add(arquivo, nome.constData(), origem, ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            zip_source_free(origem);
            falhar(QString::fromUtf8(zip_strerror(arquivo)));
        }
        zip_set_file_compression(arquivo, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(arquivo) != 0)
        falhar(QString::fromUtf8(zip_strerror(arquivo)));
    return true;
}

bool CompactarArquivo(const QString& arquivo, const QString& zip)
{
    return CompactarArquivos({arquivo}, zip);
}

bool DescompactarArquivo(const QString& zip, const QString& pasta, bool renomear,
                         const QString& novoNome)
{
    int codigo = 0;
    zip_t* arquivo = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo);
    if (!arquivo)
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo zip \"%1\": %2")
                            .arg(zip, zipErrorText(codigo)));
    struct Close {
        zip_t* archive;
        ~Close() { zip_discard(archive); }
    } close{arquivo};

    const QString nomeZip = QFileInfo(zip).fileName();
    const QString base = nomeZip.size() >= 4 ? nomeZip.chopped(4) : QString();
    QString novo = novoNome;
    if (novo.trimmed().isEmpty()) {
        const qsizetype traco = base.indexOf(u'-');
        novo = traco < 0 ? base : base.mid(traco + 1);
    }

    bool resultado = true;
    QSet<QString> gravados;  // files this extraction wrote, so no entry replaces another
    const zip_int64_t total = zip_get_num_entries(arquivo, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = static_cast<zip_uint64_t>(i);
        try {
            const char* nomeBruto = zip_get_name(arquivo, indice, ZIP_FL_ENC_GUESS);
            if (!nomeBruto)
                throw EntryFailure{QStringLiteral("EZipException"),
                                   QString::fromUtf8(zip_strerror(arquivo))};
            const QString nome = QString::fromUtf8(nomeBruto);
            if (nome == nomeZip)
                continue;
            const QString destino = safeTarget(pasta, nome);
            if (nome.endsWith(u'/') || nome.endsWith(u'\\')) {
                QDir().mkpath(destino);
                continue;
            }
            if (gravados.contains(destino))
                throw EntryFailure{
                    QStringLiteral("EFCreateError"),
                    QStringLiteral("\"%1\" já foi extraído deste zip.").arg(destino)};
            extractEntry(arquivo, indice, destino);
            gravados.insert(destino);

            if (renomear && nome != base) {
                if (novo.contains(u'/') || novo.contains(u'\\') || novo == u".." || novo == u".")
                    throw EntryFailure{
                        QStringLiteral("EZipException"),
                        QStringLiteral("Nome inválido para o arquivo extraído: \"%1\".").arg(novo)};
                const QString renomeado = QDir::cleanPath(QDir(pasta).filePath(novo));
                if (renomeado == destino)
                    continue;
                if (gravados.contains(renomeado))
                    throw EntryFailure{
                        QStringLiteral("EInOutError"),
                        QStringLiteral("\"%1\" já foi extraído deste zip; \"%2\" mantém seu nome.")
                            .arg(renomeado, destino)};
                if (std::rename(QFile::encodeName(destino).constData(),
                                QFile::encodeName(renomeado).constData()) != 0)
                    throw EntryFailure{
                        QStringLiteral("EInOutError"),
                        QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3")
                            .arg(destino, renomeado, QString::fromLocal8Bit(std::strerror(errno)))};
                gravados.remove(destino);
                gravados.insert(renomeado);
            }
        } catch (const EntryFailure& falha) {
            showFailure(falha);
            resultado = false;
        } catch (const std::exception& erro) {
            showFailure({QStringLiteral("Exception"), QString::fromLocal8Bit(erro.what())});
            resultado = false;
        }
    }
    return resultado;
}

}  // namespace zol
