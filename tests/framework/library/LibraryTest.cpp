/*
 * Exercises the library's counted start-up and shut-down, and the global state they set and clear,
 * then style selection, colour conversion and the hiding of passwords. Only the first start-up
 * initialises and only the last shut-down clears, so the tests work relative to the one start-up
 * already made by the test main. Each test that shuts down must also start up again, to leave the
 * library running for the next.
 */
#include <gtest/gtest.h>

#include <QDebug>
#include <type_traits>

#include "framework/library/Globals.h"
#include "framework/library/Library.h"
#include "framework/library/Style.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

// The test main has started the library once.

TEST(Library, AStartUpWhileStartedDoesNothing)
{
    const testsupport::FrameworkGlobals globals;
    XCodUsuario = 7;
    XEstilo = "outro";
    // The count goes from one to two here and back to one below. Values set beforehand must
    // survive both steps, since neither is the first start-up nor the last shut-down.
    libraryStartUp();
    EXPECT_EQ(XCodUsuario, 7);
    EXPECT_EQ(XEstilo, "outro");
    libraryShutDown();  // matches the start-up above; the main's still holds
    EXPECT_EQ(XCodUsuario, 7);
    EXPECT_EQ(XEstilo, "outro");
    ASSERT_TRUE(XCamposNaoSincronizados);
}

TEST(Library, TheLastShutDownClearsAndTheNextStartUpInitialises)
{
    const testsupport::FrameworkGlobals globals;
    testsupport::RecordingPresenter presenter;
    XUsuario = "ana";
    XSkin = "Azul";
    cTexto = "rascunho";
    XUltimaTabelaSincronizada = "TPRODUTO";
    xemail_SMTP_SENHA = QString("segredo");
    xemail_EMAIL = "ana@example.com";
    DadosAgenda.Assunto = "reunião";
    XTabelasSistema.push_back(TSTabela{.NomeTabela = "TCLIENTE"});
    Forms.push_back(nullptr);
    XCamposNaoSincronizados->append("CAMPO");
    fmmsg = presenter.createWaitWindow();
    // A second handle to the wait window, so that its destroyed flag can still be read once the
    // shut-down has emptied fmmsg.
    const auto waitWindow = presenter.waitWindow;

    // Only the main's start-up is outstanding, so this call takes the count to zero and clears
    // everything filled in above.
    libraryShutDown();
    EXPECT_FALSE(fmmsg);
    EXPECT_TRUE(waitWindow->destroyed);
    EXPECT_FALSE(XCamposNaoSincronizados);
    EXPECT_EQ(XUsuario, "");
    EXPECT_EQ(XSkin, "");
    EXPECT_EQ(XEstilo, "");
    EXPECT_EQ(cTexto, "");
    EXPECT_EQ(XUltimaTabelaSincronizada, "");
    EXPECT_TRUE(xemail_SMTP_SENHA.isEmpty());
    EXPECT_EQ(xemail_EMAIL, "");
    EXPECT_EQ(DadosAgenda.Assunto, "");
    EXPECT_TRUE(XTabelasSistema.empty());
    EXPECT_TRUE(Forms.empty());

    // If the count fell to minus one, the start-up below would only bring it back to zero and the
    // balance would be lost.
    libraryShutDown();  // one too many: must not unbalance the count
    // Set after the shut-down, so that the zero and false found later can only come from the
    // start-up.
    XCodUsuario = 5;
    XSessaoSemEmpresa = true;
    libraryStartUp();
    EXPECT_EQ(XCodUsuario, 0);
    EXPECT_FALSE(XSessaoSemEmpresa);
    EXPECT_EQ(XTipoBanco, tbInterbase);
    ASSERT_TRUE(XCamposNaoSincronizados);
    EXPECT_TRUE(XCamposNaoSincronizados->isEmpty());
    EXPECT_EQ(XEstilo, "ZOL");
    // A process without widgets keeps no style and takes the fall-back colours.
    EXPECT_EQ(XCorJanelaEstilo, 0xCFCFCF);
    EXPECT_EQ(XCorFonteEstilo, 0);
}

TEST(Library, ConfiguraEstiloHandsTheSkinToTheTwoLayoutEntries)
{
    const testsupport::FrameworkGlobals globals;
    // Three entries, one more than the skin is meant for: the last must keep its native style and
    // empty skin name.
    TLayoutLookAndFeelList layouts(3);
    XLookAndFeelLayout = &layouts;
    XSkin = "Azul";
    ConfiguraEstilo("ZOL");
    for (int i : {0, 1}) {
        EXPECT_FALSE(layouts[i].NativeStyle);
        EXPECT_EQ(layouts[i].SkinName, "Azul");
    }
    EXPECT_TRUE(layouts[2].NativeStyle);
    EXPECT_EQ(layouts[2].SkinName, "");
}

TEST(Library, WithoutTheInterfacesStylesAStyleNameOnlyRecordsItself)
{
    ConfiguraEstilo("Fusion");
    EXPECT_EQ(XEstilo, "Fusion");
    EXPECT_EQ(XCorJanelaEstilo, 0xCFCFCF);
    EXPECT_EQ(XCorFonteEstilo, 0);
    EXPECT_EQ(CorEstilo("Fusion", 29), -1) << "no style is held";
    // Puts back the style name that the start-up sets, so "Fusion" does not stay behind for later
    // tests.
    ConfiguraEstilo("ZOL");
}

TEST(Library, ConstantsAndColours)
{
    EXPECT_EQ(xVersaoQEP, "5.4.5.M");
    // Colours keep blue in the high byte and red in the low one: 0xF2DED5 is red D5, green DE,
    // blue F2, the reverse of the order QColor takes.
    EXPECT_EQ(clCorFundo, 0xF2DED5);
    EXPECT_EQ(toQColor(clCorFundo), QColor(0xD5, 0xDE, 0xF2));
    EXPECT_EQ(fromQColor(QColor(0xD5, 0xDE, 0xF2)), clCorFundo);
    EXPECT_LT(clCorHint, 0);  // a system colour, resolved by the running palette
}

TEST(Library, PasswordsNeverPrintInClear)
{
    // Checked while compiling: a SecretText cannot slip into a QString by implicit conversion, and
    // reveal() has to be called by name.
    static_assert(!std::is_convertible_v<SecretText, QString>);
    SecretText senha(QString("s3nh4"));
    QString printed;
    // The temporary QDebug ends with this statement, so its output is complete in the string
    // before it is searched.
    QDebug(&printed) << senha;
    EXPECT_FALSE(printed.contains("s3nh4"));
    EXPECT_EQ(senha.reveal(), "s3nh4");
}
