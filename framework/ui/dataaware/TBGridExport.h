#pragma once

#include <QString>

namespace zol {

class DataSetTableModel;

// The grid's own export: every row of the model, with a title line and the column
// captions, in one of the four formats its save dialog offers.
enum class TFormatoExportacaoGrade { Sylk = 1, Html = 2, Texto = 3, Xml = 4 };

// The extension of a format, with its dot.
QString extensaoDe(TFormatoExportacaoGrade formato);
// Writes the file; throws std::runtime_error naming the file when it cannot be written.
void exportaGrade(const DataSetTableModel& modelo, TFormatoExportacaoGrade formato,
                  const QString& arquivo, const QString& titulo);

}  // namespace zol
