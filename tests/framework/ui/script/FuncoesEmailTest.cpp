// A script sends mail through the function library to an SMTP server of the test's own.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "framework/library/MachineFacts.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/SmtpServer.h"

using namespace zol;
using scripttest::executa;

namespace {

// PORTA, ASSUNTO and ANEXOS are not script variables but constants that `envia` defines before
// each run; the other values are the same for every mail. The SMTP host is the local machine,
// where the test's server listens. The first argument is null, so the routine builds the message
// from the other values.
const char* const enviaPorScript = R"(
  return EnviaMailSistema(null, 'pop.exemplo.com', '110', 'pop', 'pop-senha',
    'vendas@empresa.com.br', 'N', 0, 'Vendas', '127.0.0.1', PORTA, 'N', 'usuario', 'segredo',
    'N', 0, 'cliente@exemplo.com', ASSUNTO, 'Segue a nota', ANEXOS, 0, true, '', false);
)";

// Registers the script libraries in an engine of its own and answers the library's question about
// the internet connection with yes.
class FuncoesEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // Results must not depend on the network of the machine running the tests.
        rede = internetConnectionCheckHook().install([] { return true; });
        RegistraBibliotecasScript(engine);
    }

    // The constants are defined anew on each call, so one test can send different mails with the
    // same engine. The script's return value is an object whose 'Result' tells success and whose
    // 'msg_retorno' holds the error text.
    QVariantMap envia(const QString& porta, const QString& assunto, const QStringList& anexos)
    {
        engine.DefineConstant("PORTA", porta);
        engine.DefineConstant("ASSUNTO", assunto);
        engine.DefineConstant("ANEXOS", anexos);
        return executa(engine, QString::fromUtf8(enviaPorScript)).toMap();
    }

    testsupport::RecordingPresenter presenter;
    // Kept as a member so that the replaced connection check stays in place for the whole test and
    // not just during SetUp.
    platform::Hook<std::function<bool()>>::Installation rede;
    QTemporaryDir pasta;
    ScriptEngine engine;
};

TEST_F(FuncoesEmail, AScriptSendsAMailWithItsAttachmentAndLearnsOfAFailure)
{
    testsupport::SmtpServer servidor;
    QFile anexo(pasta.filePath("nota.xml"));
    ASSERT_TRUE(anexo.open(QIODevice::WriteOnly));
    anexo.write("<nfe>42</nfe>");
    // Closed before sending, so that the bytes are in the file when the library opens it by name.
    anexo.close();

    const QVariantMap enviado =
        envia(QString::number(servidor.port()), "Nota fiscal", {anexo.fileName()});
    EXPECT_TRUE(enviado.value("Result").toBool())
        << enviado.value("msg_retorno").toString().toStdString();
    EXPECT_EQ(enviado.value("msg_retorno").toString(), QString());
    const QList<testsupport::SmtpServer::Mail> mails = servidor.mails();
    // Must stop the test when no mail arrived, since the lines below index the first one. The
    // server's log is printed to show how far the conversation went.
    ASSERT_EQ(mails.size(), 1) << servidor.log().toStdString();
    EXPECT_EQ(mails[0].rcptTo(), "cliente@exemplo.com");
    EXPECT_EQ(mails[0].mailFrom(), "vendas@empresa.com.br");
    EXPECT_TRUE(mails[0].decodedText().contains("Segue a nota"));
    // The attachment travels as Base64. Its 13 bytes become 20 characters, short enough to stay on
    // one line of the message, so the encoded text can be searched for in one piece.
    EXPECT_TRUE(mails[0].raw.contains(QByteArray("<nfe>42</nfe>").toBase64()));

    // Silent: the failure comes back to the script, no box is shown.
    servidor.stop();
    // Nothing is listening any more, so this sending has to fail at the connection.
    const QVariantMap falhou = envia(QString::number(servidor.port()), "Outra", {});
    EXPECT_FALSE(falhou.value("Result").toBool());
    EXPECT_FALSE(falhou.value("msg_retorno").toString().isEmpty());
    EXPECT_TRUE(presenter.shown.isEmpty());
    // The password never appears in what the script gets back.
    EXPECT_FALSE(falhou.value("msg_retorno").toString().contains("segredo"));
}

TEST_F(FuncoesEmail, APreparedMessageIsRefusedNamingTheRoutine)
{
    try {
        // The empty object followed by 23 empty texts makes 24 arguments, as many as the sending
        // script passes. The refusal therefore comes from the first argument, not from the count.
        executa(engine, QStringLiteral("return EnviaMailSistema(%1);")
                            .arg(QStringLiteral("{}") + QStringLiteral(", ''").repeated(23)));
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("EnviaMailSistema")) << e.message().toStdString();
    }
}

}  // namespace
