#include "framework/ui/controls/FirstPage.h"

#include <QTabWidget>
#include <typeinfo>

#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"

namespace zol {
namespace {

// The tab widget a tabbed layout group keeps inside itself belongs to the group.
bool dentroDeGrupo(const QTabWidget* paginas)
{
    const QWidget* corpo = paginas->parentWidget();
    return corpo && !dynamic_cast<const TdxLayoutItem*>(corpo) &&
           dynamic_cast<const TdxLayoutGroup*>(corpo->parentWidget());
}

}  // namespace

void AtivaPrimeiraAba(QWidget* tela)
{
    if (!tela)
        return;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        const std::type_info& classe = typeid(*w);
        if (classe == typeid(QTabWidget)) {
            auto* paginas = static_cast<QTabWidget*>(w);
            if (paginas->count() > 0 && !dentroDeGrupo(paginas))
                paginas->setCurrentIndex(0);
        } else if (classe == typeid(TdxLayoutGroup)) {
            auto* grupo = static_cast<TdxLayoutGroup*>(w);
            if (grupo->Tabbed())
                grupo->setItemIndex(0);
        } else if (classe == typeid(TQEPcxPageControl)) {
            static_cast<TQEPcxPageControl*>(w)->setActivePageIndex(0);
        }
    }
}

}  // namespace zol
