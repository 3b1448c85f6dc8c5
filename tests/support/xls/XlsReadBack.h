#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

// A workbook as libfreexl reads it. Each cell is a short text that says its kind and value:
// "t:Caio" a text, "n:1234.56" a number, "d:1990-02-01" a date, "d:1990-02-01 10:20:30" a
// date and time, "h:10:20:30" a time, "" nothing; a row ends at its last filled cell.
struct FreexlWorkbook {
    int error = 0;  // freexl's code when the file could not be read; 0 when it was
    struct Sheet {
        QString name;
        std::vector<QStringList> rows;
    };
    std::vector<Sheet> sheets;
    unsigned biffVersion = 0;
    unsigned codePage = 0;
};
FreexlWorkbook readWithFreexl(const QString& path);

// The same file as python3-xlrd reads it, formatting included:
// {"sheets": [{"name", "rows": [[{"type": "text"|"number"|"date"|"empty", "value",
// "bold", "format"}]], "widths": {"0": 256ths of a character}}]}, or {"error": why}.
QJsonObject readWithXlrd(const QString& path);

// The SHA-256 (hex) of each named stream of a compound file as xlrd's reader of compound
// files finds it, null when it finds none; {"error": why} when the file cannot be read.
QJsonObject compoundStreamsWithXlrd(const QString& path, const QStringList& names);

}  // namespace testsupport
