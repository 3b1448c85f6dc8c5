/*
 * Drives the life of a screen: creation, showing, activation, keys, modal waiting and closing.
 * Qt's events come in through the overrides at the end, which call the Form handlers that
 * descendants replace; creation runs once, at the latest on the first showing. Creation, showing
 * and activation also run the screen's script, which is prepared again only when its source
 * changes. While ShowModal waits, the hide event is what ends its loop. User-defined fields are
 * read and built during showing, after the script has run.
 */
#include "framework/ui/screen/Tela.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/screen/ScreenImages.h"
#include "framework/ui/screen/ScriptStyler.h"
#include "framework/ui/screen/UserDefinedFields.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"

namespace zol {

namespace {

// The hook's answer comes before the real monitor. Without a screen the rectangle is empty, which
// verificaResolucao treats as too small.
QRect monitor(const QWidget& tela)
{
    if (const TTTela::Monitor& doTeste = TTTela::monitorHook().get())
        return doTeste(tela);
    const QScreen* tela_ = tela.screen();
    return tela_ ? tela_->geometry() : QRect();
}

// The page control a page belongs to: Qt keeps the pages in a stacked widget inside it.
QTabWidget* paginasDe(QWidget* pagina)
{
    // Anything that is not a page of a tab widget gives null, which is how SetFocusZOL tells pages
    // from ordinary controls.
    QWidget* pilha = pagina->parentWidget();
    if (!qobject_cast<QStackedWidget*>(pilha))
        return nullptr;
    auto* paginas = qobject_cast<QTabWidget*>(pilha->parentWidget());
    return paginas && paginas->indexOf(pagina) >= 0 ? paginas : nullptr;
}

// The components a script sees: what the screen holds under a name of its own.
QList<QObject*> componentesNomeados(const QObject& tela)
{
    QList<QObject*> componentes;
    // The search goes through the whole tree. Names beginning with "qt_" are Qt's internal
    // widgets, and script engines are left out so that a script is not handed its own engine.
    for (QObject* c : tela.findChildren<QObject*>()) {
        const QString nome = c->objectName();
        if (!nome.isEmpty() && !nome.startsWith(QLatin1String("qt_")) &&
            !qobject_cast<ScriptEngine*>(c))
            componentes << c;
    }
    return componentes;
}

// What the screen's script hook receives: the company table of the company data module.
TTB* tabelaEmpresaDoModulo()
{
    // Reads dmEmpresa without testing it, so callers check it first. Only direct children are
    // looked at.
    for (QObject* componente : dmEmpresa->children())
        if (componente->objectName().compare(QLatin1String("TBEmpresa"), Qt::CaseInsensitive) == 0)
            if (auto* tabela = dynamic_cast<TTB*>(componente))
                return tabela;
    return nullptr;
}

}  // namespace

TTTela::TTTela(QWidget* owner)
    : QWidget(owner, Qt::Window),
      FImageList1(new TImageListComponente(this)),
      FMemoStyler(new ScriptStyler(this)),
      FScripter(new ScriptEngine(this)),
      FAdm(new TAdm(this)),
      FImgButtons(new TImageListComponente(this))
{
    MarcaFormulario(this);
    FImageList1->setObjectName(QStringLiteral("ImageList1"));
    FImgButtons->setObjectName(QStringLiteral("ImgButtons"));
    FMemoStyler->setObjectName(QStringLiteral("MemoStyler"));
    FScripter->setObjectName(QStringLiteral("Scripter"));
    FAdm->setObjectName(QStringLiteral("Adm"));
    CarregaImagensBotoes(*FImgButtons);
    setWindowTitle(QStringLiteral("TTela"));
    setBackgroundRole(QPalette::Window);
    // This font is in force while a descendant's constructor builds its controls; FormCreate later
    // replaces it with Verdana at 8 points.
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPixelSize(11);
    setFont(fonte);
}

TTTela::~TTTela()
{
    // closeEvent removes the filter only for an accepted close, so a screen destroyed while still
    // open gives it up here.
    qApp->removeEventFilter(this);
}

platform::Hook<TTTela::Monitor>& TTTela::monitorHook()
{
    // One hook shared by all screens, made on the first call.
    static platform::Hook<Monitor> hook;
    return hook;
}

void TTTela::AfterConstruction()
{
    // Kept apart from the constructor because a virtual call made there would not reach a
    // descendant's FormCreate.
    if (FCriada)
        return;
    // Marked before the handlers run: if one of them shows the screen, showEvent comes back here
    // and must not create it twice.
    FCriada = true;
    LoadedTela(this);
    FormCreate(this);
}

void TTTela::FormCreate(QObject*)
{
    escolheActiveControl();
    XTelaAuxilar = false;
    if (dmEmpresa)
        ExecutaScritp(tabelaEmpresaDoModulo(), 1, QString());
    AtivaPrimeiraAba(this);
    xHabilitaAtalhoMenu = true;
    FScaled = true;
    if (x1024)
        verificaResolucao();
    setFont(QFont(QStringLiteral("Verdana"), 8));
}

void TTTela::escolheActiveControl()
{
    // A control chosen by a descendant is kept. Otherwise the first direct child that can take the
    // focus wins, in order of creation.
    if (FActiveControl)
        return;
    for (QObject* filho : children()) {
        auto* controle = qobject_cast<QWidget*>(filho);
        if (controle && !controle->isWindow() && PodeTerFoco(controle)) {
            FActiveControl = controle;
            return;
        }
    }
}

void TTTela::verificaResolucao()
{
    const QRect area = monitor(*this);
    // Both sides must reach the minimum: 1280x720 fails on its height.
    if (area.width() >= 1024 && area.height() >= 768)
        return;
    MsgInfo(QStringLiteral("Resolução mínima para essa tela deve ser 1024x768"), 396, 860);
    // The close is queued because this runs during creation, perhaps inside showEvent. With
    // ShowModal the request waits for the modal loop, which then ends as for any other closing.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TTTela::FormShow(QObject*)
{
    if (dmEmpresa)
        ExecutaScritp(tabelaEmpresaDoModulo(), 0, QString());
    // An exception cannot leave a Qt event handler: a failed read is reported here, and the
    // next showing tries again.
    try {
        CriaCamposPersonalizados();
    } catch (const std::exception& erro) {
        MsgErro(QString::fromUtf8(erro.what()), QStringLiteral("Erro"));
    }
}

void TTTela::FormActivate(QObject*)
{
    if (dmEmpresa)
        ExecutaScritp(tabelaEmpresaDoModulo(), 2, QString());
    // Asked after the script has run, and only when some window of the application is active.
    if (QApplication::activeWindow())
        messagePresenter().bringActiveWindowToFront();
}

// Does nothing here; eventFilter calls it, and an override sets the key to 0 to stop the event.
void TTTela::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}

void TTTela::ExecutaScritp(TTB* TBEmpresa, int TipoExecucao, const QString& NomeRegraValidar)
{
    // A screen without a script leaves here, before any library or component is registered.
    if (FExecutandoScript || FScripter->SourceCode().trimmed().isEmpty())
        return;
    // Declared outside the try so that the flag still holds while a handler below shows its error
    // box. It is restored on each way out, early returns included.
    const QScopedValueRollback emExecucao(FExecutandoScript, true);
    try {
        // A source whose top level failed, or one without the function, ends quietly:
        // preparaScript has already reported the failure.
        if (!preparaScript() || !FScripter->HasFunction(QStringLiteral("ExecutaScritp")))
            return;
        QObject* empresa = ObjetoDoDataSet(TBEmpresa, FScripter);
        FScripter->CallFunction(QStringLiteral("ExecutaScritp"),
                                {QVariant::fromValue(empresa), TipoExecucao, NomeRegraValidar});
    } catch (const ScriptError& erro) {
        // A script failing on activation (2) is shown once, yet its failure on showing (0) is
        // still reported. A new source empties the set.
        if (!FTiposComFalha.contains(TipoExecucao)) {
            FTiposComFalha.insert(TipoExecucao);
            MostraErroScript(erro);
        }
    } catch (const std::exception& erro) {
        MsgErro(QString::fromUtf8(erro.what()), QStringLiteral("Erro no script"));
    }
}

// The libraries and the screen's components go into the engine, then the script's top
// level runs once for each source it is given, which defines its functions; a source that
// fails there is reported once.
bool TTTela::preparaScript()
{
    const QString fonte = FScripter->SourceCode();
    if (fonte == FScriptPreparado)
        return FScriptPronto;
    // Recorded before the run, so a source that fails is not run again on the next call, which
    // just gets the stored false.
    FScriptPreparado = fonte;
    FScriptPronto = false;
    FTiposComFalha.clear();
    RegistraLibaryScript(*FScripter);
    RegistraComponenteScript(*FScripter);
    try {
        FScripter->Execute();
        FScriptPronto = true;
    } catch (const ScriptError& e) {
        MostraErroScript(e);
    }
    return FScriptPronto;
}

void TTTela::TimerTimer(QObject*)
{
    close();
}

void TTTela::MaximaTela()
{
    // Inside an MDI area the screen is left as it is.
    if (qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    // Changing the window flags hides a visible window in Qt, so visibility is read first and the
    // screen shown again afterwards. The flags chosen leave out the minimise button.
    const bool visivel = isVisible();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (visivel)
        show();
}

void TTTela::PostaMaximaTela()
{
    // The event must come from the heap, since Qt's queue takes ownership and deletes it after
    // delivery to event().
    QCoreApplication::postEvent(this, new QEvent(WM_MAXIMATELA));
}

// The loop lives on this function's stack and FModalLoop lends it to setModalResult and hideEvent
// while the screen is up. Closing hides the screen, hideEvent quits the loop, and a result still
// at mrNone becomes mrCancel.
int TTTela::ShowModal()
{
    AfterConstruction();
    QEventLoop laco;
    FModalLoop = &laco;
    // Cleared after creation, so a result set by FormCreate does not count, while one set from
    // FormShow does.
    FModalResult = mrNone;
    const Qt::WindowModality antes = windowModality();
    setWindowModality(Qt::ApplicationModal);
    show();
    // FormShow may already have closed the screen. A quit given before exec has no effect, so
    // entering the loop then would wait with nothing left to end it.
    if (isVisible())
        laco.exec(QEventLoop::DialogExec);
    // Cleared before hide(), so that hideEvent does not quit a loop that is over.
    FModalLoop = nullptr;
    hide();
    setWindowModality(antes);
    return FModalResult == mrNone ? int(mrCancel) : FModalResult;
}

void TTTela::setModalResult(int resultado)
{
    FModalResult = resultado;
    if (resultado != mrNone && FModalLoop)
        close();
}

int TTTela::ShowModalNormalizeTopMosts(bool pTelaAuxiliar)
{
    XTelaAuxilar = pTelaAuxiliar;
    NormalizaTopMosts();
    // The destructor restores the top-most windows after ShowModal finishes, by return or by
    // exception.
    struct Restaura {
        ~Restaura() { RestauraTopMosts(); }
    } restaura;
    return ShowModal();
}

// Works by recursion up the parents, stopping at the window. Pages are opened on the way up, the
// innermost first; focus is tried on the way back, the outermost first, so the control asked for
// comes last and keeps it.
void TTTela::SetFocusZOL(QWidget* component)
{
    if (!component)
        return;
    if (QTabWidget* paginas = paginasDe(component)) {
        // The framework's own page control changes page through its own method, which takes its
        // own sheet type; other combinations use Qt's.
        auto* framework = dynamic_cast<TQEPcxPageControl*>(paginas);
        auto* folha = dynamic_cast<TcxTabSheet*>(component);
        if (framework && folha)
            framework->setActivePage(folha);
        else
            paginas->setCurrentWidget(component);
        component->show();
    }
    QWidget* pai = component->parentWidget();
    if (pai && !component->isWindow() && !pai->isWindow())
        SetFocusZOL(pai);
    // Visibility is tested only now, because a control on a closed page becomes visible once the
    // calls above have opened its pages.
    if (PodeTerFoco(component) && component->isVisible())
        component->setFocus(Qt::OtherFocusReason);
}

bool TTTela::FindTabByCaption(const QString& pCaption)
{
    for (QTabWidget* paginas : findChildren<QTabWidget*>()) {
        auto* framework = dynamic_cast<TQEPcxPageControl*>(paginas);
        if (!framework)
            continue;
        // Hidden tabs are passed over even when their caption matches, and plain Qt tab widgets
        // are not searched.
        for (int i = 0; i < framework->PageCount(); ++i)
            if (framework->tabText(i) == pCaption && framework->isTabVisible(i)) {
                SetFocusZOL(framework->widget(i));
                return true;
            }
    }
    return false;
}

void TTTela::RegistraLibaryScript(ScriptEngine& xscripter)
{
    RegistraBibliotecasScript(xscripter);
}

void TTTela::RegistraComponenteScript(ScriptEngine& xscripter)
{
    if (!xAutoCompletion)
        xAutoCompletion = std::make_unique<QStringList>();
    // Registration runs again for each new source, so a name already in the list is not added
    // twice.
    auto oferece = [this](const QString& nome) {
        if (!xAutoCompletion->contains(nome))
            xAutoCompletion->append(nome);
    };
    // The screen itself goes to the engine but not into the completion list, and only when it has
    // a name.
    if (!objectName().isEmpty())
        xscripter.AddComponent(this);
    for (QObject* componente : componentesNomeados(*this)) {
        xscripter.AddComponent(componente);
        oferece(componente->objectName());
    }
    if (!dmEmpresa)
        return;
    for (QObject* componente : dmEmpresa->children()) {
        if (componente->objectName().isEmpty())
            continue;
        // The prefix keeps the two sets of names apart: the module's TBEmpresa becomes
        // dmEmpresa_TBEmpresa beside any TBEmpresa of the screen.
        const QString nome = QStringLiteral("dmEmpresa_") + componente->objectName();
        xscripter.AddObject(nome, componente);
        oferece(nome);
    }
}

void TTTela::CriaCamposPersonalizados()
{
    if (!XConexao || FCamposCriados)
        return;
    const QList<TCampoPersonalizado> campos = LeCamposPersonalizados(*XConexao, objectName());
    // Set after the read, so a read that throws is tried again on the next showing, and before the
    // loop, so fields already made are not made twice.
    FCamposCriados = true;
    platform::DataSource* fonte = nullptr;
    QString nomeFonte;
    QWidget* referencia = nullptr;
    for (const TCampoPersonalizado& c : campos) {
        const QString nome = NomeDataSourceCampo(c.data_source);
        // Consecutive rows naming the same data source or reference reuse the one found for the
        // row before, ignoring letter case.
        if (!fonte || nome.compare(nomeFonte, Qt::CaseInsensitive) != 0) {
            fonte = DataSourceCampo(*this, c.data_source);
            nomeFonte = nome;
        }
        if (!referencia || referencia->objectName().compare(c.referencia, Qt::CaseInsensitive) != 0)
            referencia = qobject_cast<QWidget*>(ComponentePorNome(this, c.referencia));
        // A row whose data source or reference control this screen does not have is left out.
        if (fonte && referencia && referencia->parentWidget())
            criaCampoPersonalizado(fonte, referencia, c.posicao, c.campo);
    }
}

// Has two ways of placing a field. When the reference sits in a layout item with a group, the new
// control joins that group at a computed index; otherwise it is placed by coordinates among the
// reference's siblings.
void TTTela::criaCampoPersonalizado(platform::DataSource* fonte, QWidget* referencia, int posicao,
                                    const QString& campo)
{
    auto* item = dynamic_cast<TdxLayoutItem*>(referencia->parentWidget());
    TQEPdxLayoutControl* layout = nullptr;
    for (QWidget* w = item ? item->parentWidget() : nullptr; w && !layout; w = w->parentWidget())
        layout = dynamic_cast<TQEPdxLayoutControl*>(w);
    // A layout is found only by climbing from an item, so testing it also guarantees that item is
    // not null.
    TdxLayoutGroup* grupo = layout && item->Parent() ? item->Parent() : nullptr;
    const TPosicaoCampo p = PosicaoCampoPersonalizado(referencia->geometry(), posicao,
                                                      grupo ? grupo->IndexOf(item) : 0);
    if (grupo) {
        CriaQEPControle(this, fonte, campo, layout, p.top, p.left, p.indice, grupo);
        return;
    }
    QWidget* pai = referencia->parentWidget();
    TQEPControle* controle = CriaQEPControle(this, fonte, campo, pai, p.top, p.left, 0, nullptr);
    // Shown first: the control builds its caption and editor, and with them takes its size.
    controle->show();
    QList<QRect> ocupados;
    for (const QWidget* w : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != controle && !w->isHidden() && !w->isWindow())
            ocupados << w->geometry();
    controle->setGeometry(LugarLivreCampo(AjustaCampoForaDoLayout(controle->geometry(), posicao),
                                          ocupados, pai->size(), posicao));
}

bool TTTela::event(QEvent* e)
{
    if (e->type() == WM_MAXIMATELA) {
        MaximaTela();
        return true;
    }
    // The handler runs before Qt's own treatment of the activation, and the event still goes on to
    // it.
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
        // The filter sits on the application and sees other windows' keys too; this keeps to the
        // screen's own controls and leaves out dialogs it opened.
        if (controle && controle->window() == this && controle == QApplication::focusWidget()) {
            auto* tecla = static_cast<QKeyEvent*>(e);
            int key = tecla->key();
            FormKeyDown(watched, key, tecla->modifiers());
            // Key is a copy, so only 0 has an effect; another changed value does not alter the
            // event.
            if (key == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TTTela::showEvent(QShowEvent* e)
{
    AfterConstruction();
    if (!FCentralizada && isWindow() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Screens open in the middle of their monitor the first time they show.
        FCentralizada = true;
        QRect area = geometry();
        // On a 1920x1080 monitor at the origin the centre is (959, 539), so an 800x600 screen
        // moves to (560, 240).
        area.moveCenter(monitor(*this).center());
        move(area.topLeft());
    }
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // does not count as a new showing.
    if (!e->spontaneous()) {
        // Installing the same filter again only moves it to the front, so a screen hidden and
        // shown again still sees each key once.
        qApp->installEventFilter(this);
        FormShow(this);
        // Read after FormShow, which may therefore still change the control; the pointer turns
        // null if that control is deleted.
        if (FActiveControl)
            FActiveControl->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TTTela::closeEvent(QCloseEvent* e)
{
    FormClose(this);
    QWidget::closeEvent(e);
    // A close that is refused leaves the screen open, so its key filter stays.
    if (e->isAccepted())
        qApp->removeEventFilter(this);
}

void TTTela::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Minimising also brings a hide event, but a spontaneous one, and must not end ShowModal.
    if (FModalLoop && !e->spontaneous())
        FModalLoop->quit();
}

}  // namespace zol
