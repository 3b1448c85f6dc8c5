#pragma once

// The stored layout of a grid view: what a saved view, the last view and an exported view
// file hold.

#include <QString>

namespace zol {

class GridTableView;

// Columns (field, caption, visibility, width, position, grouping, sorting), the view's
// column filters (texts ticked and conditions), footer and group summaries and whether the
// footer shows, the collapsed groups, the conditional formats, the find panel's display mode
// ("FindPanel") and the data row height ("DefaultRowHeight"), as INI text; a banded view's
// bands too, and the band of each column. A find panel in manual mode is stored as always
// shown.
QString gravaLayout(const GridTableView& view);

// Restores a layout: a stored column the view lacks is created, bound to its field; no
// column is deleted. The find panel mode is not applied but returned (-1 when the text
// holds none), for the caller to apply once the view has settled. False when the text is
// no layout of a view; the view is then left as it was.
bool leLayout(GridTableView& view, const QString& texto, int* findPanel);

}  // namespace zol
