#pragma once

#include <QString>

namespace zol {

class TQEPcxGrid;
class TTBGrid;

// A design aid: the data grid takes the record grid's data source and, in the first view, a
// column for each of the record grid's columns in their order (field, title, width in
// pixels). It also writes, into `pastaScripts` (a folder the developer chooses), the file
// "update<record grid's name>.txt" with the dictionary updates that give each field the
// record grid's title, and opens it; the file is written even when copying a column failed.
// Returns the file's path.
QString ImportarGrid(TQEPcxGrid& grade, TTBGrid& origem, const QString& pastaScripts);

}  // namespace zol
