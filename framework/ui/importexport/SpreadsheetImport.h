#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/ui/importexport/ImportRows.h"

namespace platform {
class DataSet;
}

namespace zol {

// The rows of one sheet of an Excel workbook (.xlsx): texts as text, numbers as doubles,
// booleans as booleans, empty cells as invalid values; a row holds every column up to its
// last filled cell. The first sheet when `planilha` is blank. Raises zol::Exception for a
// file that cannot be read or a sheet that does not exist.
QList<QVariantList> LePlanilhaXlsx(const QString& arquivo, const QString& planilha = QString());
// The same of an Excel 97-2003 workbook (.xls), with dates as QDate, dates with a time as
// QDateTime and times as QTime. Raises zol::Exception also for a damaged file and for a
// workbook protected by a password.
QList<QVariantList> LePlanilhaXls(const QString& arquivo, const QString& planilha = QString());
// Either kind, told apart by the file's first bytes.
QList<QVariantList> LePlanilha(const QString& arquivo, const QString& planilha = QString());

// Imports a spreadsheet into a dataset without asking anything: FileName, the sheet, the
// rows to skip at the top, and the map of fields to columns ("NOME=B"; "CODIGO=1" also
// reads column A). Without a map, the first row after the skipped ones names the fields
// and the rows under it are imported.
class SpreadsheetImport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString SheetName MEMBER SheetName)
    Q_PROPERTY(int SkipFirstRows MEMBER SkipFirstRows)
    Q_PROPERTY(QStringList Map MEMBER Map)
public:
    explicit SpreadsheetImport(QObject* owner = nullptr) : QObject(owner) {}

    platform::DataSet* DataSet = nullptr;
    QString FileName;
    QString SheetName;
    int SkipFirstRows = 0;
    QStringList Map;

    // Raises zol::Exception when there is no dataset or the file cannot be read; rows the
    // dataset refuses are in the result.
    Q_INVOKABLE virtual void Execute();
    const ResultadoImportacao& Resultado() const { return m_resultado; }
    Q_INVOKABLE int ImportedRecs() const { return m_resultado.Importados; }
    Q_INVOKABLE QStringList Errors() const { return m_resultado.Erros; }

protected:
    ResultadoImportacao m_resultado;
};

}  // namespace zol
