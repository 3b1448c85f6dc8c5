#pragma once

#include <QString>
#include <functional>

#include "framework/ui/fields/SearchEvents.h"

class QWidget;

namespace zol {

class GridColumn;
class GridTableView;
class TQEPcxGrid;

// What a grid view lets the user do (navigator, editing, new-item row).
enum TNavegadorBotoes {
    nbNavegacao,
    nbCRUD,
    nbCRUDComLinhaInsercao,
    nbDefinidoView,
    nbNenhum,
    nbSomenteEdicao
};

// When a view shows its find panel: never, when the user asks (Ctrl+F), always.
enum class FindPanelDisplayMode { Never = 0, Manual = 1, Always = 2 };

// The cell editors a column can have.
enum class GridEditorKind {
    Text,
    CheckBox,
    ComboBox,    // lookup combo, filled when the editor opens
    ButtonEdit,  // a search button
    Memo,
    Date,
    DateTime,
    Time,
    RichEdit,
    ImageComboBox,  // a dictionary list: texts shown, values stored
    Image,
    Calc,  // numbers
};

// The sixteen standard navigator buttons, in their order; extra buttons follow them.
enum class NavigatorButton {
    First,
    PriorPage,
    Prior,
    Next,
    NextPage,
    Last,
    Insert,
    Append,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh,
    SaveBookmark,
    GotoBookmark,
    Filter,
};
inline constexpr int kStandardNavigatorButtons = int(NavigatorButton::Filter) + 1;

// The grid's events, as the screens hand them in.
using TOnConEnter = std::function<void(GridTableView& band, GridColumn& item, QWidget* edit,
                                       const QString& columnName, bool& readOnly)>;
using TAntesExportar = std::function<void(TQEPcxGrid& sender, const QString& pNomeArquivo)>;
using TDepoisExportar =
    std::function<void(TQEPcxGrid& sender, const QString& pNomeArquivo, bool PExportadoComSucesso)>;
using TDepoisCarregarVisao = std::function<void(TQEPcxGrid& sender, const QString& pNomeVisao)>;
using TNotifyGrid = std::function<void(TQEPcxGrid& sender)>;
// A navigator click: the button's index; done set true stops the standard action.
using TOnClickNavigatorButton =
    std::function<void(GridTableView& sender, int AButtonIndex, bool& ADone)>;

}  // namespace zol
