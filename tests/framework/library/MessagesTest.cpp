/*
 * Checks what the message functions ask of the dialog presenter, without showing real windows.
 * Each call is recorded with its dialog settings and the wait window's visibility at that moment;
 * the tests set the answers or failures and then read the records. The wait window is global
 * state, opened by Mensagem and closed by FechaMensagem, and most boxes hide it while they are
 * open. The last test covers the conversion of text to HTML.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/library/Globals.h"
#include "framework/library/HtmlText.h"
#include "framework/library/Messages.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

class Messages : public ::testing::Test {
protected:
    // The wait window is held in a global and would outlast the test. TearDown runs before the
    // fixture's members are destroyed, so the window is closed while the presenter still exists.
    void TearDown() override { FechaMensagem(); }
    testsupport::RecordingPresenter presenter;
};

}  // namespace

TEST_F(Messages, EachBoxAsksTheDialogForItsButtonsAndTitle)
{
    MsgInfo("info", 396, 860, true);
    MsgInfo2("info2", "Título", 385, 484, true);
    // The angle brackets would be read as a tag in an HTML text, so the error box must switch HTML
    // off.
    MsgErro("erro <PK_T>", "Erro");
    MsgConfirmacao("pergunta");
    MsgConfirmacao2("perigo");
    MsgConfirmacaoComTexto("outro", "minha legenda");
    // The six records follow the order of the calls, and the indexes below rely on it. No box is
    // shown after this point, so the references into the list stay valid.
    ASSERT_EQ(presenter.shown.size(), 6);

    const TDialogoMensagem& info = presenter.shown[0].dialogo;
    EXPECT_EQ(info.pTituloJanela, "Informação");
    EXPECT_TRUE(info.pMostraBtn1);
    EXPECT_EQ(info.PCaptionBtn1, "OK");
    EXPECT_FALSE(info.pMostrarBtn2);
    EXPECT_FALSE(info.pMostrarBtn3);
    EXPECT_FALSE(info.pMostraCheckBoxConfirmacao);
    EXPECT_FALSE(info.pMostrarTextoConfirmacao);
    EXPECT_TRUE(info.pTextoEmHTMLPuro);

    const TDialogoMensagem& info2 = presenter.shown[1].dialogo;
    EXPECT_EQ(info2.pTituloJanela, "Título");
    // The two numbers passed to MsgInfo2 are height first, then width.
    EXPECT_EQ(info2.pHeight, 385);
    EXPECT_EQ(info2.pWidth, 484);

    const TDialogoMensagem& erro = presenter.shown[2].dialogo;
    EXPECT_EQ(erro.pTituloJanela, "Erro");
    EXPECT_FALSE(erro.pTextoEmHTMLPuro);  // an error is always plain text
    EXPECT_EQ(erro.pHeight, 385);

    const TDialogoMensagem& pergunta = presenter.shown[3].dialogo;
    EXPECT_EQ(pergunta.pTituloJanela, "Confirmação");
    EXPECT_EQ(pergunta.PCaptionBtn1, "Sim");
    EXPECT_TRUE(pergunta.pMostrarBtn2);
    EXPECT_EQ(pergunta.pCaptionBtn2, "Não");
    EXPECT_FALSE(pergunta.pMostraCheckBoxConfirmacao);

    const TDialogoMensagem& perigo = presenter.shown[4].dialogo;
    // The agreement box adds a check box with its own caption and uses OK and Cancelar in place of
    // Sim and Não. MsgConfirmacaoComTexto differs in letting the caller choose that caption.
    EXPECT_TRUE(perigo.pMostraCheckBoxConfirmacao);
    EXPECT_EQ(perigo.pCaptionConfirmacao, "Deseja realmente executar esta função?");
    EXPECT_EQ(perigo.PCaptionBtn1, "OK");
    EXPECT_EQ(perigo.pCaptionBtn2, "Cancelar");
    EXPECT_EQ(presenter.shown[5].dialogo.pCaptionConfirmacao, "minha legenda");
}

TEST_F(Messages, ConfirmationsAreTrueOnlyForTheFirstButton)
{
    // Only button 1 means yes; 2, 3 and -1 all mean no. The answer is set again before each box,
    // as it has to be in place when the box is shown.
    for (const auto& [botao, esperado] :
         {std::pair{1, true}, {2, false}, {3, false}, {-1, false}}) {
        presenter.answer(botao);
        EXPECT_EQ(MsgConfirmacao("?"), esperado) << botao;
        presenter.answer(botao);
        EXPECT_EQ(MsgConfirmacao2("?"), esperado) << botao;
    }
    EXPECT_FALSE(MsgConfirmacao("sem resposta"));  // closed without a button
}

TEST_F(Messages, TheWaitWindowStepsAsideAndComesBack)
{
    Mensagem("trabalhando");
    ASSERT_TRUE(presenter.waitWindow && presenter.waitWindow->visible);

    MsgInfo("a");
    MsgConfirmacao("b");
    MsgInfo2("c", "t");
    MsgConfirmacao2("d");
    ASSERT_EQ(presenter.shown.size(), 4);
    // waitWindowVisible was noted while each box was open, whereas the window itself is checked
    // after all of them have closed.
    EXPECT_FALSE(presenter.shown[0].waitWindowVisible);
    EXPECT_FALSE(presenter.shown[1].waitWindowVisible);
    EXPECT_FALSE(presenter.shown[2].waitWindowVisible);
    EXPECT_TRUE(presenter.shown[3].waitWindowVisible);  // the agreement box leaves it in place
    EXPECT_TRUE(presenter.waitWindow->visible);

    // A box that throws must still bring the wait window back, so the restoring cannot depend on a
    // normal return. The exception also has to reach the caller.
    presenter.failNextDialog();
    EXPECT_THROW(MsgInfo("falha"), std::runtime_error);
    EXPECT_TRUE(presenter.waitWindow->visible);
    presenter.failNextDialog();
    EXPECT_THROW(MsgConfirmacao("falha"), std::runtime_error);
    EXPECT_TRUE(presenter.waitWindow->visible);
}

TEST_F(Messages, WindowManagementAroundTheBoxes)
{
    Mensagem("x");
    // Drops the calls recorded while the wait window was opened, so that each list below belongs
    // to one box.
    presenter.calls.clear();
    MsgInfo("a");
    EXPECT_EQ(presenter.calls, (QStringList{"front", "normalize", "events", "restore", "events"}));
    presenter.calls.clear();
    MsgInfo2("a", "t");
    // MsgInfo2 does none of the window handling of MsgInfo and only lets pending events run.
    EXPECT_EQ(presenter.calls, (QStringList{"events"}));
    presenter.calls.clear();
    // This follows the clearing, so the exact list below also covers the closing of the wait
    // window. With no wait window open, MsgConfirmacao must still pair "normalize" with "restore".
    FechaMensagem();
    MsgConfirmacao("a");
    EXPECT_EQ(presenter.calls, (QStringList{"front", "normalize", "restore"}));
}

TEST_F(Messages, MensagemKeepsOneWindowAndItsGauge)
{
    Mensagem("primeiro");
    // Keeps a handle to the first window, to see that the second Mensagem changes this same one
    // and that it is destroyed in the end.
    const auto janela = presenter.waitWindow;
    EXPECT_EQ(janela->text, "primeiro");
    EXPECT_FALSE(janela->gaugeVisible);
    EXPECT_TRUE(janela->onTop);

    // Position comes before maximum; passing them makes the gauge appear on the window already
    // open.
    Mensagem("segundo", 5, 10);
    EXPECT_EQ(presenter.waitWindowsCreated, 1);
    EXPECT_EQ(janela->text, "segundo");
    EXPECT_TRUE(janela->gaugeVisible);
    EXPECT_EQ(janela->maximum, 10);
    EXPECT_EQ(janela->position, 5);

    FechaMensagem();
    EXPECT_FALSE(fmmsg);
    EXPECT_TRUE(janela->destroyed);
    // Closing with nothing open does no harm, and the next Mensagem then creates a second window.
    FechaMensagem();
    Mensagem("de novo");
    EXPECT_EQ(presenter.waitWindowsCreated, 2);
}

TEST(HtmlText, TextoParaHTML)
{
    EXPECT_EQ(TextoParaHTML("Ação"), "A&ccedil;&atilde;o");
    // An ampersand between blanks is escaped, but one joined to letters stays, as it could begin
    // an entity. Tags pass through too, so "<b>É</b>" keeps its markup and only the letter
    // changes.
    EXPECT_EQ(TextoParaHTML("a & b"), "a &amp; b");
    EXPECT_EQ(TextoParaHTML("a&b"), "a&b");
    EXPECT_EQ(TextoParaHTML("<b>É</b>"), "<b>&Eacute;</b>");
    EXPECT_EQ(TextoParaHTML("\"ß®©ÝýÞþÑñ\""),
              "&quot;&szlig;&reg;&copy;&Yacute;&yacute;&THORN;&thorn;&Ntilde;&ntilde;&quot;");
    // EscapaHTML is for text to be shown literally: the angle brackets are escaped as well, so
    // <PK_T> is displayed and not taken as a tag.
    EXPECT_EQ(EscapaHTML("<PK_T> & x"), "&lt;PK_T&gt; &amp; x");
}
