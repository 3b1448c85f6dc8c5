#pragma once

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/library/TAdm.h"
#include "framework/ui/controls/FirstPage.h"
#include "platform/core/Hook.h"

class QEventLoop;

namespace platform {
class DataSource;
}

namespace zol {

class TImageListComponente;
class ScriptEngine;
class ScriptStyler;
class TTB;

// Modal results as the screens return them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A message the application delivers to one of its objects: the object, the kind of the
// message and the event that carries it.
struct TMsg {
    QObject* hwnd = nullptr;
    QEvent::Type message = QEvent::None;
    QEvent* event = nullptr;
};

// The form every screen of the framework descends from: the same font and placement, an
// optional minimum-resolution check, a maximise request that can be posted, modal showing
// that keeps top-most windows in order, focus operations that open the tab pages in front
// of a control, the user-defined fields of table tcampo_personalizado, and the hooks that
// hand the screen and its components to a script engine.
//
// A descendant builds its components in its constructor and then calls AfterConstruction
// (or lets the first showing do it): that is when the screen's creation handler runs, so
// a descendant's FormCreate sees its own components and may set x1024 before calling the
// base one. Main thread only.
class TTTela : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool XTelaAuxilar MEMBER XTelaAuxilar)
    Q_PROPERTY(int XChamarRecados MEMBER XChamarRecados)
    Q_PROPERTY(int xPosicaoArray MEMBER xPosicaoArray)
    Q_PROPERTY(bool xHabilitaAtalhoMenu MEMBER xHabilitaAtalhoMenu)
    Q_PROPERTY(QString xCodModulo MEMBER xCodModulo)
    Q_PROPERTY(bool x1024 MEMBER x1024)
    Q_PROPERTY(QString Dev MEMBER Dev)
public:
    // Posted to a screen to maximise it once the events before it have run.
    static constexpr QEvent::Type WM_MAXIMATELA = QEvent::Type(QEvent::User + 2042);

    explicit TTTela(QWidget* owner = nullptr);
    ~TTTela() override;

    // Runs the creation handler once; the first showing runs it when nobody did.
    void AfterConstruction();

    // ---- Public fields for descendants
    bool XTelaAuxilar = false;
    int XChamarRecados = 0;
    int xPosicaoArray = 0;
    bool xHabilitaAtalhoMenu = false;
    QString xCodModulo;
    bool x1024 = false;  // set before the base FormCreate runs
    QString Dev;
    std::vector<ScriptEngine*> xscript;  // engines of descendants; not owned

    // The screen's components, in the order they are made (each under its own name): the
    // form's image list (empty, 16x16, for descendants), the script editor's styler, the
    // screen's script engine, the access level and the 17 button pictures of 16x16 in
    // ImagemBotao's order.
    TImageListComponente* ImageList1() const { return FImageList1; }
    ScriptStyler* MemoStyler() const { return FMemoStyler; }
    ScriptEngine& Scripter() const { return *FScripter; }
    TAdm* Adm() const { return FAdm; }
    TImageListComponente* ImgButtons() const { return FImgButtons; }
    bool KeyPreview() const { return FKeyPreview; }
    void setKeyPreview(bool on) { FKeyPreview = on; }
    bool Scaled() const { return FScaled; }

    // The control that takes the focus when the screen shows.
    QWidget* ActiveControl() const { return FActiveControl; }
    void setActiveControl(QWidget* controle) { FActiveControl = controle; }

    // ---- Showing
    // Shows the screen and waits until it closes: the result set by setModalResult, or
    // mrCancel when it was closed otherwise.
    virtual int ShowModal();
    int ModalResult() const { return FModalResult; }
    // A result other than mrNone closes a screen shown modally.
    void setModalResult(int resultado);
    int ShowModalNormalizeTopMosts(bool pTelaAuxiliar);
    // Asks for the maximisation once the events already queued have run.
    void PostaMaximaTela();

    // ---- Focus
    // Opens every tab page in front of the control, from the outermost, then focuses it.
    void SetFocusZOL(QWidget* component);
    // Focuses the first visible page of the screen's TQEPcxPageControls whose caption is
    // exactly this one (letter case counts).
    bool FindTabByCaption(const QString& pCaption);

    // ---- Scripts
    // Every script library of the framework.
    void RegistraLibaryScript(ScriptEngine& xscripter);
    // The screen and its named components, then the company data module's components as
    // "dmEmpresa_" + name; their names are offered to the script editor's completion.
    virtual void RegistraComponenteScript(ScriptEngine& xscripter);
    // Null until the first registration.
    const QStringList* AutoCompletion() const { return xAutoCompletion.get(); }

    // ---- Grids
    void BeginUpdateTodosComponentes();
    void EndUpdateTodosComponentes();

    // ---- Hooks for descendants
    // The screen calls it on creation (1), showing (0) and activation (2) while the company
    // data module exists, with that module's company table (its component "TBEmpresa",
    // null when it has none). The framework brings no script of its own: a screen given one
    // (Scripter().SetSourceCode) has its function "ExecutaScritp" (TBEmpresa, TipoExecucao,
    // NomeRegraValidar) run on the screen's own objects, the libraries and the screen's
    // components registered first. It never fails: a script error is shown in the library's
    // error box and the screen goes on. A call made while one runs (the error box activates
    // the screen again when it closes) is skipped, and a kind that failed is reported only
    // the first time for the same source.
    virtual void ExecutaScritp(TTB* TBEmpresa, int TipoExecucao, const QString& NomeRegraValidar);
    // Empty hooks a descendant fills: the base screen calls none of them. PROCESSAMSG and
    // Teclas take an application message (a descendant that wants them installs them where
    // it receives the messages, an application event filter say); HANDLED true swallows it.
    virtual void PROCESSAMSG(TMsg& MSG, bool& HANDLED) { (void)MSG, (void)HANDLED; }
    virtual void Teclas(TMsg& MSG, bool& HANDLED) { (void)MSG, (void)HANDLED; }
    virtual void VerificaBotoes() {}
    void TimerTimer(QObject* Sender);

    // The monitor that holds the screen, as the resolution check sees it; tests install
    // their own (empty: the screen's own monitor).
    using Monitor = std::function<QRect(const QWidget&)>;
    static platform::Hook<Monitor>& monitorHook();

protected:
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormActivate(QObject* Sender);
    virtual void FormClose(QObject* Sender) { (void)Sender; }
    // With KeyPreview the screen sees every key of its controls first; a key set to 0 is
    // swallowed.
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void MaximaTela();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void escolheActiveControl();
    void verificaResolucao();
    void CriaCamposPersonalizados();
    void criaCampoPersonalizado(platform::DataSource* fonte, QWidget* referencia, int posicao,
                                const QString& campo);

    TImageListComponente* FImageList1;
    ScriptStyler* FMemoStyler;
    ScriptEngine* FScripter;
    TAdm* FAdm;
    TImageListComponente* FImgButtons;
    bool preparaScript();

    std::unique_ptr<QStringList> xAutoCompletion;
    QString FScriptPreparado;  // the source whose top level has run on the engine
    bool FScriptPronto = false;
    bool FExecutandoScript = false;
    QSet<int> FTiposComFalha;  // kinds whose failure was reported for the prepared source
    bool FCamposCriados = false;
    QPointer<QWidget> FActiveControl;
    QEventLoop* FModalLoop = nullptr;
    int FModalResult = mrNone;
    bool FKeyPreview = true;
    bool FScaled = false;
    bool FCriada = false;
    bool FCentralizada = false;
};

}  // namespace zol
