// Events a script handles, driven as the user drives them: a click, typing and leaving an
// edit, a window shown and closed, a grid cell entered. The script's handler runs on top of
// the one the screen already has: first, with the screen's seeing what it gave back.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;

namespace {

// A window that notes when its own handling of showing and closing runs.
class Janela : public QWidget {
public:
    using QWidget::QWidget;
    QStringList* registro = nullptr;

protected:
    void showEvent(QShowEvent*) override { *registro << "tela: show"; }
    void closeEvent(QCloseEvent*) override { *registro << "tela: close"; }
};

class ScriptEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        tela.setObjectName("FMTeste");
        botao = new QPushButton("Gravar", &tela);
        botao->setObjectName("btnGravar");
        nome = new QLineEdit(&tela);
        nome->setObjectName("edNome");
        outro = new QLineEdit(&tela);
        outro->setObjectName("edOutro");
        outro->move(0, 60);
        filha.setObjectName("FMFilha");
        filha.registro = &registro;
        RegistraBibliotecasScript(engine);
        for (QObject* componente :
             std::initializer_list<QObject*>{&tela, botao, nome, outro, &filha})
            engine.AddComponent(componente);
        // The screen's own handler, there before the script.
        QObject::connect(botao, &QPushButton::clicked, [this] { registro << "tela: click"; });
    }

    // Runs the source's top level, then gives the script's log.
    void roda(const QString& fonte)
    {
        engine.SetSourceCode(QStringLiteral("var log = [];\n") + fonte);
        engine.Execute();
    }
    QStringList log() { return engine.CallFunction("leLog").toStringList(); }

    testsupport::RecordingPresenter presenter;
    QWidget tela;
    Janela filha;
    QPushButton* botao = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* outro = nullptr;
    QStringList registro;
    ScriptEngine engine;
};

const char* const kLeLog = "function leLog() { var l = log; log = []; return l; }\n";

TEST_F(ScriptEvents, AClickRunsTheScriptsFunctionUntilItIsTakenOff)
{
    roda(QString::fromLatin1(kLeLog) +
         "function clicou(Sender) { log.push('script: click ' + Sender.Name); }\n"
         "btnGravar.OnClick = clicou;\n"
         "function tira() { var antes = btnGravar.OnClick === clicou; btnGravar.OnClick = null;"
         "  return antes && btnGravar.OnClick === null; }");
    tela.show();
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(log(), QStringList{"script: click btnGravar"});
    EXPECT_EQ(registro, QStringList{"tela: click"}) << "the screen's own handler still runs";

    EXPECT_TRUE(engine.CallFunction("tira").toBool());
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(registro.size(), 2);
}

TEST_F(ScriptEvents, TypingChangesAnEditAndLeavingItExitsByTheFunctionsName)
{
    roda(QString::fromLatin1(kLeLog) +
         "edNome.OnChange = function (Sender) { log.push('change ' + Sender.Text); };\n"
         "function saiu(Sender) { log.push('exit ' + Sender.Name); }\n"
         "edNome.OnExit = 'saiu';\n"
         "function errado() { try { edOutro.OnExit = 'naoExiste'; } catch (e) { return e.message; "
         "} }");
    tela.show();
    QApplication::setActiveWindow(&tela);
    nome->setFocus();
    QTest::keyClicks(nome, "ab");
    QTest::mouseClick(outro, Qt::LeftButton);
    outro->setFocus();
    EXPECT_EQ(log(), (QStringList{"change a", "change ab", "exit edNome"}));
    EXPECT_EQ(engine.CallFunction("errado").toString(),
              "OnExit: rotina naoExiste não encontrada no script");
}

TEST_F(ScriptEvents, AWindowsCloseHandlerDecidesWhetherItClosesAndRunsBeforeTheWindows)
{
    roda(QString::fromLatin1(kLeLog) +
         "var fechar = false;\n"
         "FMFilha.OnShow = function (Sender) { log.push('script: show'); };\n"
         "FMFilha.OnClose = function (Sender, Action) {"
         "  log.push('script: close ' + Action); return fechar ? Action : caNone; };\n"
         "function deixa() { fechar = true; }");
    filha.show();
    EXPECT_EQ(log(), QStringList{"script: show"});
    EXPECT_EQ(registro, QStringList{"tela: show"});

    EXPECT_FALSE(filha.close());
    EXPECT_TRUE(filha.isVisible()) << "caNone keeps the window open";
    EXPECT_EQ(log(), QStringList{"script: close 1"});  // caHide unless the handler says else
    EXPECT_EQ(registro, QStringList{"tela: show"}) << "nor does the window's own handler run";

    engine.CallFunction("deixa");
    EXPECT_TRUE(filha.close());
    EXPECT_FALSE(filha.isVisible());
    EXPECT_EQ(registro, (QStringList{"tela: show", "tela: close"}));
}

TEST_F(ScriptEvents, AFailingHandlerIsShownAndTheEventGoesOn)
{
    roda(QString::fromLatin1(kLeLog) +
         "btnGravar.OnClick = function (Sender) { log.push('antes'); naoExiste(); };");
    tela.show();
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro no script");
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("naoExiste"));
    EXPECT_EQ(registro, QStringList{"tela: click"});
    EXPECT_EQ(log(), QStringList{"antes"});
}

TEST_F(ScriptEvents, AHandlerIsTakenOffWhenTheEngineGoes)
{
    {
        ScriptEngine curta;
        RegistraBibliotecasScript(curta);
        curta.AddComponent(botao);
        curta.SetSourceCode("btnGravar.OnClick = function (Sender) { Sender.Caption = 'X'; };");
        curta.Execute();
    }
    tela.show();
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(botao->text(), "Gravar");
    EXPECT_EQ(registro, QStringList{"tela: click"});
}

// Entering and leaving a control are the user's: focus that goes to the control's list and
// back, or goes with its window while another window is active and comes back with it, has
// not left the control; the first focus of a window just activated does enter it.
TEST_F(ScriptEvents, AListOpeningOrTheWindowDeactivatedNeitherLeavesNorEntersAControl)
{
    auto* tipo = new QComboBox(&tela);
    tipo->setObjectName("cbTipo");
    tipo->addItems({"Física", "Jurídica"});
    tipo->move(0, 120);
    engine.AddComponent(tipo);
    roda(QString::fromLatin1(kLeLog) +
         "cbTipo.OnEnter = function (Sender) { log.push('enter'); };\n"
         "cbTipo.OnExit = function (Sender) { log.push('exit'); };");
    tipo->setFocus();
    tela.show();
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(tipo->hasFocus());
    tipo->showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    tipo->hidePopup();
    ASSERT_TRUE(tipo->hasFocus());
    QWidget outraJanela;
    outraJanela.show();
    QApplication::setActiveWindow(&outraJanela);
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(tipo->hasFocus());
    outro->setFocus();
    EXPECT_EQ(log(), (QStringList{"enter", "exit"}));
}

// A handler may take itself off or put another in its place while it runs (the window
// shown once, a close asked twice): what it returned still counts, and the next time the
// event comes the handler now in place runs.
TEST_F(ScriptEvents, AHandlerTakesItselfOffOrReplacesItselfWhileItRuns)
{
    roda(QString::fromLatin1(kLeLog) +
         "FMFilha.OnShow = function (S) { log.push('show'); S.OnShow = null; };\n"
         "FMFilha.OnClose = function (S, Action) { log.push('close 1');"
         "  S.OnClose = function (S2, A2) { log.push('close 2'); return A2; }; return caNone; };\n"
         "btnGravar.OnClick = function (S) { log.push('click'); S.OnClick = null; };");
    tela.show();
    QTest::mouseClick(botao, Qt::LeftButton);
    QTest::mouseClick(botao, Qt::LeftButton);
    filha.show();
    EXPECT_FALSE(filha.close()) << "the replaced handler's caNone still keeps it open";
    EXPECT_TRUE(filha.close());
    filha.show();
    EXPECT_EQ(log(), (QStringList{"click", "show", "close 1", "close 2"}));
    EXPECT_EQ(registro, (QStringList{"tela: click", "tela: click", "tela: show", "tela: close",
                                     "tela: show"}));
}

// Entering a grid cell: the script says whether the column is read-only, and the screen's
// handler, running after it, sees what the script said.
class ScriptGridEvents : public gridtest::GridTest {
protected:
    // The screen's own handler, there before the script's: each column entered, read-only
    // or not when the handler ran.
    void poeHandlerDaTela()
    {
        grid->OnColEnter = [this](GridTableView&, GridColumn&, QWidget*, const QString& coluna,
                                  bool& somenteLeitura) {
            daTela << coluna + (somenteLeitura ? "=RO" : "=RW");
        };
    }
    // The engine, with every library and the grid, runs `fonte`'s top level.
    void roda(ScriptEngine& engine, const QString& fonte)
    {
        RegistraBibliotecasScript(engine);
        engine.AddComponent(grid);
        engine.SetSourceCode(fonte);
        engine.Execute();
    }

    QStringList daTela;
};

TEST_F(ScriptGridEvents, EnteringACellAsksTheScriptWhetherItIsReadOnly)
{
    poeHandlerDaTela();
    ScriptEngine engine;
    roda(engine,
         "var vistas = [];\n"
         "cxGrid1.OnColEnter = function (Band, AItem, AEdit, ColumnName, ReadOnly) {"
         "  vistas.push(ColumnName + ':' + ReadOnly + ':' + (AEdit !== null));"
         "  return ColumnName === 'NOME' ? { ReadOnly: true } : undefined; };\n"
         "function lidas() { return vistas; }");
    grid->Loaded();
    show();
    QWidget* editor = editaCelula(0, "NOME");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editor)->isReadOnly());
    editor = editaCelula(0, "CODIGO");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(qobject_cast<QLineEdit*>(editor)->isReadOnly());
    EXPECT_EQ(engine.CallFunction("lidas").toStringList(),
              (QStringList{"NOME:false:true", "CODIGO:false:true"}));
    EXPECT_EQ(daTela, (QStringList{"NOME=RO", "CODIGO=RW"}));
}

// The grid calls its handler member itself: a script's handler that takes itself off or
// puts another in its place, while the grid runs it, leaves the screen's handler after it
// running once, and the next cell entered runs what the script left.
TEST_F(ScriptGridEvents, AHandlerTakesItselfOffOrReplacesItselfWhileTheGridRunsIt)
{
    struct Caso {
        const char* dentro;  // what the handler does to itself
        QStringList vistas;
    } casos[] = {
        {"cxGrid1.OnColEnter = null;", {"primeira NOME"}},
        {"cxGrid1.OnColEnter = function (B, I, E, C, R) { vistas.push('segunda ' + C); };",
         {"primeira NOME", "segunda CODIGO"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dentro);
        daTela.clear();
        poeHandlerDaTela();
        ScriptEngine engine;
        roda(engine,
             QStringLiteral("var vistas = [];\n"
                            "cxGrid1.OnColEnter = function (Band, AItem, AEdit, ColumnName) {"
                            "  vistas.push('primeira ' + ColumnName); %1"
                            "  return { ReadOnly: true }; };\n"
                            "function lidas() { return vistas; }")
                 .arg(QString::fromLatin1(caso.dentro)));
        grid->Loaded();
        show();
        ASSERT_NE(editaCelula(0, "NOME"), nullptr);
        ASSERT_NE(editaCelula(0, "CODIGO"), nullptr);
        EXPECT_EQ(engine.CallFunction("lidas").toStringList(), caso.vistas);
        EXPECT_EQ(daTela, (QStringList{"NOME=RO", "CODIGO=RW"}));
    }
}

// Two engines on one grid (a screen's and a descendant's): taking one's handler off leaves
// the other's in place, and a handler the screen assigned after them; with both off, the
// screen's own handler is the grid's again.
TEST_F(ScriptGridEvents, TakingOneEnginesHandlerOffLeavesTheOthersAndTheScreens)
{
    QStringList vistas;
    const auto handlerDaTela = [&](GridTableView&, GridColumn&, QWidget*, const QString& coluna,
                                   bool&) { vistas << "tela " + coluna; };
    grid->OnColEnter = handlerDaTela;
    ScriptEngine a;
    ScriptEngine b;
    for (auto [engine, nome] : {std::pair{&a, "a"}, {&b, "b"}}) {
        engine->DefineMethod("anota", "pTexto: string", false, [&](const QVariantList& v) {
            vistas << v[0].toString();
            return QVariant();
        });
        roda(*engine, QStringLiteral("function poe() { cxGrid1.OnColEnter = function (B, I, E, C) {"
                                     "  anota('%1 ' + C); }; }\n"
                                     "function tira() { cxGrid1.OnColEnter = null; }\n"
                                     "poe();")
                          .arg(QString::fromLatin1(nome)));
    }
    grid->Loaded();
    show();
    const auto entra = [&](const char* coluna) {
        vistas.clear();
        editaCelula(0, QString::fromLatin1(coluna));
        return vistas;
    };
    EXPECT_EQ(entra("NOME"), (QStringList{"b NOME", "a NOME", "tela NOME"}));
    a.CallFunction("tira");
    EXPECT_EQ(entra("CODIGO"), (QStringList{"b CODIGO", "tela CODIGO"}));
    b.CallFunction("tira");
    EXPECT_EQ(entra("NOME"), QStringList{"tela NOME"});
    EXPECT_NE(grid->OnColEnter.target<decltype(handlerDaTela)>(), nullptr)
        << "nothing left piled up";

    a.CallFunction("poe");
    grid->OnColEnter = [&](GridTableView&, GridColumn&, QWidget*, const QString& coluna, bool&) {
        vistas << "tela depois " + coluna;
    };
    a.CallFunction("tira");
    EXPECT_EQ(entra("CODIGO"), QStringList{"tela depois CODIGO"});
}

}  // namespace
