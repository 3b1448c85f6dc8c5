// The base screen: its settings and components after creation, the resolution check, the
// posted maximisation, modal showing, key preview and the focus operations across tab pages.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
// A screen holds grids and field controls side by side: their headers go together.
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/screen/DataSourceComponent.h"
#include "framework/ui/screen/ScreenImages.h"
#include "framework/ui/screen/ScriptStyler.h"
#include "framework/ui/screen/Tela.h"
#include "framework/ui/screen/UserDefinedFields.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;

namespace {

// Compared whole with the text handed to the dialog, so a change of wording or accent on either
// side fails the resolution test.
const QString kResolucao = QStringLiteral("Resolução mínima para essa tela deve ser 1024x768");

// A screen as applications write them: components built in the constructor, then the
// creation handler.
class TFMClientes : public TTTela {
    Q_OBJECT
public:
    // Children are made first, then x1024 is set, and AfterConstruction comes last, because the
    // creation handler works on what is already there: it can only choose a first control or reset
    // tab pages that exist by then. A component added after that call would be missed by it.
    explicit TFMClientes(bool pedeResolucao = false)
    {
        setObjectName(QStringLiteral("FMClientes"));
        auto* layout = new QVBoxLayout(this);
        rotulo = new QLabel(QStringLiteral("Nome"), this);
        escondido = new QLineEdit(this);
        // Hidden on purpose and placed before the name edit, so a search for the first focusable
        // control that ignored visibility would stop here.
        escondido->hide();
        nome = new QLineEdit(this);
        nome->setObjectName(QStringLiteral("EdNome"));
        layout->addWidget(rotulo);
        layout->addWidget(escondido);
        layout->addWidget(nome);
        // Its object name is the part after the point in "FMClientes.DSClientes", the form in
        // which DataSourceCampo is asked for it.
        fonte = new DataSourceComponent(QStringLiteral("DSClientes"), this);
        x1024 = pedeResolucao;
        AfterConstruction();
    }

    QLabel* rotulo;
    QLineEdit* escondido;
    QLineEdit* nome;
    DataSourceComponent* fonte;
    // Keys in the order the preview received them, noted before any is cleared, so a swallowed key
    // is listed too.
    QList<int> teclas;
    int swallowed = Qt::Key_X;

protected:
    // Key is a reference: setting it to 0 tells the caller that the key was consumed and must not
    // reach the focused control. The key is recorded first and the base handler runs last, so the
    // base sees 0 for a swallowed key.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override
    {
        teclas << Key;
        if (Key == swallowed)
            Key = 0;
        TTTela::FormKeyDown(Sender, Key, Shift);
    }
};

// Adds nothing but a distinct C++ type. Without Q_OBJECT it keeps the meta-object of QTabWidget,
// so className() still answers "QTabWidget" and only the dynamic type tells the two apart.
class DerivedTabs : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
};

// The same device for the framework's page control: equal behaviour, another type, so that a test
// can tell an exact class match from an "is a" match.
class DerivedPageControl : public TQEPcxPageControl {
public:
    using TQEPcxPageControl::TQEPcxPageControl;
};

class DerivedGroup : public TdxLayoutGroup {
public:
    using TdxLayoutGroup::TdxLayoutGroup;
};

// Adds one page for each caption, each holding a line edit owned by that page, so a test can focus
// something inside it. Without p a new control is made; a control passed in, such as one of a
// derived class, is given pai as its parent, which then owns it.
TQEPcxPageControl* paginas(QWidget* pai, const QStringList& captions,
                           TQEPcxPageControl* p = nullptr)
{
    p = p ? p : new TQEPcxPageControl(pai);
    p->setParent(pai);
    for (const QString& c : captions)
        new QLineEdit(p->AddPage(c));
    return p;
}

// The members are built in the order they are declared and destroyed in reverse, so the presenter
// goes before the globals. Screens made inside a test body are locals and are gone before any of
// them.
class Tela : public ::testing::Test {
protected:
    // Makes the screen believe its monitor has this size, with its corner at 0,0. The lambda
    // captures by value because it is called long after this function has returned. A second call
    // in the same test replaces the installation held so far.
    void monitor(int largura, int altura)
    {
        monitor_ = TTTela::monitorHook().install(
            [=](const QWidget&) { return QRect(0, 0, largura, altura); });
    }
    platform::Hook<TTTela::Monitor>::Installation monitor_;

    const testsupport::FrameworkGlobals globals{dmEmpresa};
    testsupport::RecordingPresenter presenter;
};

TEST_F(Tela, CreationGivesTheScreenItsSettings)
{
    TFMClientes tela;
    EXPECT_EQ(tela.windowTitle(), "TTela");
    EXPECT_EQ(tela.font().family(), "Verdana");
    EXPECT_EQ(tela.font().pointSize(), 8);
    EXPECT_TRUE(tela.xHabilitaAtalhoMenu);
    EXPECT_TRUE(tela.Scaled());
    EXPECT_TRUE(tela.KeyPreview());
    EXPECT_FALSE(tela.XTelaAuxilar);
    ASSERT_NE(tela.Adm(), nullptr);
    EXPECT_EQ(tela.Adm()->Nivel(), 0);
    EXPECT_FALSE(tela.Adm()->Log());
    // The label takes no focus and the hidden edit cannot: the name edit is the first.
    EXPECT_EQ(tela.ActiveControl(), tela.nome);

    // ActiveControl could be read before showing, but QApplication::focusWidget() answers only for
    // an active window, hence the wait before the real focus is compared.
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    EXPECT_EQ(QApplication::focusWidget(), tela.nome);
    EXPECT_TRUE(presenter.calls.contains("front"));
}

TEST_F(Tela, OpensInTheMiddleOfItsMonitor)
{
    monitor(1920, 1080);
    TFMClientes tela;
    // Sized before it is shown, since the centre is worked out from the size at that moment: (1920
    // - 400) / 2 = 760 across and (1080 - 200) / 2 = 440 down.
    tela.resize(400, 200);
    tela.show();
    EXPECT_EQ(tela.pos(), QPoint(760, 440));  // where its frame starts
    // Moved by the user, it stays where it was put the next time it shows.
    tela.move(10, 20);
    // Showing again is a second pass through the code that centred the screen, so this catches
    // centring that is repeated instead of done once.
    tela.hide();
    tela.show();
    EXPECT_EQ(tela.pos(), QPoint(10, 20));
}

TEST_F(Tela, ResolutionCheckOnlyWhenAskedAndBelow1024x768)
{
    struct Caso {
        bool x1024;
        int largura, altura;
        bool fecha;
    };
    // The limit itself passes: 1024x768 is accepted, while one pixel less in either direction is
    // enough to close the screen. The 800x600 row shows that a small monitor does not matter
    // unless the screen asked for the check.
    const Caso casos[] = {
        {false, 800, 600, false}, {true, 1024, 768, false}, {true, 1920, 1080, false},
        {true, 1023, 768, true},  {true, 1024, 767, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.x1024 << " " << c.largura << "x" << c.altura);
        monitor(c.largura, c.altura);
        // The presenter lives as long as the fixture, so messages of the previous row must go or
        // the count of 1 would be wrong. The monitor is installed before the screen is built, so
        // creation and showing both see it.
        presenter.shown.clear();
        TFMClientes tela(c.x1024);
        tela.show();
        // The font is the screen's in every case.
        EXPECT_EQ(tela.font().family(), "Verdana");
        if (c.fecha) {
            ASSERT_EQ(presenter.shown.size(), 1);
            EXPECT_EQ(presenter.shown[0].dialogo.pTexto, kResolucao);
            EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
            EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);
            // The message is already recorded when show() returns, but the closing may still need
            // the event loop, so it is waited for instead of tested at once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !tela.isVisible(); }));
        } else {
            EXPECT_TRUE(presenter.shown.isEmpty());
            // Lets a posted close run, if there were one; without this the screen would look
            // visible merely because its events had not been handled.
            QCoreApplication::processEvents();
            EXPECT_TRUE(tela.isVisible());
        }
    }
}

TEST_F(Tela, MaximisationIsPostedAndSkipsMdiChildren)
{
    TFMClientes tela;
    tela.show();
    tela.PostaMaximaTela();
    EXPECT_FALSE(tela.windowState() & Qt::WindowMaximized);  // not before the events run
    // The flag test yields a QFlags value, and the predicate has to return a plain bool, hence the
    // conversion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(tela.windowState() & Qt::WindowMaximized); }));
    // Qt hides a shown widget when its window flags change. The minimise button is taken away
    // here, so the screen must have been shown again afterwards.
    EXPECT_TRUE(tela.isVisible());
    EXPECT_FALSE(tela.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(tela.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The area is a local that owns the sub-window, which in turn owns the screen put in it, so
    // filha needs no delete.
    QMdiArea area;
    auto* filha = new TFMClientes;
    QMdiSubWindow* janela = area.addSubWindow(filha);
    area.show();
    // Starts the sub-window in its normal state, so a maximised flag found later could only come
    // from the posted request.
    janela->showNormal();
    filha->PostaMaximaTela();
    // Delivers what is waiting for this one receiver, so the absence of the flag is judged after
    // the request was handled and not before.
    QCoreApplication::sendPostedEvents(filha);
    EXPECT_FALSE(filha->windowState() & Qt::WindowMaximized);
}

TEST_F(Tela, ShowModalReturnsTheResultOrCancel)
{
    TFMClientes tela;
    // ShowModal does not return until the screen is done, so the result is scheduled beforehand:
    // the timer fires inside the modal loop and setting the result ends it.
    QTimer::singleShot(0, &tela, [&] { tela.setModalResult(mrOk); });
    EXPECT_EQ(tela.ShowModal(), mrOk);
    EXPECT_FALSE(tela.isVisible());

    // The same screen runs again and is closed without a result. Getting mrCancel also proves that
    // the mrOk of the first run was not kept.
    QTimer::singleShot(0, &tela, [&] { tela.close(); });
    EXPECT_EQ(tela.ShowModal(), mrCancel);
}

TEST_F(Tela, ShowModalNormalizeTopMostsRestoresThemAfterTheScreen)
{
    TFMClientes tela;
    // The marker is written while the modal loop is running, which fixes where the screen stood
    // between the normalising and the restoring.
    QTimer::singleShot(0, &tela, [&] {
        presenter.calls << "shown";
        tela.setModalResult(7);
    });
    EXPECT_EQ(tela.ShowModalNormalizeTopMosts(true), 7);
    // False on a newly made screen, and still true once the modal run has ended: returning does
    // not reset it.
    EXPECT_TRUE(tela.XTelaAuxilar);
    // Showing a screen also logs "front", at a place that does not matter here. Removing it leaves
    // the three entries whose order is under test.
    presenter.calls.removeAll("front");
    EXPECT_EQ(presenter.calls, QStringList({"normalize", "shown", "restore"}));
}

TEST_F(Tela, KeyPreviewSeesEveryKeyOnceAndSwallowsWhatItClears)
{
    TFMClientes tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    tela.nome->setFocus();
    QTest::keyClick(tela.nome, Qt::Key_A);
    QTest::keyClick(tela.nome, Qt::Key_X);
    // Equality of the whole list, not mere presence, shows that no key was previewed twice. X is
    // in the list yet missing from the text: FormKeyDown set it to 0 before the edit could take
    // it.
    EXPECT_EQ(tela.teclas, QList<int>({Qt::Key_A, Qt::Key_X}));
    EXPECT_EQ(tela.nome->text(), "a");

    // With the preview off the key goes straight to the edit: the list stays at two entries while
    // the text grows from "a" to "ab".
    tela.setKeyPreview(false);
    QTest::keyClick(tela.nome, Qt::Key_B);
    EXPECT_EQ(tela.teclas.size(), 2);
    EXPECT_EQ(tela.nome->text(), "ab");
}

TEST_F(Tela, SetFocusZOLOpensEveryEnclosingPageFromTheOutermost)
{
    TFMClientes tela;
    auto* externas = new QTabWidget(&tela);
    tela.layout()->addWidget(externas);
    externas->addTab(new QWidget, "Geral");
    auto* pagina = new QWidget;
    externas->addTab(pagina, "Fiscal");
    auto* internas = new QTabWidget(pagina);
    internas->addTab(new QWidget, "ICMS");
    auto* paginaInterna = new QWidget;
    internas->addTab(paginaInterna, "IPI");
    // Sits two levels deep, on the second page of a tab widget that is itself on the second page
    // of another, so it is hidden twice over at the start.
    auto* aliquota = new QLineEdit(paginaInterna);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    ASSERT_EQ(externas->currentIndex(), 0);

    tela.SetFocusZOL(aliquota);
    EXPECT_EQ(externas->currentIndex(), 1);
    EXPECT_EQ(internas->currentIndex(), 1);
    // isVisible() is true only when the ancestors are visible as well, so this confirms that both
    // pages are really open and not just selected. A hidden control could not take the focus
    // checked next.
    EXPECT_TRUE(aliquota->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), aliquota);

    // A page itself is opened too.
    tela.SetFocusZOL(externas->widget(0));
    EXPECT_EQ(externas->currentIndex(), 0);
}

TEST_F(Tela, FirstPageOnCreationOnlyForTheFrameworkClassesThemselves)
{
    // Builds each kind of tab container twice, once as the framework's or Qt's own class and once
    // as a derived one, and puts them all on their second page before the creation handler runs.
    struct Tabs : TTTela {
        Tabs()
        {
            comuns = new QTabWidget(this);
            derivadas = new DerivedTabs(this);
            for (QTabWidget* t : {comuns, derivadas}) {
                t->addTab(new QWidget, "1");
                t->addTab(new QWidget, "2");
            }
            framework = paginas(this, {"1", "2"});
            // Made without a parent; paginas() gives it one, so the screen owns it like the
            // others.
            frameworkDerivada = paginas(this, {"1", "2"}, new DerivedPageControl);
            auto* layout = new TQEPdxLayoutControl(this);
            grupo = layout->Items().AddGroup("Abas", true);
            grupoDerivado = new DerivedGroup("Derivado", true);
            for (TdxLayoutGroup* g : {grupo, grupoDerivado}) {
                g->AddItem("1", new QLineEdit);
                g->AddItem("2", new QLineEdit);
            }
            layout->Items().InsertItem(grupoDerivado, 1);
            // The casts give the list a single element type, which deducing it from the braces
            // requires. Index 1 is set because adding pages leaves the first one selected, and a
            // reset to 0 would then show nothing.
            for (QTabWidget* t : {comuns, derivadas, static_cast<QTabWidget*>(framework),
                                  static_cast<QTabWidget*>(frameworkDerivada)})
                t->setCurrentIndex(1);
            grupo->setItemIndex(1);
            grupoDerivado->setItemIndex(1);
            AfterConstruction();
        }
        QTabWidget* comuns;
        QTabWidget* derivadas;
        TQEPcxPageControl* framework;
        TQEPcxPageControl* frameworkDerivada;
        TdxLayoutGroup* grupo;
        TdxLayoutGroup* grupoDerivado;
    } tela;
    // Index 0 means that creation sent the container back to its first page, index 1 that it was
    // left alone. The derived classes keep 1 although each "is a" tab widget, page control or
    // group, so the test for the class has to be exact.
    EXPECT_EQ(tela.comuns->currentIndex(), 0);
    EXPECT_EQ(tela.derivadas->currentIndex(), 1);
    EXPECT_EQ(tela.framework->currentIndex(), 0);
    EXPECT_EQ(tela.frameworkDerivada->currentIndex(), 1);
    EXPECT_EQ(tela.grupo->ItemIndex(), 0);
    EXPECT_EQ(tela.grupoDerivado->ItemIndex(), 1);
}

TEST_F(Tela, FindTabByCaptionFocusesTheFirstVisiblePageOfThatExactCaption)
{
    TFMClientes tela;
    TQEPcxPageControl* primeiras = paginas(&tela, {"Geral", "Fiscal"});
    TQEPcxPageControl* segundas = paginas(&tela, {"Geral", "Fiscal"});
    tela.layout()->addWidget(primeiras);
    tela.layout()->addWidget(segundas);
    auto* comuns = new QTabWidget(&tela);  // not one of the framework's: not searched
    comuns->addTab(new QLineEdit, "Extra");
    tela.layout()->addWidget(comuns);
    // The first control has a matching caption on a hidden page, so a correct search must pass
    // over it and go on to the second control.
    primeiras->setTabVisible(1, false);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));

    // Differs from the real caption in letter case alone, which is enough for no match.
    EXPECT_FALSE(tela.FindTabByCaption("fiscal"));
    EXPECT_FALSE(tela.FindTabByCaption("Extra"));
    // The two failed searches must leave the pages as they were, otherwise the change expected
    // below could have happened too early.
    EXPECT_EQ(segundas->currentIndex(), 0);
    ASSERT_TRUE(tela.FindTabByCaption("Fiscal"));
    // The control whose matching page is hidden is not touched, even though it comes first.
    EXPECT_EQ(primeiras->currentIndex(), 0);
    EXPECT_EQ(segundas->ActivePage(), segundas->Page(1));
}

TEST_F(Tela, SetFocusZOLOpensTheFrameworksPages)
{
    TFMClientes tela;
    TQEPcxPageControl* p = paginas(&tela, {"Geral", "Fiscal"});
    tela.layout()->addWidget(p);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    // The line edit that paginas() put on the second page, hidden until that page is opened.
    auto* edit = p->Page(1)->findChild<QLineEdit*>();
    tela.SetFocusZOL(edit);
    EXPECT_EQ(p->ActivePage(), p->Page(1));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(Tela, ScriptsSeeTheScreenItsComponentsAndTheCompanyModule)
{
    // Declared before the screen, so it is destroyed after it and the objects registered with the
    // scripter stay valid for as long as the screen lives.
    QObject modulo;
    auto* empresas = new QObject(&modulo);
    empresas->setObjectName("TBEmpresa");
    dmEmpresa = &modulo;
    TFMClientes tela;
    tela.nome->setText("Ana");
    // Registered twice deliberately: a second registration must not add the names again, which the
    // count of duplicates further down checks.
    tela.RegistraComponenteScript(tela.Scripter());
    tela.RegistraComponenteScript(tela.Scripter());
    // The global is needed during registration only. The script below still reaches the table
    // through the name it was registered under.
    dmEmpresa = nullptr;

    const QStringList& nomes = *tela.AutoCompletion();
    EXPECT_TRUE(nomes.contains("EdNome"));
    EXPECT_TRUE(nomes.contains("DSClientes"));
    EXPECT_TRUE(nomes.contains("Adm"));
    // An object of the company module is offered as "dmEmpresa_" followed by its object name,
    // which keeps it apart from a component of the same name on the screen.
    EXPECT_TRUE(nomes.contains("dmEmpresa_TBEmpresa"));
    EXPECT_FALSE(nomes.contains("Scripter"));
    EXPECT_FALSE(nomes.contains("FMClientes"));  // the screen is known to scripts, not offered
    QStringList copia = nomes;
    // removeDuplicates() returns how many entries it removed, so 0 means each name is listed once.
    // It changes the list, hence the copy.
    EXPECT_EQ(copia.removeDuplicates(), 0);

    tela.Scripter().SetSourceCode(
        "function f() { return FMClientes.objectName + '|' + EdNome.text + '|' + "
        "dmEmpresa_TBEmpresa.objectName; }");
    tela.Scripter().Execute();
    EXPECT_EQ(tela.Scripter().CallFunction("f").toString(), "FMClientes|Ana|TBEmpresa");
}

TEST_F(Tela, TheScreenHoldsItsImageListsAndTheScriptEditorsStyler)
{
    TFMClientes tela;
    QStringList proprios;
    // children() lists objects in the order they were added. Widgets are skipped, and only the
    // first five of the rest are compared, because the layout and the data source made by
    // TFMClientes come after the base screen's own components.
    for (QObject* filho : tela.children())
        if (!filho->isWidgetType())
            proprios << filho->objectName();
    EXPECT_EQ(proprios.mid(0, 5),
              QStringList({"ImageList1", "MemoStyler", "Scripter", "Adm", "ImgButtons"}))
        << "made in the order the screen declares them";

    TImageListComponente* lista = tela.ImageList1();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Count(), 0) << "the form's own list is for descendants";
    EXPECT_EQ(QSize(lista->Width(), lista->Height()), QSize(16, 16));

    TImageListComponente* botoes = tela.ImgButtons();
    ASSERT_NE(botoes, nullptr);
    ASSERT_EQ(botoes->Count(), 17);
    EXPECT_EQ(kImagensBotoes, 17);
    QSet<QByteArray> diferentes;
    QWidget faixa;
    // Room for 17 pictures of 16 pixels with gaps of 4: picture i starts at 4 + i * 20, so the
    // last one spans 324 to 340 and leaves 4 of the 344.
    faixa.setFixedSize(17 * 20 + 4, 24);
    for (int i = 0; i < botoes->Count(); ++i) {
        const QPixmap figura = botoes->Pixmap(i);
        ASSERT_FALSE(figura.isNull()) << i;
        // Measured in device-independent pixels, so the check also holds where the pixmap carries
        // more pixels for a dense display.
        EXPECT_EQ(figura.deviceIndependentSize().toSize(), QSize(16, 16)) << i;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Pixmaps have no comparison by content, so each is encoded as PNG and the bytes go into a
        // set: two equal pictures would collapse into one entry and the size would fall below 17.
        figura.toImage().save(&buffer, "PNG");
        diferentes.insert(bytes);
        auto* rotulo = new QLabel(&faixa);
        rotulo->setPixmap(figura);
        rotulo->setGeometry(4 + i * 20, 4, 16, 16);
    }
    EXPECT_EQ(diferentes.size(), 17) << "a picture of its own for each button";
    // One past the last valid index, 16: the list answers with a null pixmap.
    EXPECT_TRUE(botoes->Pixmap(17).isNull());
    faixa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&faixa));
    testsupport::saveScreenshot(faixa, "TTTela-ImgButtons");

    // Its comment and block marks are seen at work in ScriptStyler.ShowsAScriptInItsStyle.
    ScriptStyler* estilo = tela.MemoStyler();
    ASSERT_NE(estilo, nullptr);
    EXPECT_EQ(estilo->DefaultExtension, ".psc");
    // Takes what stands between the brackets: a filter written "Name (*.x;*.y)" would give
    // "*.x;*.y", which QDir::match accepts as several patterns.
    const QString padroes = estilo->Filter.section('(', 1).section(')', 0, 0);
    EXPECT_TRUE(QDir::match(padroes, "tela" + estilo->DefaultExtension))
        << "the file filter takes the script files: " << padroes.toStdString();
    ASSERT_EQ(estilo->AutoCompletion.size(), 2);
    EXPECT_EQ(estilo->AutoCompletion[0].Nome, "ShowMessage");
    EXPECT_EQ(estilo->AutoCompletion[0].Parametros, "Msg: string");
    EXPECT_EQ(estilo->AutoCompletion[1].Nome, "MessageDlg");
    EXPECT_EQ(estilo->AutoCompletion[1].Parametros,
              "Msg: string; DlgType: integer; Buttons: variant; HelpCtx: integer = 0");

    // Every component is known to scripts and offered to the editor's completion.
    tela.RegistraComponenteScript(tela.Scripter());
    for (const char* nome : {"ImageList1", "MemoStyler", "ImgButtons"})
        EXPECT_TRUE(tela.AutoCompletion()->contains(nome)) << nome;
    tela.Scripter().SetSourceCode("function f() { return ImgButtons.Count + ImageList1.Width; }");
    tela.Scripter().Execute();
    // 17 button pictures plus the 16 pixel width of the empty list.
    EXPECT_EQ(tela.Scripter().CallFunction("f").toInt(), 33);
}

// A screen's image lists are the lists a script makes, which the library's pictures take:
// the screen's button pictures given to the grid's, let go again when the screen goes.
TEST_F(Tela, AScriptGivesTheScreensImageListsToTheGridsPictures)
{
    {
        // Lives in a block of its own so that it is destroyed before the last two checks, which
        // look at the globals after the screen has gone.
        TFMClientes tela;
        tela.RegistraLibaryScript(tela.Scripter());
        tela.RegistraComponenteScript(tela.Scripter());
        tela.Scripter().SetSourceCode(
            "function f() { var g = XImagensGrid; g.Imagens = ImgButtons; g.IndicePesquisa = 10;"
            "  XImagensGrid = g; XImagensMenuGrid = ImageList1;"
            "  var propria = TImageList_Create(FMClientes);"
            "  return [XImagensGrid.Imagens.Count, XImagensMenuGrid.Count, propria.Width,"
            "    ImgButtons.Pixmap(10) !== null].join('|'); }");
        tela.Scripter().Execute();
        // In order: the 17 button pictures seen through the grid's variable, the 0 pictures of the
        // screen's own list, the 16 pixel default width of a list the script made, and whether
        // picture 10 can be reached.
        EXPECT_EQ(tela.Scripter().CallFunction("f").toString(), "17|0|16|true");
        ASSERT_NE(XImagensGrid.Imagens, nullptr);
        // Equal cache keys mean that the icons share the same data, so the grid is using the
        // screen's list and not another one with similar pictures.
        EXPECT_EQ(XImagensGrid.Imagens->Icon(10).cacheKey(),
                  tela.ImgButtons()->Icon(10).cacheKey());
        EXPECT_NE(XImagensMenuGrid, nullptr);
    }
    // The globals pointed at lists owned by the screen. Were they not cleared when it goes, the
    // next grid to read them would use a destroyed object.
    EXPECT_EQ(XImagensGrid.Imagens, nullptr) << "let go with the screen";
    EXPECT_EQ(XImagensMenuGrid, nullptr);
}

// What the styler does to an editor's script: words, block marks, comments (one that runs
// over lines included) and texts each in their own look.
TEST(ScriptStyler, ShowsAScriptInItsStyle)
{
    ScriptStyler estilo;
    QTextDocument documento(
        QStringLiteral("function f() { // nota\n"
                       "  /* duas\n"
                       "  linhas */ return 'if';\n"
                       "}"));
    estilo.Realca(&documento)->rehighlight();  // an editor's would run once events are handled
    // The format over the text `trecho` of line `linha` (0 when it has none).
    auto formato = [&](int linha, const QString& trecho) {
        const QTextBlock bloco = documento.findBlockByNumber(linha);
        const int inicio = bloco.text().indexOf(trecho);
        EXPECT_GE(inicio, 0) << trecho.toStdString();
        // A syntax highlighter stores its formats in the block's layout, not in the text itself,
        // so the character format of a cursor would show nothing.
        for (const QTextLayout::FormatRange& r : bloco.layout()->formats())
            if (r.start <= inicio && inicio + trecho.size() <= r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formato(0, "function").fontWeight(), QFont::Bold);
    EXPECT_EQ(formato(0, "f()").fontWeight(), QTextCharFormat().fontWeight()) << "a plain name";
    EXPECT_EQ(formato(0, "{").fontWeight(), QFont::Bold);
    // The comment colour is taken from the first comment and not written down, so the checks
    // compare looks with each other and survive a change of palette.
    const QColor verde = formato(0, "// nota").foreground().color();
    EXPECT_TRUE(formato(0, "// nota").fontItalic());
    EXPECT_EQ(formato(1, "/* duas").foreground().color(), verde);
    // Nothing in this line opens the comment: the styling can only be right if the open state is
    // carried over from the line before.
    EXPECT_EQ(formato(2, "linhas */").foreground().color(), verde);
    EXPECT_FALSE(formato(2, "return").fontItalic()) << "the comment ended";
    EXPECT_EQ(formato(2, "return").fontWeight(), QFont::Bold);
    EXPECT_NE(formato(2, "'if'").foreground().color(), verde);
    EXPECT_NE(formato(2, "'if'").fontWeight(), QFont::Bold) << "a word inside a text is text";
    EXPECT_EQ(formato(3, "}").fontWeight(), QFont::Bold);
}

// A screen that keeps the company table its script hook was given each time.
class TFMEmpresas : public TTTela {
public:
    // The execution kind and the table of each call, in order. The table is kept as a bare pointer
    // to be compared, not owned.
    QList<std::pair<int, TTB*>> chamadas;

protected:
    // Records what the hook was given before passing it on. The base call is needed, since that is
    // what runs the script's function of the same name.
    void ExecutaScritp(TTB* TBEmpresa, int TipoExecucao, const QString& NomeRegraValidar) override
    {
        chamadas.append({TipoExecucao, TBEmpresa});
        TTTela::ExecutaScritp(TBEmpresa, TipoExecucao, NomeRegraValidar);
    }
};

TEST_F(Tela, TheScriptHookGetsTheCompanyModulesOwnTable)
{
    // A host that opened its own company module: the library's table is another one.
    QObject modulo;
    auto* doModulo = new TTBComponente(&modulo, "TBEmpresa");
    TTBComponente daBiblioteca(nullptr, "TBEmpresaGlobal");
    dmEmpresa = &modulo;
    XTBEmpresa = &daBiblioteca;
    // Clears the two globals on the way out, also when a failed ASSERT returns early, because they
    // point at locals. Declared after those locals and before the screens, it runs once the
    // screens are gone and while the tables still exist.
    struct Limpa {
        ~Limpa()
        {
            dmEmpresa = nullptr;
            XTBEmpresa = nullptr;
        }
    } limpa;

    TFMEmpresas tela;
    // The source is set before AfterConstruction, which makes the first call of the hook. This
    // class does not call it in its constructor, so the test decides the moment.
    tela.Scripter().SetSourceCode(
        "function ExecutaScritp(TBEmpresa, TipoExecucao) {"
        "  cTexto = cTexto + TipoExecucao + ':' + TBEmpresa.objectName + ';'; }");
    cTexto.clear();
    tela.AfterConstruction();
    tela.show();
    // Creation and showing, and activation when the window system reports it.
    ASSERT_GE(tela.chamadas.size(), 2);
    // Kind 1 comes from creation and kind 0 from showing.
    EXPECT_EQ(tela.chamadas[0].first, 1);
    EXPECT_EQ(tela.chamadas[1].first, 0);
    for (const auto& [tipo, tabela] : tela.chamadas)
        EXPECT_EQ(tabela, doModulo) << "kind " << tipo;
    // Only the beginning is compared, because an activation may add a further entry at a time the
    // window system decides.
    EXPECT_TRUE(cTexto.startsWith("1:TBEmpresa;0:TBEmpresa;")) << cTexto.toStdString();
    cTexto.clear();

    // A module without a company table gives the hook none.
    delete doModulo;
    // This screen is never shown, so creation gives the one expected call. XTBEmpresa still points
    // at the library's table here, and the null proves that it is not used as a substitute.
    TFMEmpresas outra;
    outra.AfterConstruction();
    EXPECT_EQ(outra.chamadas, (QList<std::pair<int, TTB*>>{{1, nullptr}}));
}

TEST_F(Tela, MessageHooksAreEmptyForDescendantsToFill)
{
    // Overrides Teclas alone and leaves PROCESSAMSG as inherited, so the list shows which of the
    // two was called.
    class TFMTeclas : public TTTela {
    public:
        QList<QEvent::Type> vistas;
        void Teclas(TMsg& MSG, bool& HANDLED) override
        {
            vistas << MSG.message;
            HANDLED = MSG.message == QEvent::KeyPress;
        }
    };
    TTTela base;
    TMsg tecla{&base, QEvent::KeyPress, nullptr};
    bool tratada = false;
    base.PROCESSAMSG(tecla, tratada);
    base.Teclas(tecla, tratada);
    base.VerificaBotoes();
    EXPECT_FALSE(tratada) << "the base screen handles no message";

    TFMTeclas descendente;
    // Called through the base type to prove that Teclas is virtual and that code knowing only the
    // base screen reaches the descendant's version.
    TTTela& comoBase = descendente;
    comoBase.Teclas(tecla, tratada);
    EXPECT_TRUE(tratada);
    TMsg outra{&base, QEvent::MouseButtonPress, nullptr};
    // Teclas has just set it to true. It must be false again for the next check to say anything
    // about PROCESSAMSG.
    tratada = false;
    comoBase.PROCESSAMSG(outra, tratada);
    EXPECT_FALSE(tratada);
    EXPECT_EQ(descendente.vistas, QList<QEvent::Type>{QEvent::KeyPress});
}

TEST_F(Tela, GridsUpdateTogetherAndEachEndsOnce)
{
    TFMClientes tela;
    auto* travada = new TQEPcxGrid(&tela);
    auto* livre = new TQEPcxGrid(&tela);
    // Already in an update before the screen starts its own. If the screen added a second level
    // and took off just one, this grid would stay locked after the end.
    travada->beginUpdate();
    tela.BeginUpdateTodosComponentes();
    EXPECT_TRUE(travada->isUpdating());
    EXPECT_TRUE(livre->isUpdating());
    tela.EndUpdateTodosComponentes();
    EXPECT_FALSE(travada->isUpdating());
    EXPECT_FALSE(livre->isUpdating());
}

TEST_F(Tela, AFailedReadOfTheUserFieldsIsReportedAndTheScreenStillShows)
{
    // Declared before the screen, so the connection outlives the screen that reads through it.
    TConnection semBanco;  // no alias: every statement fails
    XConexao = &semBanco;
    TFMClientes tela;
    tela.show();
    EXPECT_TRUE(tela.isVisible());
    // Exactly one message, although the screen went through both creation and showing.
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro");
    EXPECT_FALSE(presenter.shown[0].dialogo.pTexto.isEmpty());
}

TEST_F(Tela, TimerClosesTheScreen)
{
    TFMClientes tela;
    tela.show();
    // Called directly, with no sender, so the test does not wait for a real interval.
    tela.TimerTimer(nullptr);
    EXPECT_FALSE(tela.isVisible());
}

// ---- Where user-defined fields go

TEST(CamposPersonalizados, DataSourceAndFormNames)
{
    struct Caso {
        const char* texto;
        const char* dataSource;
        const char* form;
    };
    // The first point divides the text: what stands before it is the form and the rest, further
    // points included, is the data source. Without a point the whole text serves as both names.
    const Caso casos[] = {
        {"FMClientes.DSClientes", "DSClientes", "FMClientes"},
        {"DSClientes", "DSClientes", "DSClientes"},
        {"FMClientes.DS.Extra", "DS.Extra", "FMClientes"},
        {"fmA.ds", "ds", "fmA"},
        // The name is removed where it first appears with its point, letter case ignored.
        {"FMX.dsx", "dsx", "FMX"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NomeDataSourceCampo(c.texto), c.dataSource);
        EXPECT_EQ(NomeFormCampo(c.texto), c.form);
    }
}

TEST(CamposPersonalizados, PlacementNextToTheReference)
{
    struct Caso {
        QRect referencia;
        int posicao, indiceItem;
        int left, top, indice;
    };
    // With position 0 the left is 100 - 10 = 90 and the item index stays; otherwise it is 100 +
    // 120 + 10 = 230 and the index grows by one. A reference lower than 35 moves the top up by 21,
    // from 50 to 29. For position 0 this left is where the field has to end, as its width is not
    // known here.
    const Caso casos[] = {
        {QRect(100, 50, 120, 35), 0, 2, 90, 50, 2},   // 35 high: its own top
        {QRect(100, 50, 120, 34), 0, 2, 90, 29, 2},   // 34 high: caption above
        {QRect(100, 50, 120, 21), 1, 2, 230, 29, 3},  // to the right: the next item
        {QRect(100, 50, 120, 40), 5, 0, 230, 50, 1},  // any other value is the right
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.referencia.height() << " " << c.posicao);
        const TPosicaoCampo p = PosicaoCampoPersonalizado(c.referencia, c.posicao, c.indiceItem);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.indice, c.indice);
    }
}

TEST(CamposPersonalizados, OutsideALayoutTheFieldStaysInsideItsParent)
{
    // Left of a control at left 5: it would start at 5 - 10 - its width.
    const TPosicaoCampo p = PosicaoCampoPersonalizado(QRect(5, 10, 100, 21), 0, 0);
    // The reference gives left 5 - 10 = -5 and top 10 - 21 = -11. Taking off the width of 150
    // makes the left -155, and both values are then raised to 0.
    EXPECT_EQ(AjustaCampoForaDoLayout(QRect(p.left, p.top, 150, 40), 0), QRect(0, 0, 150, 40));
    // Left of a control far enough: its right edge ends 10 pixels before the reference.
    EXPECT_EQ(AjustaCampoForaDoLayout(QRect(290, 60, 150, 40), 0), QRect(140, 60, 150, 40));
    // Position 1 takes no width off: the left it is given is already where the field starts.
    EXPECT_EQ(AjustaCampoForaDoLayout(QRect(300, 60, 150, 40), 1), QRect(300, 60, 150, 40));
}

TEST(CamposPersonalizados, AFieldPlacedByHandCoversNoOtherControl)
{
    // A parent 400 x 150 with a name edit at left 5 and a city edit to its right.
    const QList<QRect> ocupados = {QRect(5, 40, 150, 21), QRect(165, 40, 100, 21)};
    // The city edit ends at 165 + 100 = 265, so with a gap of 10 the first free place to the right
    // is 275. A field 100 wide ends there at 375 and fits in 400; one 200 wide would end at 475
    // and has to go below, at 40 + 21 + 10 = 71.
    const QSize area(400, 150);
    struct Caso {
        const char* porque;
        QRect campo;
        int posicao;
        QRect esperado;
    };
    const Caso casos[] = {
        {"a free place is kept", QRect(280, 19, 100, 44), 1, QRect(280, 19, 100, 44)},
        {"left of the name, clamped over it: past both edits to the right", QRect(0, 19, 100, 44),
         0, QRect(275, 19, 100, 44)},
        {"right of the name, over the city: past it", QRect(165, 19, 100, 44), 1,
         QRect(275, 19, 100, 44)},
        {"left of the city, over the name: no room left, the first free place right",
         QRect(55, 19, 100, 44), 0, QRect(275, 19, 100, 44)},
        {"past the right edge: back inside", QRect(350, 90, 100, 44), 1, QRect(300, 90, 100, 44)},
        {"no room in the row: below what it covered", QRect(0, 19, 200, 44), 0,
         QRect(0, 71, 200, 44)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QRect lugar = LugarLivreCampo(c.campo, ocupados, area, c.posicao);
        EXPECT_EQ(lugar, c.esperado);
        // Checked apart from the expected rectangle, so that a row added with a wrong expectation
        // cannot approve an overlap.
        for (const QRect& r : ocupados)
            EXPECT_FALSE(lugar.intersects(r));
    }
}

TEST(CamposPersonalizados, DataSourceOfTheScreenOrOfAnotherForm)
{
    TFMClientes tela;
    EXPECT_EQ(DataSourceCampo(tela, "FMClientes.DSClientes"), tela.fonte);
    EXPECT_EQ(DataSourceCampo(tela, "fmclientes.dsclientes"),
              tela.fonte);  // class names: upper case

    // Neither shown nor related to the first screen by parent, so it can only be found by its
    // object name among the existing forms.
    TTTela outra;
    outra.setObjectName("FMPedidos");
    DataSourceComponent pedidos("DSPedidos", &outra);
    EXPECT_EQ(DataSourceCampo(tela, "FMPedidos.DSPedidos"), &pedidos);
    EXPECT_EQ(DataSourceCampo(tela, "fmpedidos.DSPedidos"), nullptr);  // the form's name is exact
    // The form exists but has no such source; in the next line the form itself is missing. Both
    // give null, which callers have to expect.
    EXPECT_EQ(DataSourceCampo(tela, "FMPedidos.DSNada"), nullptr);
    EXPECT_EQ(DataSourceCampo(tela, "FMNenhum.DSPedidos"), nullptr);
    // A component of that name that is no data source.
    EXPECT_EQ(DataSourceCampo(tela, "FMClientes.EdNome"), nullptr);
}

TEST(TelaScreenshot, SampleScreen)
{
    TFMClientes tela;
    tela.resize(420, 220);
    auto* paginas = new QTabWidget(&tela);
    auto* geral = new QWidget;
    auto* form = new QVBoxLayout(geral);
    form->addWidget(new QLabel("Cidade"));
    form->addWidget(new QLineEdit("Recife"));
    paginas->addTab(geral, "Geral");
    paginas->addTab(new QWidget, "Fiscal");
    tela.layout()->addWidget(paginas);
    tela.nome->setText("Ana Souza");
    tela.show();
    // The window must have been painted before its picture is taken, or the saved image could be
    // blank.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    testsupport::saveScreenshot(tela, "TTTela");
    const QImage imagem(QDir(testsupport::screenshotFolder()).filePath("TTTela.png"));
    // An image reports its size in device pixels and a widget in logical ones, hence the
    // multiplication by the ratio.
    EXPECT_EQ(imagem.size(), tela.size() * imagem.devicePixelRatio());
}

}  // namespace

#include "TelaTest.moc"
