#pragma once

// The grid's per-view state, shared by its source files.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <memory>

#include "framework/ui/grid/QEPcxGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

namespace zol {

struct TQEPcxGrid::ViewState {
    QPointer<GridTableView> view;
    GridTableView* parentLevel = nullptr;
    std::unique_ptr<platform::DataSource> xDataSource;  // follows the view's dataset
    bool carregarCasesPendente = true;                  // editors load with the first data
    TOnClickNavigatorButton xOnClickNavigatorButtonOriginal;
    std::function<void(GridTableView&, QKeyEvent*)> xKeyDown;
    std::function<void(GridTableView&, GridColumn&, QWidget*)> InitEdit;
    std::function<bool(GridTableView&, QKeyEvent*)> EditKeyDown;
    QPointer<QMenu> xPopupMenuViews;
    QString XVisoesPadroesDoSitema;  // the layout as designed
    QString XNomeSessao;             // its settings section, once computed
    bool configurada = false;
};

// A record being edited or inserted.
inline bool editando(const platform::DataSet& ds)
{
    const auto s = ds.state();
    return s == platform::DataSetState::Edit || s == platform::DataSetState::Insert ||
           s == platform::DataSetState::SetKey;
}

// Ends a grid's or a view's update also when the work inside it fails.
template <typename T>
struct UpdateGuard {
    explicit UpdateGuard(T& target) : target(target) { target.beginUpdate(); }
    ~UpdateGuard() { target.endUpdate(); }
    T& target;
};

// Names of the extra navigator buttons: clicks are recognised by these hints.
inline const QString kHintAgrupar = QStringLiteral("Painel de agrupar");
inline const QString kHintFiltro = QStringLiteral("Painel de filtro");
inline const QString kHintTelaCheia = QStringLiteral("Tela cheia");
inline const QString kHintExportar = QStringLiteral("Exportar (Ctrl+Shift+E)");
inline const QString kHintImprimir = QStringLiteral("Imprimir (Ctrl+Shift+P)");
inline const QString kHintSelecionarTodos = QStringLiteral("Selecionar todos");
inline const QString kHintDuplicar = QStringLiteral("Duplicar registro (Ctrl+D)");
inline const QString kHintTreinamento =
    QStringLiteral("Treinamento: Grade de Dados – Recursos Úteis");
inline const QString kHintApagar = QStringLiteral("Apagar registro");

}  // namespace zol
