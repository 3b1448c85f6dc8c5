#pragma once

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/library/DictionaryTypes.h"
#include "framework/ui/grid/GridTypes.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QKeyEvent;
class QSortFilterProxyModel;

namespace platform {
class DataSet;
class DataSource;
class Field;
}  // namespace platform

namespace zol {

class DataSetTableModel;
class GridDelegate;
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

// A footer total of a column ("COUNT", "SUM", "MIN", "MAX", "AVG").
struct GridSummary {
    QString FieldName;
    QString Kind;
};

// A data-bound table view: the columns of a dataset in a table, with its navigator, find
// panel, group-by box and footer. Records are the dataset's; the view may sort and filter
// what it shows without touching the dataset. The current row follows the dataset's
// current record and moving the row moves the dataset (posting a pending edit first).
// Each part has a source of its own: GridColumns.cpp, GridNavigator.cpp, GridFindPanel.cpp
// (with the group-by box and the column filters), GridFooter.cpp, GridRowFilter.cpp (the
// rows shown, sorted and filtered); GridTableView.cpp holds the rest.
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
    // After changing GroupIndex / SortIndex: the rows in that order.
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
        bool cellHints = true;
        bool quickCustomization = true;
        int dataRowHeight = 0;  // 0: the font's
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

    // ---- Column filter of the view (applied to what is shown, never to the dataset)
    struct ColumnFilter {
        QString FieldName;
        QString Text;  // shown texts that contain it (letter case ignored)
    };
    const std::vector<ColumnFilter>& filters() const { return filters_; }
    void setFilters(const std::vector<ColumnFilter>& filters);

    // ---- Summaries
    std::vector<GridSummary> footerSummaries;
    std::vector<GridSummary> defaultGroupSummaries;
    void updateFooter();
    QString footerText() const;

    // ---- Rows, focus and selection
    int focusedRecordIndex()
        const;               // the record (in the dataset's order); -1 on the new-item row or none
    int focusedRow() const;  // the row shown
    void focusRow(int row);
    GridColumn* focusedColumn() const;
    void setFocusedColumn(GridColumn* column);
    int rowCount() const;            // rows shown (filtered, the new-item row included)
    int recordOfRow(int row) const;  // dataset record of a shown row; -1 for the new-item row
    QString cellText(int row, GridColumn* column) const;
    QList<int> selectedRecords() const;  // records, in the order shown
    int selectedRecordCount() const;
    void selectAll();
    void clearSelection();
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

    QMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    // The header's own menu; the registry of header menus builds it.
    void showHeaderMenu(const QPoint& globalPos, int logicalColumn);

    QTableView* tableView() const { return table_; }
    QSortFilterProxyModel& rows() const;

    // Levels: a detail view under this one.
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

private:
    // Each part builds its widgets and connects them.
    void connectHeader();
    void buildNavigator();
    void buildFindPanel();
    void buildGroupByBox();
    void buildFooter();
    void updateGroupByBox(const QStringList& groupCaptions);
    void runStandardButton(int index);
    void focusFirstCellOfNewRecord();
    void syncCurrentFromDataSet();
    void onCurrentChanged();
    void reportError(const QString& message);

    DataSetTableModel* model_;
    GridRowFilter* proxy_;
    GridDelegate* delegate_;
    QTableView* table_;
    QWidget* navigatorBar_;
    QLabel* infoLabel_;
    std::vector<QToolButton*> navigatorButtons_;
    QWidget* findBar_;
    QLineEdit* findEdit_;
    QLabel* groupBox_;
    QLabel* footer_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    std::vector<NavigatorButtonState> buttons_;
    std::vector<ColumnFilter> filters_;
    std::vector<QPointer<GridTableView>> children_;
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
};

}  // namespace zol
