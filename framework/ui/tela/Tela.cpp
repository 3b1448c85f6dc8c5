/*
 * Runs the life cycle of a screen. Set-up happens once, through AfterConstruction, called directly
 * or by the first show. Each show requested by the program then installs an application-wide event
 * filter, runs FormShow and focuses the chosen control; an accepted close removes the filter. A
 * modal run spins its own event loop, which ends when the window hides, so closing the window and
 * setting a result leave by the same way. The filter offers key presses to FormKeyDown before the
 * focused control gets them.
 */
#include "framework/ui/tela/Tela.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <typeinfo>

#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/Screens.h"
#include "framework/ui/QEPComp/QEPcxGrid.h"

namespace zol {

namespace {

// One replacement function shared by all screens; while it is empty, the real screen's geometry is
// used.
TTTela::Monitor& monitorDaTela()
{
    static TTTela::Monitor monitor;
    return monitor;
}

QRect monitor(const QWidget& tela)
{
    if (monitorDaTela())
        return monitorDaTela()(tela);
    const QScreen* tela_ = tela.screen();
    return tela_ ? tela_->geometry() : QRect();
}

// The page control a page belongs to: Qt keeps the pages in a stacked widget inside it.
QTabWidget* paginasDe(QWidget* pagina)
{
    QWidget* pilha = pagina->parentWidget();
    if (!qobject_cast<QStackedWidget*>(pilha))
        return nullptr;
    auto* paginas = qobject_cast<QTabWidget*>(pilha->parentWidget());
    return paginas && paginas->indexOf(pagina) >= 0 ? paginas : nullptr;
}

// Tests isHidden rather than isVisible because no child is visible until its window is shown, yet
// escolheActiveControl has to choose one during set-up.
bool podeTerFoco(const QWidget* controle)
{
    return !controle->isHidden() && controle->isEnabled()
           && (controle->focusPolicy() != Qt::NoFocus || controle->focusProxy());
}

}  // namespace

TTTela::TTTela(QWidget* owner) : QWidget(owner, Qt::Window), FAdm(new TAdm(this))
{
    FAdm->setObjectName(QStringLiteral("Adm"));
    setWindowTitle(QStringLiteral("TTela"));
    setBackgroundRole(QPalette::Window);
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPixelSize(11);
    setFont(fonte);
}

TTTela::~TTTela()
{
    qApp->removeEventFilter(this);
}

void TTTela::setMonitorForTesting(Monitor monitor)
{
    monitorDaTela() = std::move(monitor);
}

void TTTela::AfterConstruction()
{
    if (FCriada)
        return;
    // Set before FormCreate runs, so a nested call returns at once instead of repeating the
    // set-up.
    FCriada = true;
    FormCreate(this);
}

void TTTela::FormCreate(QObject*)
{
    escolheActiveControl();
    XTelaAuxilar = false;
    ExecutaScritp(nullptr, 1, QString());
    AtivaPrimeiraAba(this);
    xHabilitaAtalhoMenu = true;
    FScaled = true;
    if (x1024)
        verificaResolucao();
    setFont(QFont(QStringLiteral("Verdana"), 8));
}

// Takes the first direct child, in creation order unless restacked, that can have the focus. A
// control already chosen is kept.
void TTTela::escolheActiveControl()
{
    if (FActiveControl)
        return;
    for (QObject* filho : children()) {
        auto* controle = qobject_cast<QWidget*>(filho);
        if (controle && !controle->isWindow() && podeTerFoco(controle)) {
            FActiveControl = controle;
            return;
        }
    }
}

void TTTela::verificaResolucao()
{
    const QRect area = monitor(*this);
    if (area.width() >= 1024 && area.height() >= 768)
        return;
    MsgInfo(QStringLiteral("Resolução mínima para essa tela deve ser 1024x768"), 396, 860);
    // Queued because set-up may be running inside a show: the close takes effect once control is
    // back in an event loop, not halfway through showing.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TTTela::FormShow(QObject*)
{
    ExecutaScritp(nullptr, 0, QString());
}

void TTTela::FormActivate(QObject*)
{
    ExecutaScritp(nullptr, 2, QString());
    if (QApplication::activeWindow())
        messagePresenter().bringActiveWindowToFront();
}

void TTTela::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}

// Does nothing here. The moments passed in are 1 from FormCreate, 0 from FormShow and 2 from
// FormActivate.
void TTTela::ExecutaScritp(TTB*, int, const QString&) {}

void TTTela::TimerTimer(QObject*)
{
    close();
}

void TTTela::MaximaTela()
{
    if (qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    // Changing the window flags hides a visible window, so its state is read first and the window
    // shown again afterwards.
    const bool visivel = isVisible();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (visivel)
        show();
}

void TTTela::PostaMaximaTela()
{
    // Posting delays the change until the event loop runs again; Qt takes ownership of the event
    // and deletes it.
    QCoreApplication::postEvent(this, new QEvent(WM_MAXIMATELA));
}

// Blocks until the window hides, then returns the result, or mrCancel when it was closed without
// one.
int TTTela::ShowModal()
{
    AfterConstruction();
    QEventLoop laco;
    FModalLoop = &laco;
    FModalResult = mrNone;
    const Qt::WindowModality antes = windowModality();
    // Modality must be set before the window is shown to take effect, and the earlier value is put
    // back at the end.
    setWindowModality(Qt::ApplicationModal);
    show();
    // If the window was already hidden again during show, nothing would be left to end the loop,
    // so it isn't entered.
    if (isVisible())
        laco.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
    hide();
    setWindowModality(antes);
    return FModalResult == mrNone ? int(mrCancel) : FModalResult;
}

void TTTela::setModalResult(int resultado)
{
    FModalResult = resultado;
    // Closing, rather than quitting the loop directly, lets FormClose run first; the hide that
    // follows ends the loop.
    if (resultado != mrNone && FModalLoop)
        close();
}

int TTTela::ShowModalNormalizeTopMosts(bool pTelaAuxiliar)
{
    XTelaAuxilar = pTelaAuxiliar;
    NormalizaTopMosts();
    // The destructor restores the topmost windows after ShowModal returns, and also if it throws.
    struct Restaura {
        ~Restaura() { RestauraTopMosts(); }
    } restaura;
    return ShowModal();
}

// Selects the tab page if the component is one, then climbs through the parents up to the window,
// so that enclosing pages are open before the focus is tried. Parents that accept focus get it on
// the way; the component's own turn comes last. Without the climb, a control on an unselected page
// would fail the visibility test.
void TTTela::SetFocusZOL(QWidget* component)
{
    if (!component)
        return;
    if (QTabWidget* paginas = paginasDe(component)) {
        paginas->setCurrentWidget(component);
        component->show();
    }
    QWidget* pai = component->parentWidget();
    if (pai && !component->isWindow() && !pai->isWindow())
        SetFocusZOL(pai);
    if (podeTerFoco(component) && component->isVisible())
        component->setFocus(Qt::OtherFocusReason);
}

void TTTela::BeginUpdateTodosComponentes()
{
    // Grids already updating are skipped, so a second call doesn't nest another level.
    for (TQEPcxGrid* grid : findChildren<TQEPcxGrid*>())
        if (!grid->isUpdating())
            grid->beginUpdate();
}

void TTTela::EndUpdateTodosComponentes()
{
    for (TQEPcxGrid* grid : findChildren<TQEPcxGrid*>())
        if (grid->isUpdating())
            grid->endUpdate();
}

bool TTTela::event(QEvent* e)
{
    if (e->type() == WM_MAXIMATELA) {
        MaximaTela();
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        FormActivate(this);
    return QWidget::event(e);
}

bool TTTela::eventFilter(QObject* watched, QEvent* e)
{
    // Key events travel up from the focused control; the screen looks at each once, when it
    // reaches the control that has the focus.
    if (e->type() == QEvent::KeyPress && FKeyPreview) {
        auto* controle = qobject_cast<QWidget*>(watched);
        if (controle && controle->window() == this && controle == QApplication::focusWidget()) {
            auto* tecla = static_cast<QKeyEvent*>(e);
            // FormKeyDown receives the key by reference: setting it to 0 swallows the press,
            // because the filter then returns true and the control never gets it.
            int key = tecla->key();
            FormKeyDown(watched, key, tecla->modifiers());
            if (key == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TTTela::showEvent(QShowEvent* e)
{
    AfterConstruction();
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not repeat FormShow or move the focus.
    if (!e->spontaneous()) {
        // Installing the same filter again replaces its earlier entry, so repeated shows don't
        // look at a key twice.
        qApp->installEventFilter(this);
        FormShow(this);
        if (FActiveControl)
            FActiveControl->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TTTela::closeEvent(QCloseEvent* e)
{
    FormClose(this);
    QWidget::closeEvent(e);
    if (e->isAccepted())
        qApp->removeEventFilter(this);
}

void TTTela::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Minimising arrives as a spontaneous hide and must not end the modal run.
    if (FModalLoop && !e->spontaneous())
        FModalLoop->quit();
}

void AtivaPrimeiraAba(TTTela* tela)
{
    if (!tela)
        return;
    // The exact type is compared, so classes derived from QTabWidget keep their current page. The
    // search also reaches tab controls nested inside pages.
    for (QTabWidget* paginas : tela->findChildren<QTabWidget*>())
        if (typeid(*paginas) == typeid(QTabWidget) && paginas->count() > 0)
            paginas->setCurrentIndex(0);
}

}  // namespace zol
