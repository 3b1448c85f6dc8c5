#pragma once

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/library/DictionaryTypes.h"
#include "framework/ui/grid/GridColumnFilter.h"
#include "framework/ui/grid/GridFormatRules.h"
#include "framework/ui/grid/GridSummaries.h"
#include "framework/ui/grid/GridTypes.h"

class QAbstractItemModel;
class QAction;
class QItemSelection;
class QLabel;
class QLineEdit;
class QMimeData;
class QTableView;
class QToolButton;
class QKeyEvent;

namespace platform {
class DataSet;
class DataSource;
class Expression;
class Field;
}  // namespace platform

namespace zol {

class DataSetTableModel;
class GridDelegate;
class GridFooterBar;
class GridGroupByBox;
class GridGroupModel;
class GridRowFilter;

// One column of a grid view: a field, how it is shown and which editor edits it. An object
// so that it can be the sender of the events a column raises.
class GridColumn : public QObject {
public:
    QString Name;       // component name, unique in the view
    QString FieldName;  // empty: bound to no field
    QString Caption;    // empty: the field's display label
    QString HeaderHint;
    bool Visible = true;
    bool VisibleForCustomization = true;
    int Width = 100;
    bool CanFocus = true;
    int GroupIndex = -1;  // grouped columns sort first, in this order
    int SortIndex = -1;
    bool SortDescending = false;
    int BandIndex = -1;  // banded views: the band the column sits under

    // Editor: none until the grid or the screen gives one.
    bool HasEditor = false;
    GridEditorKind Editor = GridEditorKind::Text;
    bool ReadOnly = false;                 // the editor's read-only flag
    QString CheckedValue, UncheckedValue;  // check box values; shown as "Sim" / "Não"
    std::vector<TSListaLookup> ListItems;  // image combo: text shown, value stored
    QStringList ComboItems;                // lookup combo items
    QString DisplayFormat;                 // numbers, Delphi-style mask
    QString ImageFitMode;
    // A cell the handler marks as an error shows the error picture, the handler's text as
    // its tool tip, once ShowsValidationIcon is on (the grid turns it on for every column
    // with a handler).
    bool ShowsValidationIcon = false;
    std::function<void(const QVariant& value, QString& errorText, bool& error)> OnValidateDrawValue;
    // The editor's button runs this action (search columns).
    QAction* ButtonAction = nullptr;
    // A lookup combo's text, once edited, goes here instead of straight into the field.
    std::function<void(const QString& text)> OnComboCommit;

    void setEditor(GridEditorKind kind)
    {
        Editor = kind;
        HasEditor = true;
    }
    bool usesEditor(GridEditorKind kind) const { return HasEditor && Editor == kind; }
    // What a list column shows for a stored value; nothing when the column is no list or its
    // list lacks the value.
    std::optional<QString> listText(const QVariant& stored) const;
};

// A data-bound table view: the columns of a dataset in a table, with its navigator, find
// panel, group-by box and footer. Records are the dataset's; the view may sort, filter and
// group what it shows without touching the dataset. The current row follows the dataset's
// current record and moving the row moves the dataset (posting a pending edit first).
//
// Rows shown: the dataset's records through the row filter (find text, column filters,
// sort) and the grouping model (group rows over runs of records). A "row" below is a row
// shown, group rows included; a "record" is the dataset's record index.
//
// Each part has a source of its own: GridColumns.cpp, GridNavigator.cpp, GridFindPanel.cpp
// (with the column filters), GridGroupByBox.cpp (the group-by box, dragging headers),
// GridGroups.cpp (group rows, expanding, the keys), GridSelection.cpp (selected records,
// the check boxes), GridFooter.cpp (summaries), GridFormatting.cpp (conditional formats
// and validation marks), GridRowFilter.cpp (the rows shown, sorted and filtered);
// GridTableView.cpp holds the rest.
class GridTableView : public QWidget {
    Q_OBJECT
public:
    explicit GridTableView(const QString& name, QWidget* parent = nullptr);
    ~GridTableView() override;

    QString name() const { return objectName(); }

    // ---- Data
    platform::DataSource* dataSource() const;
    void setDataSource(platform::DataSource* source);  // not owned
    platform::DataSet* dataSet() const;
    DataSetTableModel& model() const { return *model_; }

    // ---- Columns (in the order of their creation; the header keeps the order shown)
    GridColumn* addColumn(const QString& fieldName, const QString& name = QString());
    void removeColumn(GridColumn* column);
    int columnCount() const { return int(columns_.size()); }
    GridColumn* column(int index) const;
    GridColumn* columnByName(const QString& name) const;
    GridColumn* columnByField(const QString& fieldName) const;  // without regard to case
    int indexOf(const GridColumn* column) const;
    // The columns in the order shown (hidden ones included, at their place).
    std::vector<GridColumn*> columnsInDisplayOrder() const;
    void moveColumn(GridColumn* column, int displayPosition);
    // After changing columns' settings: header, widths, editors and order again.
    void applyColumns();
    // After changing GroupIndex / SortIndex: the rows in that order, grouped.
    void applySort();

    // ---- Options (as the data-bound table view has them)
    struct Options {
        bool newItemRowVisible = false;
        bool appending = true, inserting = true, deleting = true, editing = true;
        bool multiSelect = false;
        bool checkBoxSelection = false;
        bool cellAutoHeight = false;
        int cellTextMaxLineCount = 0;
        bool indicator = true;
        bool focusCellOnTab = true;
        bool goToNextCellOnEnter = true;
        bool focusFirstCellOnNewRecord = true;
        bool navigatorHints = true;
        bool cellHints = true;           // a cell too small for its text shows it whole as a tip
        bool quickCustomization = true;  // the header menu's list of columns to show or hide
        bool columnFiltering = true;     // the drop-down of each column's header
        int dataRowHeight = 0;           // 0: the font's
    };
    Options& options() { return options_; }
    void applyOptions();

    // ---- Navigator
    struct NavigatorButtonState {
        QString hint;
        bool visible = true;
        bool enabled = true;
        int imageIndex = -1;
        QIcon icon;
    };
    int navigatorButtonCount() const { return int(buttons_.size()); }
    NavigatorButtonState& navigatorButton(int index) { return buttons_.at(index); }
    // Its index; without an icon the button shows the text (the hint's first letter when empty).
    int addNavigatorButton(const QString& hint, const QIcon& icon = QIcon(), int imageIndex = -1,
                           const QString& text = QString());
    int navigatorButtonByHint(const QString& hint) const;  // -1
    bool navigatorVisible() const { return navigatorVisible_; }
    void setNavigatorVisible(bool on);
    bool navigatorInfoPanelVisible() const { return infoPanelVisible_; }
    void setNavigatorInfoPanelVisible(bool on);
    void updateNavigator();  // buttons' look and the "record i of n" text
    // Presses the button as the user would: the click handler, then the standard action
    // unless the handler said done.
    void clickNavigatorButton(int index);
    TOnClickNavigatorButton onNavigatorClick;
    QWidget* navigatorBar() const { return navigatorBar_; }
    QToolButton* navigatorToolButton(int index) const;

    // ---- Find panel and group-by box
    FindPanelDisplayMode findPanelDisplayMode() const { return findMode_; }
    void setFindPanelDisplayMode(FindPanelDisplayMode mode);
    bool findPanelVisible() const;
    void showFindPanel();  // what Ctrl+F does in manual mode
    QString findPanelPrompt() const;
    void setFindPanelPrompt(const QString& prompt);
    QString findText() const;
    void setFindText(const QString& text);
    bool findExtendedSyntax = false;
    bool groupByBoxVisible() const { return groupBoxVisible_; }
    void setGroupByBoxVisible(bool on);
    QWidget* groupByBox() const;

    // ---- Grouping
    // The grouped columns, first level first (GroupIndex order).
    std::vector<GridColumn*> groupedColumns() const;
    bool isGrouped() const;
    // Groups by the column at a level (-1: after the others); the others move to make room.
    void groupBy(GridColumn* column, int level = -1);
    void ungroup(GridColumn* column);
    GridGroupModel& groups() const { return *groups_; }
    bool isGroupRow(int row) const;
    QString groupRowText(int row) const;  // what a group row shows
    int groupRecordCount(int row) const;  // records under a group row
    bool isRowExpanded(int row) const;
    void setRowExpanded(int row, bool expanded);
    void setAllExpanded(bool expanded);
    // What a drag of a column (header or group-by box) carries, and where it goes when the
    // view starts one: to QDrag unless a caller (a test) puts its own.
    QMimeData* columnDragData(GridColumn* column) const;
    GridColumn* columnOfDragData(const QMimeData* data) const;
    std::function<void(QMimeData* data, QWidget* source)> startDrag;

    // ---- Column filters of the view (applied to what is shown, never to the dataset): one
    // per field at most; the header's drop-down of a column sets its own.
    using ColumnFilter = GridColumnFilter;
    const std::vector<ColumnFilter>& filters() const { return filters_; }
    void setFilters(const std::vector<ColumnFilter>& filters);
    ColumnFilter filterOf(const GridColumn* column) const;  // an empty one when unfiltered
    void setFilterOf(const GridColumn* column, const ColumnFilter& filter);  // empty: removed
    // The drop-down of a column's header: the texts its cells show, to tick, and a condition.
    void showFilterPopup(GridColumn* column, const QPoint& globalPos);
    // The texts the column's cells show over every record, once each, in the column's order
    // (the empty text as it is).
    QStringList distinctTexts(const GridColumn* column) const;

    // ---- Summaries, over the records shown (filtered ones only)
    std::vector<GridSummary> footerSummaries;
    std::vector<GridSummary> defaultGroupSummaries;  // on every group row
    void updateFooter();
    QString footerText() const;                          // every footer summary, captioned
    QString footerText(const GridColumn* column) const;  // what the footer shows under it
    QWidget* footer() const;
    // The footer shows while the view has footer summaries or the user asked for it (the
    // header menu's "Rodapé", saved with the view).
    bool footerShown() const { return footerShown_ || !footerSummaries.empty(); }
    void setFooterShown(bool on);
    // The footer summary of a column's field, as its footer menu sets it: one kind, or none.
    std::optional<SummaryKind> footerSummaryOf(const GridColumn* column) const;
    void setFooterSummaryOf(const GridColumn* column, std::optional<SummaryKind> kind);
    // What the footer offers under a column: "Soma", "Mínimo", "Máximo", "Contagem", "Média"
    // and "Nenhum", the column's own checked. The caller owns it.
    QMenu* footerMenu(GridColumn* column);
    GridColumn* footerColumnAt(int x) const;  // x in the footer's coordinates
    // Where a column shows across the view: its left edge (in the view's coordinates) and
    // width, 0 while hidden; whether it stays while the rest scrolls sideways; and the
    // stretch the scrolling columns pass through.
    virtual std::pair<int, int> columnExtent(int logical) const;
    virtual bool columnStays(int) const { return false; }
    // Whether a group row's caption is drawn in this table: the view's own, or a part of the
    // view lying over it (one caption per row, in the leftmost table that shows it).
    virtual bool showsGroupCaption(const QWidget*) const { return true; }
    virtual std::pair<int, int> scrollingExtent() const;

    // ---- Conditional formatting: rules in order of priority
    std::vector<GridFormatRule> formatRules;
    void applyFormatRules();  // after changing them: repaint
    // The format the rules give a cell of a row shown.
    CellFormat cellFormat(int row, const GridColumn* column) const;
    // The error mark of a cell (a column with a validate-draw-value handler): the message
    // when the handler marks it, nothing otherwise.
    std::optional<QString> validationError(int row, const GridColumn* column) const;

    // ---- Rows, focus and selection
    int focusedRecordIndex()
        const;               // the record (in the dataset's order); -1 on the new-item row or none
    int focusedRow() const;  // the row shown
    void focusRow(int row);
    GridColumn* focusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    int rowCount() const;  // rows shown (group rows and the new-item row included)
    // Dataset record of a shown row; -1 for a group row and the new-item row.
    int recordOfRow(int row) const;
    int rowOfRecord(int record) const;  // -1 when filtered out or inside a collapsed group
    int recordCount() const;            // records shown, collapsed ones included
    // The records the view keeps (its filters) in its order (sort and groups), collapsed or
    // not: the i-th of recordCount(); -1 outside.
    int recordInOrder(int i) const { return recordOfFilteredRow(i); }
    // What the row of a group (its index in groups()) shows.
    QString groupCaption(int group) const { return groupText(group); }
    QString cellText(int row, GridColumn* column) const;
    // What a record's cell shows (a model row: a record, or the new-item row), shown or not.
    QString recordText(int record, const GridColumn* column) const;
    QString recordText(int record, int column) const;  // by the column's index

    // ---- Selection: records, so that a collapsed group's records stay selected
    QList<int> selectedRecords() const;  // records, in the order shown
    int selectedRecordCount() const;
    bool isRecordSelected(int record) const;
    void setRecordSelected(int record, bool selected);
    void selectAll();  // every record of the view (with multi-select on)
    void clearSelection();
    // What a row's check box does: a record row's record, a group row's records, selected
    // when they were not (all of them), deselected otherwise.
    void toggleRowSelection(int row);
    // A row's check box: Qt::Checked, Qt::PartiallyChecked (some of a group's records).
    Qt::CheckState rowCheckState(int row) const;
    Qt::CheckState allCheckState() const;
    // Writes the open cell editor into its field (the dataset stays in edit state).
    void postEditor();
    bool isEditing() const;
    void startEditing();

    // ---- Updates
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return updateDepth_ > 0; }

    // The delegate tells the view which cell editor is open (it goes when the editor does).
    void editorOpened(QWidget* editor);

    // ---- Hooks the grid installs
    // A key on the table; the handler accepts the event to keep it from the table.
    std::function<void(GridTableView&, QKeyEvent*)> onKeyDown;
    // An edit key in an open cell editor; true when handled (the editor does not see it).
    std::function<bool(GridTableView&, QKeyEvent*)> onEditKeyDown;
    std::function<void(GridTableView&, GridColumn&, QWidget* editor)> onInitEdit;
    std::function<void(const QString& message)> onError;

    // ---- Customisation: the list of the view's columns (a banded view's bands too) to show
    // or hide, from the header menu while the view allows quick customisation; what it
    // changes is saved with the view. The caller owns it.
    QWidget* customizationPopup();
    void showCustomization(const QPoint& globalPos);

    // ---- Detail levels: a master row's expand button opens its levels' views below it,
    // inside the row. The levels follow the master's current record, so one master row is
    // open at a time: opening one makes its record current, moving to another closes it.
    bool hasDetailLevels() const;
    bool isDetailExpanded(int row) const;
    void setDetailExpanded(int row, bool expanded);
    void collapseDetails();
    int detailRecord() const { return detailRecord_; }  // -1: none open
    QWidget* detailPanel() const;
    // How much taller the open master row is than it was, and how tall it is (0 for any
    // other row).
    int detailHeight(int row) const;
    int detailRowHeight(int row) const;
    // How tall the view is when its table shows `rows` rows (a level inside its master).
    int heightForRows(int rows) const;
    // The most a row's cells take: a few lines of text with auto height, one row otherwise.
    int cellsHeightCap() const;

    QMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    // The header's own menu; the registry of header menus builds it.
    void showHeaderMenu(const QPoint& globalPos, int logicalColumn);

    QTableView* tableView() const { return table_; }
    // The model the table shows (group rows included).
    QAbstractItemModel& rows() const;

    // Levels: a detail view under this one.
    // The child goes into this view's detail panel.
    void addChildLevel(GridTableView* child);
    const std::vector<QPointer<GridTableView>>& childLevels() const { return children_; }
    bool hasCheckBoxColumn() const;

signals:
    void focusedRecordChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The columns' settings have just been applied to the table (kinds of view that place
    // columns by rules of their own apply them here).
    virtual void columnsApplied() {}
    // The detail panel has just moved, shown or hidden (what lies over the table makes room).
    virtual void detailPlaced() {}

private:
    friend class GridTable;
    friend class GridIndicator;
    // Each part builds its widgets and connects them.
    void connectHeader();
    void buildNavigator();
    void buildFindPanel();
    void buildGroupByBox();
    void buildGroups();
    void buildSelection();
    void buildFooter();
    int openingWidth(int logical);
    bool filterable(int logical) const;
    int captionNeeds(int logical) const;
    void updateCaptionTip(int logical, int width);
    void runStandardButton(int index);
    void moveToFilteredRow(int filteredRow);
    void refilterRows(const std::function<void()>& filter);
    int currentFilteredRow() const;
    void focusFirstCellOfNewRecord();
    void syncCurrentFromDataSet();
    void onCurrentChanged();
    void reportError(const QString& message);
    // rows through the filter (sorted, filtered) and the model they come from
    int filteredRowOf(int row) const;  // -1 for group rows
    int recordOfFilteredRow(int filteredRow) const;
    int filteredRowOfRecord(int record) const;
    QString textOfFilteredRow(int filteredRow, const GridColumn* column) const;
    QString groupText(int group) const;
    SummarySource summarySource(const GridColumn* column) const;
    QString summaryOfRecords(SummaryKind kind, const GridColumn* column, int firstFilteredRow,
                             int lastFilteredRow) const;
    bool groupKeyEvent(QKeyEvent* key);
    bool groupMouseEvent(QEvent* event);
    bool headerDragEvent(QEvent* event);
    // selection
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void showSelection();
    void pruneSelection();
    void resetSelection();
    void selectRecordsOfRow(int row, bool selected);
    bool ruleMatches(const GridFormatRule& rule, int record) const;
    // detail levels
    void buildDetails();
    void placeDetailPanel();
    int detailPanelHeight() const;

    DataSetTableModel* model_;
    GridRowFilter* proxy_;
    GridGroupModel* groups_;
    GridDelegate* delegate_;
    QTableView* table_;
    QWidget* navigatorBar_;
    QLabel* infoLabel_;
    std::vector<QToolButton*> navigatorButtons_;
    QWidget* findBar_;
    QLineEdit* findEdit_;
    GridGroupByBox* groupBox_;
    GridFooterBar* footer_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    std::vector<NavigatorButtonState> buttons_;
    std::vector<ColumnFilter> filters_;
    std::vector<QPointer<GridTableView>> children_;
    QWidget* detailPanel_ = nullptr;
    int detailRecord_ = -1;
    int detailTallRow_ = -1;  // the row made taller for the panel, and by how much
    int detailTallBy_ = 0;
    int detailCellsHeight_ = 0;  // its height before, which its cells keep
    bool placingDetail_ = false;
    bool footerShown_ = false;
    Options options_;
    QPointer<QMenu> popupMenu_;
    QPointer<QWidget> editor_;
    FindPanelDisplayMode findMode_ = FindPanelDisplayMode::Manual;
    bool findShown_ = false;
    bool groupBoxVisible_ = false;
    bool navigatorVisible_ = true;
    bool infoPanelVisible_ = false;
    int updateDepth_ = 0;
    bool syncing_ = false;
    bool resetting_ = false;
    bool refiltering_ = false;
    // selected records (by record index) and how many
    std::vector<char> selected_;
    int selectedCount_ = 0;
    bool showingSelection_ = false;
    bool checkBoxesShown_ = false;
    // header drag towards the group-by box
    int dragColumn_ = -1;
    QPoint dragStart_;
    bool headerDragged_ = false;
    mutable std::map<int, QString> groupTexts_;  // by group, until the rows change
    // compiled expressions of the formatting rules, by text
    mutable std::map<QString, std::shared_ptr<const platform::Expression>> expressions_;
    mutable const platform::DataSet* expressionsOf_ = nullptr;
};

}  // namespace zol
