/*
 * Drives the message dialog both directly and through its blocking call, and checks what it
 * reports back. A TDialogoMensagem describes the buttons, texts, check box and entry field, the
 * dialog is built from it, and the answer is read as a button number, with -1 when no button was
 * used. Tests that show the dialog themselves click on it at once, while those that go through
 * Executa must arrange the click beforehand, because that call returns only after the dialog has
 * closed. The rest covers button placement, the conversion of plain text to HTML and a saved
 * picture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "framework/ui/dialogs/TFMsgConfirmacao2.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;

namespace {

// The first button has a caption but no switch to show it; the other two appear only because their
// flags are set.
TDialogoMensagem tresBotoes()
{
    TDialogoMensagem d;
    d.pTexto = "Escolha";
    d.pTituloJanela = "Teste";
    d.PCaptionBtn1 = "Um";
    d.pMostrarBtn2 = true;
    d.pCaptionBtn2 = "Dois";
    d.pMostrarBtn3 = true;
    d.pCaptionBtn3 = "Três";
    return d;
}

// Acts on the next modal message dialog as soon as it is on screen.
void quandoAbrir(std::function<void(TFMsgConfirmacao2*)> acao)
{
    // A repeating timer, since the dialog may not be up at the first tick; other modal windows are
    // passed over. It stops before the action runs, so that events processed by the action cannot
    // start it a second time. It is freed with deleteLater because this code runs inside its own
    // signal.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto* dialogo = qobject_cast<TFMsgConfirmacao2*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            acao(dialogo);
        }
    });
    timer->start();
}

}  // namespace

TEST(MessageDialog, EachButtonReportsItsNumber)
{
    // A fresh dialog for each button. All three close it as accepted, so only the number tells
    // them apart.
    for (int n : {1, 2, 3}) {
        TFMsgConfirmacao2 dialogo(tresBotoes());
        QPushButton* botoes[] = {dialogo.btn1, dialogo.btn2, dialogo.btn3};
        dialogo.show();
        QTest::mouseClick(botoes[n - 1], Qt::LeftButton);
        EXPECT_EQ(dialogo.GetBotaoClicado(), n);
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
        EXPECT_FALSE(dialogo.isVisible());
    }
    TFMsgConfirmacao2 dialogo(tresBotoes());
    EXPECT_EQ(dialogo.windowTitle(), "Teste");
    EXPECT_EQ(dialogo.btn3->text(), "Três");
    dialogo.show();
    // Escape closes the dialog without a button, which leaves the number at -1.
    QTest::keyClick(&dialogo, Qt::Key_Escape);
    EXPECT_EQ(dialogo.GetBotaoClicado(), -1);
    EXPECT_FALSE(dialogo.isVisible());
}

// The last button shown is the way out and stays enabled. With two buttons the box gates only the
// first, with three it gates the first and the second. Clearing the box locks the gated button
// again.
TEST(MessageDialog, TheCheckBoxGatesTheMainButtons)
{
    TDialogoMensagem d;
    d.pMostraCheckBoxConfirmacao = true;
    d.PCaptionBtn1 = "OK";
    d.pMostrarBtn2 = true;
    d.pCaptionBtn2 = "Cancelar";
    TFMsgConfirmacao2 dois(d);
    dois.show();
    EXPECT_FALSE(dois.btn1->isEnabled());
    EXPECT_TRUE(dois.btn2->isEnabled());  // cancelling needs no agreement
    // The text the check box carries when the description gives none.
    EXPECT_EQ(dois.cbConcordar->text(), "Deseja realmente executar esta função.");
    QTest::mouseClick(dois.cbConcordar, Qt::LeftButton);
    EXPECT_TRUE(dois.btn1->isEnabled());
    QTest::mouseClick(dois.cbConcordar, Qt::LeftButton);
    EXPECT_FALSE(dois.btn1->isEnabled());
    QTest::mouseClick(dois.btn1, Qt::LeftButton);  // a disabled button does nothing
    EXPECT_EQ(dois.GetBotaoClicado(), -1);
    EXPECT_TRUE(dois.isVisible());

    d.pMostrarBtn3 = true;
    TFMsgConfirmacao2 tres(d);
    tres.show();
    EXPECT_FALSE(tres.btn1->isEnabled());
    EXPECT_FALSE(tres.btn2->isEnabled());
    EXPECT_TRUE(tres.btn3->isEnabled());
    tres.cbConcordar->setChecked(true);
    EXPECT_TRUE(tres.btn1->isEnabled());
    EXPECT_TRUE(tres.btn2->isEnabled());
}

TEST(MessageDialog, ExecutaReturnsTheButtonAndTheText)
{
    TDialogoMensagem d = tresBotoes();
    d.pMostrarTextoConfirmacao = true;
    d.pTextoConfirmacao = "inicial";
    // Arranged before Executa, which blocks until the click on the second button. The text comes
    // back as it stood at that moment, not as it was given.
    quandoAbrir([](TFMsgConfirmacao2* dialogo) {
        EXPECT_TRUE(dialogo->eTexto->isVisible());
        EXPECT_EQ(dialogo->eTexto->text(), "inicial");
        dialogo->eTexto->setText("digitado");
        QTest::mouseClick(dialogo->btn2, Qt::LeftButton);
    });
    const TRespostaDialogo resposta = TFMsgConfirmacao2::Executa(d);
    EXPECT_EQ(resposta.BotaoClicado, 2);
    EXPECT_EQ(resposta.TextoConfirmacao, "digitado");

    quandoAbrir([](TFMsgConfirmacao2* dialogo) {
        EXPECT_FALSE(dialogo->eTexto->isVisible());
        dialogo->reject();  // closed by the window's own button
    });
    EXPECT_EQ(TFMsgConfirmacao2::Executa(tresBotoes()).BotaoClicado, -1);
}

TEST(MessageDialog, ALoneButtonSitsInTheMiddle)
{
    TDialogoMensagem d;
    d.pTexto = "Só informando";
    d.PCaptionBtn1 = "OK";
    TFMsgConfirmacao2 dialogo(d);
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    EXPECT_EQ(dialogo.size(), QSize(860, 396));
    // The tolerance of 2 pixels allows for rounding in the centre. Once a second button is shown,
    // the first one moves to the right half.
    EXPECT_NEAR(dialogo.btn1->geometry().center().x(), dialogo.width() / 2, 2);

    TDialogoMensagem dois = d;
    dois.pMostrarBtn2 = true;
    TFMsgConfirmacao2 direita(dois);
    direita.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&direita));
    EXPECT_GT(direita.btn1->geometry().left(), direita.width() / 2);
}

TEST(MessageDialog, PlainTextReadsAsWritten)
{
    // A CR LF pair, a lone CR and a lone LF each give one <br />. With the html flag the text
    // passes unchanged apart from the wrapper, and a text that already begins with an html tag, in
    // either case, gets no second one. Otherwise accents become entities, and markup characters in
    // plain text are escaped.
    struct Case {
        const char* texto;
        bool html;
        const char* montado;
    } cases[] = {
        {"a\rb", false, "<HTML>a<br />b</HTML>"},
        {"a\r\nb\nc", false, "<HTML>a<br />b<br />c</HTML>"},
        {"a\rb", true, "<HTML>a\rb</HTML>"},
        {"<html>Ação</html>", false, "<html>A&ccedil;&atilde;o</html>"},  // not wrapped again
        {"<Html><b>x</b></Html>", true, "<Html><b>x</b></Html>"},
        {"violação de <PK_T>", false, "<HTML>viola&ccedil;&atilde;o de &lt;PK_T&gt;</HTML>"},
        {"P & D", false, "<HTML>P &amp; D</HTML>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFMsgConfirmacao2::MontaHTML(c.texto, c.html), c.montado) << c.texto;

    TDialogoMensagem d;
    d.pTexto = "violation of PRIMARY KEY constraint \"<PK_T>\" on table \"T\"\rSegunda linha: ação";
    TFMsgConfirmacao2 dialogo(d);
    const QString mostrado = dialogo.texto->toPlainText();
    EXPECT_TRUE(mostrado.contains("\"<PK_T>\"")) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.contains("Segunda linha: ação"));
    // The break may come back as a line feed or as the Unicode line separator, so either one
    // counts.
    EXPECT_EQ(mostrado.split(QRegularExpression("[\n\u2028]")).size(), 2);
}

TEST(MessageDialog, Screenshot)
{
    TDialogoMensagem d;
    d.pTexto =
        "Deseja excluir o pedido <b>1234</b> do cliente <i>Ação &amp; Cia</i>?<br />"
        "A exclusão não pode ser desfeita.";
    d.pTextoEmHTMLPuro = true;
    d.pTituloJanela = "Confirmação";
    d.pMostraCheckBoxConfirmacao = true;
    d.PCaptionBtn1 = "OK";
    d.pMostrarBtn2 = true;
    d.pCaptionBtn2 = "Cancelar";
    TFMsgConfirmacao2 dialogo(d);
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));

    testsupport::saveScreenshot(dialogo, "TFMsgConfirmacao2");
    const QImage imagem(QDir(testsupport::screenshotFolder()).filePath("TFMsgConfirmacao2.png"));
    ASSERT_EQ(imagem.size(), QSize(860, 396));
    // A corner and a point near the bottom edge must differ in colour, so a picture of one flat
    // colour fails.
    EXPECT_NE(imagem.pixel(5, 5), imagem.pixel(imagem.width() / 2, imagem.height() - 20));
}
