#pragma once

#include "framework/ui/export/TableSnapshot.h"

namespace zol {

class GridTableView;

// What an export or a printed report holds of a view: the columns shown, in their order
// (a banded view's band captions above them), and every record the view keeps, in the
// view's order (its sort and its groups), whatever is collapsed on screen; each group's row
// before its records; and the footer as the view shows it. The view is not touched.
TableSnapshot snapshotOfView(GridTableView& view);

// The master view as one table with its detail levels expanded: the master's columns
// followed by each level's (captioned with the level's name), and every master record
// followed by all of its detail records (the levels follow the master's current record:
// it is moved to each in turn and put back where it was). Without levels, or when not
// asked, the master alone.
TableSnapshot snapshotWithLevels(GridTableView& master, bool withLevels);

}  // namespace zol
