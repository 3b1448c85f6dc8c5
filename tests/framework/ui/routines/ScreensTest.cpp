/*
 * Checks the screen routines on small widget trees: finding the form around a control, telling
 * whether a window of a given class and title is open, filtering numeric keys and deciding whether
 * a control can take the focus. Several tests walk a table of cases and compare each answer. The
 * window class declared here has Q_OBJECT, which gives it a class name Qt can report, and so needs
 * the moc include at the end. The last test uses a recording presenter to see messages and calls
 * that would otherwise reach the user.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QVBoxLayout>

#include "framework/data/table/TTB.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/routines/WidgetAnswers.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace telas {

// A window of the class name callers ask for, inside a C++ namespace of its own.
class TFMPesquisa : public QWidget {
    Q_OBJECT
};

}  // namespace telas

TEST(Screens, TheFormThatHoldsAControl)
{
    QDialog formulario;
    auto* painel = new QWidget(&formulario);
    auto* edit = new QLineEdit(painel);
    EXPECT_EQ(RetornaFormulario(edit), &formulario);
    EXPECT_EQ(RetornaFormulario(painel), &formulario);
    EXPECT_EQ(RetornaFormulario(&formulario), &formulario);
    EXPECT_EQ(RetornaFormulario(nullptr), nullptr);

    // Qt counts any parentless widget as a window, so this edit shows that being a window is not
    // enough: a lone control is no form, while the dialog above and the main window below are.
    QLineEdit solto;
    EXPECT_EQ(RetornaFormulario(&solto), nullptr) << "a control with no parent";
    QMainWindow principal;
    EXPECT_EQ(RetornaFormulario(&principal), &principal);
}

TEST(Screens, TheNearestScreenEvenEmbeddedInAHostWindow)
{
    QWidget hospedeira;
    auto* layout = new QVBoxLayout(&hospedeira);
    QWidget* embutidas[2];
    QLineEdit* edits[2];
    for (int i = 0; i < 2; ++i) {
        // Created without a parent and marked as a screen first; the layout then makes it a child
        // of the host. From there on only the mark sets it apart from an ordinary panel.
        embutidas[i] = new QWidget();
        MarcaFormulario(embutidas[i]);
        layout->addWidget(embutidas[i]);  // a child of the host, no window of its own
        // The unmarked panel in between makes the search climb more than one level.
        edits[i] = new QLineEdit(new QWidget(embutidas[i]));
    }
    EXPECT_FALSE(embutidas[0]->isWindow());
    EXPECT_EQ(RetornaFormulario(edits[0]), embutidas[0]);
    EXPECT_EQ(RetornaFormulario(edits[1]), embutidas[1]);
    EXPECT_EQ(RetornaFormulario(embutidas[1]), embutidas[1]);
    EXPECT_TRUE(EhFormulario(embutidas[0]));
    EXPECT_FALSE(EhFormulario(&hospedeira));
    auto* fora = new QLineEdit(&hospedeira);
    // The host is not marked as a screen, yet it is the answer when no marked one lies on the way
    // up.
    EXPECT_EQ(RetornaFormulario(fora), &hospedeira) << "outside every screen: the window";
}

TEST(Screens, AnOpenWindowIsFoundByItsClassNameWithoutNamespace)
{
    WidgetAnswers respostas;
    EXPECT_FALSE(TTB::VerificaJanelaAberta("TFMPesquisa", ""));
    // The window is never shown in this test: existing is enough to count as open.
    telas::TFMPesquisa janela;
    janela.setWindowTitle("Pesquisa de Clientes");
    const struct {
        const char* classe;
        const char* titulo;
        bool aberta;
    } casos[] = {
        {"TFMPesquisa", "Pesquisa de Clientes", true},
        {"TFMPesquisa", "", true},
        {"", "Pesquisa de Clientes", true},
        {"telas::TFMPesquisa", "", false},
        {"TFMPesquisa", "Outra", false},
        {"TFMPesquisaNotaFiscal", "", false},
    };
    // An empty class or title matches anything, and when both are given both must match. The class
    // is compared as a whole name without its namespace, so the qualified name fails, and so does
    // a longer name that begins with the right one.
    for (const auto& caso : casos)
        EXPECT_EQ(TTB::VerificaJanelaAberta(caso.classe, caso.titulo), caso.aberta)
            << caso.classe << " / " << caso.titulo;
}

TEST(Screens, NumericKeys)
{
    // Besides the digits, control characters pass: 8 and 13 are backspace and Enter, 3, 22 and 24
    // are what Ctrl+C, Ctrl+V and Ctrl+X send, and 127 is delete. The Arabic three is a digit in
    // Unicode but is refused, so only 0 to 9 count.
    const struct {
        char16_t tecla;
        bool aceita;
    } casos[] = {
        {u'0', true},  {u'9', true},  {8, true},     {13, true},    {3, true},
        {22, true},    {24, true},    {127, true},   {u'a', false}, {u',', false},
        {u'-', false}, {u' ', false}, {u'٣', false}, {0, false},
    };
    for (const auto& caso : casos) {
        // The routine changes the key in place and turns a refused one into 0, so each case works
        // on its own copy.
        QChar tecla(caso.tecla);
        VerificaTeclaNumerica(tecla);
        EXPECT_EQ(tecla, caso.aceita ? QChar(caso.tecla) : QChar(0)) << int(caso.tecla);
    }
}

// Whether the focus can go to a control is answered alike before its window shows (a screen
// choosing its first control) and while it shows (a search window placing the focus).
TEST(Screens, AControlCanTakeTheFocus)
{
    QDialog janela;
    auto* painel = new QWidget(&janela);
    auto* layout = new QVBoxLayout(painel);
    const auto edit = [&layout] {
        auto* e = new QLineEdit;
        layout->addWidget(e);
        return e;
    };
    QLineEdit* comum = edit();
    QLineEdit* escondido = edit();
    escondido->hide();
    QLineEdit* desabilitado = edit();
    desabilitado->setEnabled(false);
    auto* rotulo = new QLabel(QStringLiteral("Nome"));
    layout->addWidget(rotulo);
    auto* comProcurador = new QWidget;
    layout->addWidget(comProcurador);
    // The container takes no focus itself; the answer has to come from the visible edit it passes
    // the focus to.
    comProcurador->setFocusProxy(edit());
    auto* painelEscondido = new QWidget(&janela);
    painelEscondido->hide();
    // Neither this edit nor the one in the disabled panel is hidden or disabled by itself, so the
    // answer must take the parents into account.
    auto* dentroDoEscondido = new QLineEdit(painelEscondido);
    auto* painelDesabilitado = new QWidget(&janela);
    painelDesabilitado->setEnabled(false);
    auto* dentroDoDesabilitado = new QLineEdit(painelDesabilitado);
    const struct {
        const char* nome;
        const QWidget* controle;
        bool pode;
    } casos[] = {
        {"an edit", comum, true},
        {"a hidden edit", escondido, false},
        {"a disabled edit", desabilitado, false},
        {"a label, which takes no focus", rotulo, false},
        {"a container passing the focus on", comProcurador, true},
        {"an edit in a hidden panel", dentroDoEscondido, false},
        {"an edit in a disabled panel", dentroDoDesabilitado, false},
        {"no control", nullptr, false},
    };
    // Before the window shows, Qt's isVisible() is false for every control in it, so an answer
    // based on that alone would fail the first pass.
    for (const bool mostrada : {false, true}) {
        if (mostrada)
            janela.show();
        for (const auto& caso : casos)
            EXPECT_EQ(PodeTerFoco(caso.controle), caso.pode)
                << caso.nome << (mostrada ? " (shown)" : " (not shown yet)");
    }
}

TEST(Screens, PasswordMenuAndScriptRoutines)
{
    QLineEdit edit;
    PasswordCharEdit(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

    QMenu menu;
    QAction item("Novo");
    AdicionaMenu(&menu, &item);
    EXPECT_TRUE(menu.actions().contains(&item));

    // Created before the calls below so that it receives the message and the two topmost calls.
    testsupport::RecordingPresenter presenter;
    ExecutaScript("a", 1, {});
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Nao executa script em utlitario");
    NormalizaTopMosts();
    RestauraTopMosts();
    EXPECT_TRUE(presenter.calls.contains("normalize"));
    EXPECT_TRUE(presenter.calls.contains("restore"));
}

#include "ScreensTest.moc"
