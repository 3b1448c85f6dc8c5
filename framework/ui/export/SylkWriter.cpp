/*
 * Writes one table as SYLK, a line per cell with its row and column counted from 1. The title
 * takes row 1, the column captions row 2 and the records follow from row 3. Group rows, spanning
 * captions and the footer are left out.
 */
#include "framework/ui/export/TableWriters.h"
#include "framework/ui/export/Writers_p.h"

namespace zol {

QByteArray toSylk(const TableSnapshot& t, const QString& title)
{
    // One record per cell: numbers bare, texts quoted with their semicolons doubled.
    QString s = QStringLiteral("ID;PWXL;N;E\r\n");
    const auto cell = [&s](int row, int column, QString text, const QVariant& number) {
        bool isNumber = false;
        // An invalid value, as passed for titles, captions and text columns, or one that does not
        // convert, leaves the flag false and the text is written instead.
        const double value = number.isValid() ? number.toDouble(&isNumber) : 0;
        s += QStringLiteral("C;Y%1;X%2;K").arg(row).arg(column);
        s += isNumber ? QString::number(value, 'g', 15)
                      : quoted(text.replace(QLatin1Char(';'), QStringLiteral(";;")));
        s += QStringLiteral("\r\n");
    };
    cell(1, 1, title, QVariant());
    for (int c = 0; c < t.columnCount(); ++c)
        cell(2, c + 1, t.columns[std::size_t(c)].caption, QVariant());
    // Moves on only after a record, so skipped group rows leave no gaps in the row numbers.
    int line = 3;
    for (const TableSnapshot::Row& row : t.rows) {
        if (row.isGroup())
            continue;  // records only
        for (int c = 0; c < t.columnCount(); ++c)
            cell(line, c + 1, row.texts.value(c),
                 isNumeric(t.columns[std::size_t(c)].type) ? row.values.value(c) : QVariant());
        ++line;
    }
    return (s + QStringLiteral("E\r\n")).toUtf8();
}

}  // namespace zol
