/*
 * A tab control that leaves a page's contents uncreated until the page is first activated. A tab
 * change by the user and a call to setActivePage both lead to the same check, which queues the
 * preparation unless the page's Tag is already 1. The preparation then has the page's controls
 * create their components and restarts nested page controls, which hold back while the page around
 * them is unprepared.
 */
#include "framework/ui/controls/QEPcxPageControl.h"

#include <QApplication>
#include <QMetaObject>
#include <typeinfo>

#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"

namespace zol {

TQEPcxPageControl::TQEPcxPageControl(QWidget* parent) : QTabWidget(parent)
{
    // A page the user clicks, or the first page added, is a change of page like any other.
    connect(this, &QTabWidget::currentChanged, this, [this](int indice) {
        // setActivePage has already made the check when it moves the tab itself, so the signal it
        // causes is ignored.
        if (!FMudandoPagina)
            verificaPreparacao(Page(indice));
    });
}

TcxTabSheet* TQEPcxPageControl::AddPage(const QString& caption)
{
    auto* pagina = new TcxTabSheet();
    addTab(pagina, caption);
    return pagina;
}

TcxTabSheet* TQEPcxPageControl::Page(int indice) const
{
    return dynamic_cast<TcxTabSheet*>(widget(indice));
}

TcxTabSheet* TQEPcxPageControl::ActivePage() const
{
    return FSemPaginaAtiva ? nullptr : Page(currentIndex());
}

void TQEPcxPageControl::setActivePage(TcxTabSheet* pagina)
{
    if (!pagina) {
        // Only the flag changes and the tab stays selected; activating that same page next then
        // counts as a change and is checked again.
        FSemPaginaAtiva = true;
        return;
    }
    if (indexOf(pagina) < 0 || (!FSemPaginaAtiva && pagina == ActivePage()))
        return;
    FSemPaginaAtiva = false;
    verificaPreparacao(pagina);
    FMudandoPagina = true;
    setCurrentWidget(pagina);
    FMudandoPagina = false;
}

bool TQEPcxPageControl::FindTabByCaption(const QString& pCaption)
{
    for (int i = 0; i < count(); ++i)
        if (tabText(i) == pCaption) {
            setActivePage(Page(i));
            return true;
        }
    return false;
}

void TQEPcxPageControl::Loaded()
{
    aplicaSkin(this, XSkin);
}

bool TQEPcxPageControl::dentroDePaginaNaoPreparada() const
{
    // Only the nearest enclosing page decides; outside any page the answer is false.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* folha = dynamic_cast<TcxTabSheet*>(w))
            return folha->Tag != 1;
    return false;
}

void TQEPcxPageControl::verificaPreparacao(TcxTabSheet* nova)
{
    if (!nova || nova->Tag == 1 || dentroDePaginaNaoPreparada())
        return;
    // Queued, so code adding the first page can still fill it; the page prepared is the one active
    // when the call runs.
    QMetaObject::invokeMethod(
        this, [this] { PreparaPaginaAtiva(); }, Qt::QueuedConnection);
}

void TQEPcxPageControl::PreparaPaginaAtiva()
{
    TcxTabSheet* pagina = ActivePage();
    if (!pagina)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } restaura;
    const QObjectList filhos = pagina->children();
    for (QObject* filho : filhos) {
        auto* controle = qobject_cast<QWidget*>(filho);
        if (!controle)
            continue;
        // Marked before nested page controls restart, since their own check reads this Tag. A page
        // without child widgets stays unmarked and is checked again at its next activation.
        pagina->Tag = 1;
        if (auto* layout = dynamic_cast<TQEPdxLayoutControl*>(controle)) {
            for (QWidget* item : layout->Controles()) {
                if (typeid(*item) == typeid(TQEPControle)) {
                    static_cast<TQEPControle*>(item)->ForcarCriarComponentes();
                } else if (typeid(*item) == typeid(TQEPcxPageControl)) {
                    auto* interno = static_cast<TQEPcxPageControl*>(item);
                    if (TcxTabSheet* ativa = interno->ActivePage()) {
                        // Clearing first gets past the same-page test, so the inner page is
                        // checked again.
                        interno->setActivePage(nullptr);
                        interno->setActivePage(ativa);
                        interno->setActivePage(ativa);
                    }
                }
            }
        } else if (auto* campo = dynamic_cast<TQEPControle*>(controle)) {
            campo->ForcarCriarComponentes();
        } else if (auto* interno = dynamic_cast<TQEPcxPageControl*>(controle)) {
            TcxTabSheet* ativa = interno->ActivePage();
            interno->setActivePage(nullptr);
            interno->setActivePage(ativa);
        }
    }
}

}  // namespace zol
