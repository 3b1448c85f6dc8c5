#include "framework/data/schema/TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/data/Registro.h"
#include "framework/data/table/TTB.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// "B" in place of the first letter, at most 20 letters after it.
QString nomeDeCopia(const QString& nome)
{
    return QLatin1Char('B') + nome.mid(1, 20);
}

// The last backup gives way only to a new one: a file that is missing or cannot be copied
// leaves it as it was.
void copia(const QString& origem, const QString& destino)
{
    if (!QFile::exists(origem))
        return;
    const QString nova = destino + QStringLiteral(".novo");
    QFile::remove(nova);
    if (!QFile::copy(origem, nova)) {
        QFile::remove(nova);
        return;
    }
    QFile::remove(destino);
    QFile::rename(nova, destino);
}

}  // namespace

void AchaPathAlias(TTB& tabela)
{
    // The program's name without its extension: on Linux it has none to cut.
    const QString programa =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
    QString pasta = TRegistro().Ler(QStringLiteral("ZOL"), programa, QStringLiteral("RELATORIO"));
    if (pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    tabela.XPathAlias = pasta;
}

void CriaBackupTabela(TTB& tabela)
{
    AchaPathAlias(tabela);
    // Without the setting there is no folder: never the current one.
    if (tabela.XPathAlias.isEmpty())
        return;
    const QDir pasta(tabela.XPathAlias);
    pasta.mkpath(QStringLiteral("BACKUP"));
    const QDir backup(pasta.filePath(QStringLiteral("BACKUP")));
    const QString nome = tabela.TableName();
    copia(pasta.filePath(nome), backup.filePath(nomeDeCopia(nome)));
    const QString memo = nome.left(nome.size() - 3).toUpper() + QStringLiteral(".MB");
    copia(pasta.filePath(memo), backup.filePath(nomeDeCopia(memo)));

    TTB XTBUserCFG(QStringLiteral("XTBUserCFG"));
    XTBUserCFG.setConnection(tabela.Connection());
    XTBUserCFG.DataBaseName = QStringLiteral("sistema");
    XTBUserCFG.setTableName(QStringLiteral("CUSERCFG"));
    XTBUserCFG._TabelaVaziaPrimeiraExecucao = false;
    XTBUserCFG.open();
    if (XTBUserCFG.isEmpty())
        return;
    XTBUserCFG.edit();
    XTBUserCFG.fieldByName(QStringLiteral("Dados")).setAsString(QStringLiteral("-1"));
    XTBUserCFG.post();
    XTBUserCFG.RefreshTB();
}

void ApagaArquivos(TTB& tabela, const QString& Masc)
{
    // A mask names files of the folder, never another folder.
    if (tabela.XPathAlias.isEmpty() || Masc.contains(QLatin1Char('/')) ||
        Masc.contains(QLatin1Char('\\')))
        return;
    const QDir pasta(tabela.XPathAlias);
    for (const QString& arquivo : pasta.entryList({Masc}, QDir::Files))
        QFile::remove(pasta.filePath(arquivo));
}

bool verificatmp(TTB& tabela)
{
    AchaPathAlias(tabela);
    return !tabela.XPathAlias.isEmpty() &&
           QFile::exists(QDir(tabela.XPathAlias).filePath(QStringLiteral("atual.tmp")));
}

}  // namespace zol
