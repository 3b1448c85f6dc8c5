// Pages that build their field-bound controls when first shown, layouts that open a tab
// by caption, and the skin each of the framework's controls takes when its screen is set up.

#include <QTest>
#include <QVBoxLayout>

#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPcxControls.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "tests/framework/ui/controls/ControlFixture.h"

using namespace zol;
using controltest::ControlTest;

namespace {

// Helpers for pages holding bound controls whose editors may be built later than the binding. The
// page's Tag tells the state: 0 while it waits, 1 once it is prepared.
class PageControlTest : public ControlTest {
protected:
    static TcxTabSheet* pagina(TQEPcxPageControl* paginas, const QString& caption)
    {
        TcxTabSheet* p = paginas->AddPage(caption);
        // The layout attaches itself to the page, and campo finds it there when it adds a control.
        new QVBoxLayout(p);
        return p;
    }
    // A control on `pagina` that counts how often its editor was built.
    TQEPControle* campo(QWidget* pagina, const QString& nome, int& construcoes)
    {
        auto* c = new TQEPControle(pagina);
        c->setObjectName("Ctrl" + nome);
        if (pagina->layout())
            pagina->layout()->addWidget(c);
        // Set before the binding, so that the first build is counted too. The counter is held by
        // reference and must stay alive while the control can still be built.
        c->OnDepoisCriarControles = [&construcoes](QObject*) { ++construcoes; };
        c->setDataField(nome);
        c->setDataSource(ds.get());
        c->show();
        return c;
    }
};

// Both controls are bound before the window is shown, so the binding alone must not build their
// editors.
TEST_F(PageControlTest, APageBuildsItsControlsWhenFirstShown)
{
    abreControle();
    QWidget tela;
    auto* paginas = new TQEPcxPageControl(&tela);
    TcxTabSheet* geral = pagina(paginas, "Geral");
    TcxTabSheet* outros = pagina(paginas, "Outros");
    int nGeral = 0, nOutros = 0;
    TQEPControle* nome = campo(geral, "NOME", nGeral);
    TQEPControle* obs = campo(outros, "OBS", nOutros);
    tela.resize(400, 300);
    tela.show();
    paginas->Loaded();

    ASSERT_TRUE(espera([&] { return nome->_Controle() != nullptr; }))
        << "the first page is prepared when shown";
    EXPECT_EQ(geral->Tag, 1);
    EXPECT_EQ(obs->_Controle(), nullptr) << "a hidden page waits";
    EXPECT_EQ(outros->Tag, 0);

    paginas->setActivePage(outros);
    ASSERT_TRUE(espera([&] { return obs->_Controle() != nullptr; }));
    EXPECT_EQ(outros->Tag, 1);
    EXPECT_TRUE(dynamic_cast<TQEPcxDBMemo*>(obs->_Controle()));
    // The count so far is kept instead of expecting a fixed number; what matters is that later
    // visits add nothing to it.
    const int construcoes = nOutros;

    // Back and forth again: the pages are prepared, nothing is built twice.
    paginas->setActivePage(geral);
    paginas->setActivePage(outros);
    // Gives posted work time to run before checking that nothing happened. A wait on a condition
    // would return at once here, because the count is already equal.
    QTest::qWait(30);
    EXPECT_EQ(nOutros, construcoes);

    // Only the user's click: the tab bar changes the page too.
    TcxTabSheet* terceira = pagina(paginas, "Terceira");
    int nTerceira = 0;
    TQEPControle* data = campo(terceira, "DATA", nTerceira);
    // Index 2 is the page just added. It came after the window was shown and Loaded was called,
    // and it is still prepared on its first visit.
    paginas->setCurrentIndex(2);
    EXPECT_TRUE(espera([&] { return data->_Controle() != nullptr; }));
}

// Page A is the current page of the inner control from the start, yet it is not visible while the
// outer control shows its first page. Being current is therefore not enough to prepare it.
TEST_F(PageControlTest, AnInnerPageControlWaitsForItsOuterPage)
{
    abreControle();
    QWidget tela;
    auto* externo = new TQEPcxPageControl(&tela);
    TcxTabSheet* primeira = externo->AddPage("Primeira");
    TcxTabSheet* segunda = pagina(externo, "Segunda");
    auto* interno = new TQEPcxPageControl(segunda);
    segunda->layout()->addWidget(interno);
    TcxTabSheet* internaA = pagina(interno, "A");
    int n = 0;
    TQEPControle* nome = campo(internaA, "NOME", n);
    // A layout on the outer page: its field-bound controls are built with the page.
    auto* layout = new TQEPdxLayoutControl(segunda);
    segunda->layout()->addWidget(layout);
    auto* noLayout = new TQEPControle();
    // The control is made without a parent and placed by the layout item, and it is bound
    // afterwards.
    layout->Items().AddGroup("Grupo")->AddItem("", noLayout);
    noLayout->setDataField("UF");
    noLayout->setDataSource(ds.get());
    (void)primeira;
    tela.resize(400, 300);
    tela.show();
    // A fixed wait, since the checks that follow are about things that must not have happened.
    QTest::qWait(30);
    EXPECT_EQ(nome->_Controle(), nullptr);
    EXPECT_EQ(internaA->Tag, 0) << "its outer page is not prepared";
    EXPECT_EQ(noLayout->_Controle(), nullptr);

    externo->setActivePage(segunda);
    ASSERT_TRUE(espera([&] { return nome->_Controle() != nullptr; }));
    EXPECT_EQ(segunda->Tag, 1);
    EXPECT_EQ(internaA->Tag, 1);
    // Needs no wait of its own: by the time the inner control has its editor, the one in the
    // layout beside it has been built as well.
    EXPECT_NE(noLayout->_Controle(), nullptr);
}

TEST_F(PageControlTest, FindTabByCaption)
{
    QWidget tela;
    auto* paginas = new TQEPcxPageControl(&tela);
    paginas->AddPage("Geral");
    TcxTabSheet* fiscal = paginas->AddPage("Fiscal");
    EXPECT_FALSE(paginas->FindTabByCaption("fiscal")) << "letter case counts";
    // A search that fails leaves the active page where it was.
    EXPECT_EQ(paginas->ActivePage(), paginas->Page(0));
    EXPECT_TRUE(paginas->FindTabByCaption("Fiscal"));
    EXPECT_EQ(paginas->ActivePage(), fiscal);

    auto* layout = new TQEPdxLayoutControl(&tela);
    // ICMS lies three levels down: tab group Abas, tab group Detalhes, plain group Impostos.
    // Finding it has to select entry 1 in each of the two tab groups, Detalhes in the first and
    // Impostos in the second.
    TdxLayoutGroup* abas = layout->Items().AddGroup("Abas", true);
    abas->AddItem("Geral", new QLabel("g"));
    TdxLayoutGroup* detalhes = abas->AddGroup("Detalhes", true);
    detalhes->AddItem("Resumo", new QLabel("r"));
    TdxLayoutGroup* impostos = detalhes->AddGroup("Impostos");
    impostos->AddItem("ICMS", new QLabel("i"));
    tela.show();
    EXPECT_EQ(abas->ItemIndex(), 0);
    EXPECT_FALSE(layout->FindTabByCaption("IPI"));
    EXPECT_TRUE(layout->FindTabByCaption("ICMS"));
    EXPECT_EQ(abas->ItemIndex(), 1) << "the outer tab on the way is opened";
    EXPECT_EQ(detalhes->ItemIndex(), 1) << "and the inner one";
}

TEST_F(ControlTest, SkinsTakenWhenTheScreenIsSetUp)
{
    abreControle();
    // The first entry is the look the layout control takes and the second the look of its items,
    // so the order of the list matters.
    TLayoutLookAndFeelList lista = {{false, "Layout"}, {false, "Item"}};
    XLookAndFeelLayout = &lista;

    // Run once without a skin and once with Blue, because the controls differ in what they do with
    // an empty name. Each round builds a new window, so no look carries over.
    for (const QString& skin : {QString(), QString("Blue")}) {
        SCOPED_TRACE(skin.toStdString());
        XSkin = skin;
        QWidget tela;
        auto* edit = new TQEPcxTextEdit(&tela);
        auto* rotulo = new TQEPcxLabel(&tela);
        auto* botao = new TQEPcxButton(&tela);
        auto* memo = new TQEPcxDBMemo(&tela);
        auto* data = new TQEPcxDBDateEdit(&tela);
        auto* paginas = new TQEPcxPageControl(&tela);
        auto* layout = new TQEPdxLayoutControl(&tela);
        TdxLayoutItem* item = layout->Items().AddItem("Item", new QLabel("x"));
        auto* campo = new TQEPControle(&tela);
        // A marker put in before the set-up. It separates a control that was left alone, which
        // still says Antes, from one that was given an empty name.
        paginas->LookAndFeel().SkinName = "Antes";
        campo->LookAndFeel().SkinName = "Antes";
        for (auto* c :
             std::initializer_list<TcxLookAndFeelContainer*>{edit, rotulo, botao, memo, data})
            c->LookAndFeel().SkinName = "Antes";
        LoadedTela(&tela);
        EXPECT_EQ(paginas->LookAndFeel().SkinName, skin)
            << "the page control takes the name even when empty";
        EXPECT_FALSE(paginas->LookAndFeel().NativeStyle);
        EXPECT_EQ(campo->LookAndFeel().SkinName, skin)
            << "the layout gives its form's group boxes the name";
        EXPECT_EQ(layout->LookAndFeel().SkinName, "Layout");
        EXPECT_EQ(item->LookAndFeel.SkinName, "Item");
        EXPECT_TRUE(rotulo->Transparent());
        // Without a skin these five keep both their old name and the native style, unlike the page
        // control above.
        if (skin.isEmpty()) {
            for (auto* c :
                 std::initializer_list<TcxLookAndFeelContainer*>{edit, rotulo, botao, memo, data}) {
                EXPECT_EQ(c->LookAndFeel().SkinName, "Antes");
                EXPECT_TRUE(c->LookAndFeel().NativeStyle);
            }
        } else {
            // The button does not take the plain name: it puts Office2010 in front, so Blue
            // becomes Office2010Blue.
            EXPECT_EQ(botao->LookAndFeel().SkinName, "Office2010Blue");
            for (auto* c : std::initializer_list<TcxLookAndFeelContainer*>{edit, rotulo, memo}) {
                EXPECT_EQ(c->LookAndFeel().SkinName, "Blue");
                EXPECT_FALSE(c->LookAndFeel().NativeStyle);
            }
            EXPECT_EQ(data->LookAndFeel().SkinName, "Antes")
                << "the date edit waits for the current change";
            // The date edit takes its skin from the event loop, so it still shows the marker right
            // after the set-up and has to be waited for.
            ASSERT_TRUE(espera([&] { return data->LookAndFeel().SkinName == "Blue"; }));
            EXPECT_TRUE(data->BordaGrossaEmFoco());
        }
    }
}

TEST_F(ControlTest, PageControlScreenshot)
{
    abreControle();
    QWidget tela;
    auto* corpo = new QVBoxLayout(&tela);
    auto* paginas = new TQEPcxPageControl(&tela);
    corpo->addWidget(paginas);
    TcxTabSheet* geral = paginas->AddPage("Geral");
    paginas->AddPage("Observações");
    auto* layout = new TQEPdxLayoutControl(geral);
    (new QVBoxLayout(geral))->addWidget(layout);
    TdxLayoutGroup* abas = layout->Items().AddGroup("Abas", true);
    TdxLayoutGroup* dados = abas->AddGroup("Dados");
    abas->AddGroup("Endereço");
    for (const char* nome : {"NOME", "SITUACAO", "DATAHORA"}) {
        auto* c = new TQEPControle();
        // Placed in the group before it is bound, so the control is already inside the page when
        // the binding reaches it.
        dados->AddItem("", c);
        c->setDataField(nome);
        c->setDataSource(ds.get());
    }
    tela.resize(420, 300);
    tela.show();
    // The editors are built when the page is prepared. A picture taken earlier would show the
    // controls without them.
    ASSERT_TRUE(espera([&] { return geral->Tag == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // Lets the remaining posted work and painting finish before the picture is taken.
    QTest::qWait(20);
    salvaTela(tela, "TQEPcxPageControl");
}

}  // namespace
