/*
 * Drives the mail routines from end to end against SMTP servers started by the tests, then reads
 * back what arrived. Two roads are covered: EnviaMailSistema with explicit settings, reached
 * through envia, and EnviarEMail, which works from the xemail_ globals and can pass through an
 * HTML editor. Hooks replace the network check, the program's folder and the editor, while a
 * recording presenter answers the dialogs and keeps them. One plain server is shared by the suite,
 * so each test finds its mail by a subject of its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "framework/library/Email.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/MachineFacts.h"
#include "framework/library/MailEditor.h"
#include "platform/core/AppPaths.h"
#include "tests/support/Network.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;
using testsupport::SmtpServer;

namespace {

// The client settings and the servers that check a login both use this value, so a login succeeds
// unless a test changes the password in its Conta.
const QString kSenha = QStringLiteral("s3nh4-do-teste");

// Turns the Base64 words of a mail header back into text and keeps whatever stands between them.
// The bytes are joined first and read as UTF-8 only at the end, because a character may be split
// between two words: =?utf-8?B?T2zD?= =?utf-8?B?oQ==?= gives Olá, with one byte of the á in each
// word.
QString decodeHeader(const QByteArray& value)
{
    // The blanks after a word belong to the match, so those that separate two words, or fold a
    // long header, do not end up in the text.
    static const QRegularExpression word("=\\?utf-8\\?b\\?([A-Za-z0-9+/=]+)\\?=\\s*",
                                         QRegularExpression::CaseInsensitiveOption);
    QByteArray decoded;
    qsizetype last = 0;
    const QString text = QString::fromLatin1(value);
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        decoded += text.mid(last, match.capturedStart() - last).toUtf8();
        decoded += QByteArray::fromBase64(match.captured(1).toLatin1());
        last = match.capturedEnd();
    }
    decoded += text.mid(last).toUtf8();
    return QString::fromUtf8(decoded);
}

// Gives a copy of the first mail with this subject. An empty result is also how the tests show
// that nothing was delivered, so a subject must not be reused on the same server.
std::optional<SmtpServer::Mail> mailWithSubject(const SmtpServer& server, const QString& subject)
{
    for (const SmtpServer::Mail& mail : server.mails()) {
        if (decodeHeader(mail.header("Subject")) == subject)
            return mail;
    }
    return std::nullopt;
}

// The SMTP settings of EnviaMailSistema, the ones a test varies.
struct Conta {
    QString servidor = QStringLiteral("127.0.0.1");
    // Empty by default, since the port of a test server is known only once it runs. A Conta built
    // inside a test has to set it.
    QString porta;
    // N sends without a login and L logs in with the user and password below.
    QString tipoAutenticacao = QStringLiteral("N");
    // User and password are filled in even for N, because a sending without either is refused
    // before it connects.
    QString usuario = QStringLiteral("usuario");
    QString senha = kSenha;
    // S asks for TLS from the first byte, but counts only together with a login.
    QString ssl;
    int versaoSsl = 0;
};

struct Envio {
    QString destinatarios = QStringLiteral("cliente@exemplo.com");
    QString assunto;
    QString corpo = QStringLiteral("Olá");
    QStringList anexos;
    // True leaves a failure in the error text alone; false also shows it in dialogs and may ask
    // whether to try again.
    bool silencioso = true;
    // True connects and checks the login but delivers no mail.
    bool somenteTeste = false;
};

// Calls EnviaMailSistema with the settings a test varies and fixed values for the rest. The result
// tells whether the sending, or the mere check, succeeded, and erro receives the message of a
// failure.
bool envia(const Conta& conta, const Envio& envio, QString& erro,
           platform::MailMessage* mensagem = nullptr)
{
    // The sender fixed here comes back in the expected envelope, in the From header and, from its
    // @ on, in the Message-Id.
    return EnviaMailSistema(
        mensagem, "pop.exemplo.com", "110", "pop", SecretText("pop-senha"), "vendas@empresa.com.br",
        "N", 0, "Vendas Empresa", conta.servidor, conta.porta, conta.tipoAutenticacao,
        conta.usuario, SecretText(conta.senha), conta.ssl, conta.versaoSsl, envio.destinatarios,
        envio.assunto, envio.corpo, &envio.anexos, 0, envio.silencioso, erro, envio.somenteTeste);
}

// An editor that acts as the user would: it records what it was given and edits on show.
struct EditorState {
    QString loaded, baseFolder, recipient, subject;
    QStringList attachments;
    bool mailMode = false;
    int shows = 0;
    // What showModal returns: false stands for a user who closes the editor without sending.
    bool confirm = true;
    // Runs while the editor is shown, after the caller has filled in the fields, so it can
    // overwrite them as typing would.
    std::function<void(EditorState&)> userEdits;
};

// The factory hands the editor over as a unique_ptr, so the test cannot keep it. All that it is
// given goes into the shared state, which the test still holds after the editor is gone.
class FakeEditor final : public HtmlMailEditor {
public:
    explicit FakeEditor(std::shared_ptr<EditorState> state) : m_state(std::move(state)) {}
    void loadHtml(const QString& html, const QString& baseFolder) override
    {
        m_state->loaded = html;
        m_state->baseFolder = baseFolder;
    }
    void setMailMode(bool mail) override { m_state->mailMode = mail; }
    void setRecipient(const QString& recipient) override { m_state->recipient = recipient; }
    QString recipient() const override { return m_state->recipient; }
    void setSubject(const QString& subject) override { m_state->subject = subject; }
    QString subject() const override { return m_state->subject; }
    void setAttachments(const QStringList& paths) override { m_state->attachments = paths; }
    QStringList attachments() const override { return m_state->attachments; }
    // The edits are applied before it returns, so a caller that reads the recipient, subject or
    // attachments afterwards gets the edited ones.
    bool showModal() override
    {
        ++m_state->shows;
        // Calling an empty std::function would throw, and a test without edits leaves it empty.
        if (m_state->userEdits)
            m_state->userEdits(*m_state);
        return m_state->confirm;
    }
    QString html(const QString& title) const override
    {
        // Both values go into one call of arg, so a %1 or %2 inside the title would not be
        // replaced by the body.
        return QStringLiteral("<html><title>%1</title>%2</html>").arg(title, m_state->loaded);
    }
    QString plainText() const override { return QStringLiteral("texto do editor"); }

private:
    std::shared_ptr<EditorState> m_state;
};

// Gives each test fresh settings, folders, dialogs and hooks around one server that lasts for the
// whole suite. Without further steps there is a network, no editor window and no authority file
// beside the program, and conta points at the shared plain server.
class Email : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new SmtpServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // Results must not depend on the network of the machine running the tests.
        network = internetConnectionCheckHook().install([] { return true; });
        programFolder = platform::executableFolderHook().install(program.path());
        // An empty factory means that no editor window exists; installEditor puts one in its
        // place.
        mailEditor = htmlMailEditorHook().install({});
        // Has to wait until the server exists, since its port is not fixed.
        conta.porta = QString::number(server->port());
    }

    // The installation trusts the server's own authority: its file beside the program.
    void trustServer(const SmtpServer& smtp)
    {
        const QString autoridades = program.filePath("SmtpAuthorities.pem");
        // QFile::copy does not overwrite, so the file of a server trusted earlier has to go first.
        QFile::remove(autoridades);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(QFile::copy(smtp.certificateFile(), autoridades));
        EXPECT_EQ(smtpCertificateAuthorities(), autoridades);
    }

    // Each window opened from here on is a new FakeEditor over the same state. The count of shows
    // therefore adds up over several mails, and edits stay in force until the test clears them.
    std::shared_ptr<EditorState> installEditor()
    {
        auto state = std::make_shared<EditorState>();
        mailEditor =
            htmlMailEditorHook().install([state] { return std::make_unique<FakeEditor>(state); });
        return state;
    }

    // Prepares EnviarEMail for a server without login or TLS. The globals are plain variables, so
    // a test can still change a single one, such as the port, after this call.
    void useGlobalSettings(const SmtpServer& smtp)
    {
        xemail_EMAIL = "vendas@empresa.com.br";
        xemail_remetente = "Vendas";
        xemail_SMTP_SERVIDOR = "127.0.0.1";
        xemail_SMTP_PORTA = QString::number(smtp.port());
        xemail_SMTP_CONTA = "usuario";
        xemail_SMTP_SENHA = kSenha;
        xemail_SMTP_TIPO_AUTENTICACAO = "N";
        xemail_SMTP_AUTENTICACAO_SSL = "N";
        // This address appears as a second recipient of the mails that EnviarEMail sends by SMTP.
        xemail_POP_CONTA = "copia@empresa.com.br";
        // A document of its own: the tests expect its outer html tag to disappear when the
        // signature is joined to a body.
        xemail_assinatura_email = "<html><b>Assinatura</b></html>";
    }

    // Errors and questions alike, in the order in which they were shown.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : presenter.shown)
            texts << shown.dialogo.pTexto;
        return texts;
    }

    static inline SmtpServer* server = nullptr;
    const testsupport::FrameworkGlobals globals;
    testsupport::RecordingPresenter presenter;
    Conta conta;
    QTemporaryDir dir;
    QTemporaryDir program;  // the program's folder, where an installation keeps its files
    platform::Hook<std::function<bool()>>::Installation network;
    // Declared after the folders, and members are destroyed in reverse order, so the hook's
    // installation goes before the folder it points to is deleted.
    platform::Hook<QString>::Installation programFolder;
    platform::Hook<HtmlMailEditorFactory>::Installation mailEditor;
};

}  // namespace

TEST_F(Email, AMessageMadeHereArrivesWithItsHeadersBodyAndAttachment)
{
    const QString anexo = dir.filePath("nota.xml");
    QFile file(anexo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<nfe>123</nfe>");
    // Closing writes out the buffered bytes; before that the mail could carry an empty attachment.
    file.close();

    Envio envio;
    envio.assunto = QStringLiteral("Relatório de março");
    // The carriage return has to arrive as a br tag, and the dash and the ç test the UTF-8 coding
    // of the body.
    envio.corpo = QStringLiteral("linha 1\rlinha 2 — ç");
    envio.destinatarios = QStringLiteral("cliente@exemplo.com; outro@exemplo.com");
    envio.anexos = {anexo};
    conta.ssl = "S";  // ignored without authentication: a TLS connection would fail here
    QString erro;
    ASSERT_TRUE(envia(conta, envio, erro)) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty());

    const auto mail = mailWithSubject(*server, envio.assunto);
    ASSERT_TRUE(mail) << server->log().toStdString();
    EXPECT_EQ(mail->mailFrom(), "vendas@empresa.com.br");
    // The semicolon separates recipients on input, and each one becomes an envelope recipient of
    // its own.
    EXPECT_EQ(mail->rcptTo(), "cliente@exemplo.com, outro@exemplo.com");
    EXPECT_EQ(mail->header("From"), "\"Vendas Empresa\" <vendas@empresa.com.br>");
    EXPECT_EQ(mail->header("X-Priority"), "1");
    EXPECT_TRUE(QRegularExpression("^<[0-9A-Z]{15}@empresa\\.com\\.br>$")
                    .match(QString::fromLatin1(mail->header("Message-Id")))
                    .hasMatch())
        << mail->header("Message-Id").constData();
    EXPECT_TRUE(mail->header("Content-Type").startsWith("multipart/mixed"));

    const QString text = mail->decodedText();
    // The body travels as a named part too, next to the attachment and not in front of the
    // multipart.
    EXPECT_TRUE(text.contains("Content-ID: <Mensagem.html>"));
    EXPECT_TRUE(text.contains("text/html; charset=utf-8"));
    EXPECT_TRUE(text.contains(QStringLiteral("linha 1<br />linha 2 — ç")));
    EXPECT_TRUE(text.contains("Content-ID: <nota.xml>"));
    // 14 bytes give 20 characters, short enough to stay on one line of the message; a long file
    // would be wrapped and not be found this way.
    EXPECT_TRUE(mail->raw.contains(QByteArray("<nfe>123</nfe>").toBase64()));
}

TEST_F(Email, FailuresBeforeConnectingAreReportedWithoutOne)
{
    // Each case spoils one setting and leaves the others usable, so the general message can only
    // come from that one. The working port is repeated because a new Conta has none.
    const struct {
        const char* caso;
        Conta conta;
        QString esperado;
    } casos[] = {
        {"no password", Conta{.porta = conta.porta, .senha = ""},
         "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio de "
         "email."},
        {"no user", Conta{.porta = conta.porta, .usuario = ""},
         "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio de "
         "email."},
        {"port 0", Conta{.porta = "0"},
         "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio de "
         "email."},
        {"no server", Conta{.servidor = "", .porta = conta.porta},
         "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio de "
         "email."},
    };
    for (const auto& caso : casos) {
        QString erro;
        Envio envio;
        // The name of the case is the subject, so the shared server can be searched for exactly
        // this mail.
        envio.assunto = QString::fromUtf8(caso.caso);
        EXPECT_FALSE(envia(caso.conta, envio, erro)) << caso.caso;
        EXPECT_EQ(erro, caso.esperado) << caso.caso;
        EXPECT_FALSE(mailWithSubject(*server, envio.assunto)) << caso.caso;
    }

    // Bad addresses never reach the server's envelope.
    for (const QString& destinatarios :
         {QStringLiteral(""), QStringLiteral("a@b.com>\r\nRCPT TO:<x@y.com")}) {
        // The second text holds a line break, which SMTP would take as the end of one command and
        // the start of another, so the whole address has to be refused.
        QString erro;
        Envio envio;
        envio.assunto = "endereco";
        envio.destinatarios = destinatarios;
        EXPECT_FALSE(envia(conta, envio, erro));
        EXPECT_TRUE(erro.startsWith("Erro no processo de envio de email\r")) << erro.toStdString();
    }
    EXPECT_FALSE(mailWithSubject(*server, "endereco"));
}

TEST_F(Email, ConnectionFailuresAreShownTwiceAndTheInternetCheckSkipsThisMachine)
{
    Envio envio;
    envio.assunto = "recusado";
    envio.silencioso = false;
    Conta fechada = conta;
    // Nothing listens on this port, so the connection is refused at once and no timeout has to
    // pass.
    fechada.porta = QString::number(testsupport::freeLoopbackPort());
    QString erro;
    EXPECT_FALSE(envia(fechada, envio, erro));
    const QStringList mostrados = shownTexts();
    // The first box gives the cause of the failed connection and the second the general result of
    // the sending.
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_TRUE(
        mostrados[0].startsWith("Erro: \rNão foi possível conectar ao servidor SMTP 127.0.0.1:"))
        << mostrados[0].toStdString();
    EXPECT_EQ(mostrados[1],
              "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio "
              "de email.");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);

    // No network: a remote server is not tried, a server on this machine still is.
    network = internetConnectionCheckHook().install([] { return false; });
    Conta remota = conta;
    remota.servidor = "smtp.exemplo.com";
    envio.silencioso = true;
    EXPECT_FALSE(envia(remota, envio, erro));
    // The sending is silent this time, so the message is checked in erro and not among the
    // dialogs.
    EXPECT_EQ(erro, "Não há conexão de internet, não foi possivel fazer o envio de email.");
    envio.assunto = "local sem rede";
    // The same network check still says no; only the loopback address makes the difference.
    EXPECT_TRUE(envia(conta, envio, erro)) << erro.toStdString();
    EXPECT_TRUE(mailWithSubject(*server, "local sem rede"));
}

TEST_F(Email, CredentialsTravelOnlyOverTlsAndAreCheckedByTheServer)
{
    // This server speaks TLS from the first byte and accepts only the given user and password.
    SmtpServer tls({.implicitTls = true, .user = "usuario", .password = kSenha});
    Conta segura{.porta = QString::number(tls.port()), .tipoAutenticacao = "L", .ssl = "S"};

    // The server's own certificate is not trusted until the installation says so.
    EXPECT_EQ(smtpCertificateAuthorities(), "") << "the system's store alone";
    Envio envio;
    envio.assunto = "sem confianca";
    envio.silencioso = false;
    QString erro;
    EXPECT_FALSE(envia(segura, envio, erro));
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_TRUE(shownTexts()[0].contains("certificado")) << shownTexts()[0].toStdString();
    // Removes the boxes of the failed attempt, so they cannot be mistaken for those of a later
    // one.
    presenter.shown.clear();

    // The authority file is read again for each connection: the same settings that failed above
    // now succeed within the same process.
    trustServer(tls);
    envio.assunto = "com TLS";
    envio.silencioso = true;
    ASSERT_TRUE(envia(segura, envio, erro)) << erro.toStdString() << tls.log().toStdString();
    EXPECT_TRUE(mailWithSubject(tls, "com TLS"));

    // A wrong password: the server refuses it, and the password shows nowhere.
    Conta errada = segura;
    // Only the password changes, so the refusal cannot come from the certificate or the port.
    errada.senha = "senha-errada-123";
    envio.assunto = "senha errada";
    EXPECT_FALSE(envia(errada, envio, erro));
    EXPECT_TRUE(erro.startsWith("Ocorreu um erro ao tentar enviar o email\r"))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains("recusou")) << erro.toStdString();
    EXPECT_FALSE(erro.contains("senha-errada-123"));
    EXPECT_FALSE(tls.log().contains("senha-errada-123"));

    // Test only: the credentials are checked and nothing is sent.
    envio.somenteTeste = true;
    envio.assunto = "somente teste";
    // True means that the server accepted the login, even though no mail follows.
    EXPECT_TRUE(envia(segura, envio, erro)) << erro.toStdString();
    EXPECT_FALSE(envia(errada, envio, erro));
    // A failed check has its own prefix, different from the one of a sending that the server
    // refused.
    EXPECT_TRUE(erro.startsWith("Erro: \r")) << erro.toStdString();
    EXPECT_FALSE(mailWithSubject(tls, "somente teste"));

    // Without the SSL flag the credentials wait for STARTTLS, which this plain server does
    // not offer: they are never sent in clear.
    Conta semTls{.porta = conta.porta, .tipoAutenticacao = "L"};
    envio.somenteTeste = false;
    envio.assunto = "sem starttls";
    EXPECT_FALSE(envia(semTls, envio, erro));
    EXPECT_TRUE(erro.contains("STARTTLS")) << erro.toStdString();
    EXPECT_FALSE(mailWithSubject(*server, "sem starttls"));
}

TEST_F(Email, StartTlsCarriesTheCredentialsWhenTheServerOffersIt)
{
    SmtpServer starttls({.startTls = true, .user = "usuario", .password = kSenha});
    // Has to come before the sending, because after STARTTLS the certificate is verified as
    // strictly as with TLS from the start.
    trustServer(starttls);
    // With a login and no SSL flag, STARTTLS is required and the credentials wait for it.
    Conta conta2{.porta = QString::number(starttls.port()), .tipoAutenticacao = "L"};
    Envio envio;
    envio.assunto = "starttls";
    QString erro;
    ASSERT_TRUE(envia(conta2, envio, erro)) << erro.toStdString() << starttls.log().toStdString();
    EXPECT_TRUE(mailWithSubject(starttls, "starttls"));
}

TEST_F(Email, AFailedSendingIsOfferedAgainWhileTheUserSaysYes)
{
    // The server greets, then fails the mail (its STARTTLS certificate is not trusted).
    // While the user is asked, it is replaced by a sound one on the same port.
    auto falho = std::make_unique<SmtpServer>(SmtpServer::Options{.startTls = true});
    // Read now, because the second server has to take over this port after the first is gone.
    const quint16 porta = falho->port();
    std::unique_ptr<SmtpServer> bom;
    presenter.onDialog = [&](const TDialogoMensagem& dialogo) {
        // The check of bom makes the exchange happen once, even if the question came again.
        if (dialogo.pTexto == "Deseja tentar enviar novamente ?" && !bom) {
            // The first server has to release the port before the second can listen on it.
            falho.reset();
            bom = std::make_unique<SmtpServer>(SmtpServer::Options{.port = porta});
        }
    };
    // Answers are used in the order given: the error box takes the first and the question the
    // second, where 1 is yes and 2 is no.
    presenter.answer(1);  // the error box
    presenter.answer(1);  // "Sim"
    Envio envio;
    envio.assunto = "segunda tentativa";
    envio.silencioso = false;
    QString erro;
    EXPECT_TRUE(envia(Conta{.porta = QString::number(porta)}, envio, erro));
    const QStringList mostrados = shownTexts();
    // The second attempt succeeds without a box, so only the first error and the question are
    // recorded.
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_TRUE(mostrados[0].startsWith("Ocorreu um erro ao tentar enviar o email\r"))
        << mostrados[0].toStdString();
    EXPECT_EQ(mostrados[1], "Deseja tentar enviar novamente ?");
    ASSERT_TRUE(bom);
    EXPECT_TRUE(mailWithSubject(*bom, "segunda tentativa"));

    // "Não" ends it; silently nobody is asked.
    SmtpServer semConfianca({.startTls = true});
    const Conta conta2{.porta = QString::number(semConfianca.port())};
    presenter.shown.clear();
    // The callback would act on servers that this part does not use.
    presenter.onDialog = {};
    presenter.answer(1);
    presenter.answer(2);
    EXPECT_FALSE(envia(conta2, envio, erro));
    // The error and the question, with no second round after a no.
    EXPECT_EQ(shownTexts().size(), 2);
    presenter.shown.clear();
    envio.silencioso = true;
    EXPECT_FALSE(envia(conta2, envio, erro));
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_TRUE(erro.startsWith("Ocorreu um erro ao tentar enviar o email\r"));
}

TEST(EmailSettings, SmtpSettingsFromTheStoredTexts)
{
    // Blanks around a port are dropped, text that is no number gives 25, and a number outside the
    // range of a port, such as 70000, gives 0. L and Login log in, N and Nenhuma do not. S and 1
    // select TLS from the start only with a login; without one, STARTTLS is used when offered.
    const struct {
        const char* porta;
        const char* tipo;
        const char* ssl;
        quint16 portaEsperada;
        bool autentica;
        platform::SmtpSecurity seguranca;
    } casos[] = {
        {"587", "L", "", 587, true, platform::SmtpSecurity::StartTlsRequired},
        {" 465 ", "L", "S", 465, true, platform::SmtpSecurity::ImplicitTls},
        {"465", "Login", "1", 465, true, platform::SmtpSecurity::ImplicitTls},
        {"abc", "N", "S", 25, false, platform::SmtpSecurity::StartTlsWhenOffered},
        {"", "Nenhuma", "1", 25, false, platform::SmtpSecurity::StartTlsWhenOffered},
        {"0", "L", "N", 0, true, platform::SmtpSecurity::StartTlsRequired},
        {"70000", "L", "N", 0, true, platform::SmtpSecurity::StartTlsRequired},
    };
    for (const auto& caso : casos) {
        const platform::SmtpSettings settings = smtpSettingsFrom(
            " smtp.exemplo.com ", caso.porta, caso.tipo, "u", SecretText("p"), caso.ssl, 0);
        EXPECT_EQ(settings.host, "smtp.exemplo.com");
        EXPECT_EQ(settings.port, caso.portaEsperada) << caso.porta;
        EXPECT_EQ(settings.authenticate, caso.autentica) << caso.tipo;
        EXPECT_EQ(settings.security, caso.seguranca) << caso.tipo << " " << caso.ssl;
    }
}

TEST(EmailSettings, SslVersionCodes)
{
    // Code 0 is TLS 1.0, and codes outside 0 to 3 fall back to sslvSSLv2.
    const struct {
        int codigo;
        TIdSSLVersion versao;
    } ida[] = {{0, sslvTLSv1}, {1, sslvSSLv2}, {2, sslvSSLv23},
               {3, sslvSSLv3}, {4, sslvSSLv2}, {-1, sslvSSLv2}};
    for (const auto& caso : ida)
        EXPECT_EQ(IntToSSLVersion(caso.codigo), caso.versao) << caso.codigo;
    // The way back is not an exact inverse: TLS 1.1 and 1.2 have no code of their own and share 1
    // with sslvSSLv2.
    const struct {
        TIdSSLVersion versao;
        int codigo;
    } volta[] = {{sslvTLSv1, 0}, {sslvSSLv2, 1},   {sslvSSLv23, 2},
                 {sslvSSLv3, 3}, {sslvTLSv1_1, 1}, {sslvTLSv1_2, 1}};
    for (const auto& caso : volta)
        EXPECT_EQ(SSLVersionToInt(caso.versao), caso.codigo) << caso.versao;

    // Code 0 sets TLS 1.0 as the lowest version allowed, while code 1 leaves the version to
    // negotiation.
    EXPECT_EQ(smtpSettingsFrom("h", "1", "L", "u", {}, "S", 0).tlsFloor,
              platform::TlsFloor::Tls1_0);
    EXPECT_EQ(smtpSettingsFrom("h", "1", "L", "u", {}, "S", 1).tlsFloor,
              platform::TlsFloor::Negotiate);
}

TEST(EmailSettings, MessageIdTakesTheSenderFromItsAt)
{
    // Open at the end on purpose, since the sender's part follows the 15 characters of the code.
    const QRegularExpression code("^[0-9A-VXZ]{15}");
    const QString comArroba = messageIdFor("vendas@empresa.com.br");
    EXPECT_TRUE(code.match(comArroba).hasMatch());
    EXPECT_EQ(comArroba.mid(15), "@empresa.com.br");
    const QString semArroba = messageIdFor("vendas");
    // Without an @ the whole sender is appended: 15 + 6 = 21 characters.
    EXPECT_EQ(semArroba.size(), 21);
    EXPECT_EQ(semArroba.mid(15), "vendas");
}

TEST_F(Email, SmtpWayEditsThenSendsAlternativesWithACopyToThePopAccount)
{
    useGlobalSettings(*server);
    const QString anexo1 = dir.filePath("a.txt");
    const QString anexo3 = dir.filePath("c.txt");
    for (const QString& path : {anexo1, anexo3}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("conteudo");
    }
    // 0 selects sending by SMTP from within the program.
    Xemail_UsarConfiguracaoQEPParaEnvio = 0;
    // The second attachment place stays empty, and the third must still be sent: the gap does not
    // end the list.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Via SMTP", "Prezado\rcliente", false, anexo1,
                          "", anexo3),
              0);
    const auto mail = mailWithSubject(*server, "Via SMTP");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->rcptTo(), "cliente@exemplo.com, copia@empresa.com.br");
    EXPECT_TRUE(mail->header("Content-Type").startsWith("multipart/mixed"));
    const QString text = mail->decodedText();
    EXPECT_TRUE(text.contains("multipart/alternative"));
    EXPECT_TRUE(text.contains("Content-Type: text/plain; charset=utf-8"));
    // The plain version is made from the same body: the carriage return becomes a line feed and
    // the signature loses its tags, while the HTML version below has br tags in both places.
    EXPECT_TRUE(text.contains("Prezado\ncliente\n\nAssinatura")) << text.toStdString();
    EXPECT_TRUE(text.contains("Prezado<br />cliente<br /><br /><b>Assinatura</b>"));
    EXPECT_TRUE(text.contains("<title>Via SMTP</title>"));
    EXPECT_TRUE(text.contains("filename=\"a.txt\""));
    EXPECT_TRUE(text.contains("filename=\"c.txt\""));

    // Without attachments the alternatives are the whole message: shown once, not twice.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Sem anexos", "Oi", false), 0);
    const auto simples = mailWithSubject(*server, "Sem anexos");
    ASSERT_TRUE(simples);
    EXPECT_TRUE(simples->header("Content-Type").startsWith("multipart/alternative"));
}

TEST_F(Email, TheEditingStepShowsTheBodyAndTakesBackWhatTheUserChanged)
{
    useGlobalSettings(*server);
    auto editor = installEditor();
    // Only the recipient and the subject change, so the body checked below is the one that the
    // editor was given.
    editor->userEdits = [](EditorState& state) {
        state.recipient = "editado@exemplo.com";
        state.subject = "Assunto editado";
    };
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Original", "texto", true), 0);
    EXPECT_EQ(editor->shows, 1);
    EXPECT_TRUE(editor->mailMode);
    // One break ends the text and a second one sets the signature apart.
    EXPECT_EQ(editor->loaded, "<html> texto<br /><br /><b>Assinatura</b></html>");
    EXPECT_FALSE(mailWithSubject(*server, "Original"));
    const auto mail = mailWithSubject(*server, "Assunto editado");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->rcptTo(), "editado@exemplo.com, copia@empresa.com.br");

    // A body of blanks gets no break of its own before the signature.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Branco", "   ", false), 0);
    // The mail is not shown this time, yet its body still passes through the editor, which keeps
    // the last one loaded.
    EXPECT_EQ(editor->loaded, "<html>    <br /><b>Assinatura</b></html>");

    // The user closes the editor: nothing is sent.
    editor->confirm = false;
    // Otherwise the edits would rename the mail, and a search for Cancelado would find nothing
    // even if it had been sent.
    editor->userEdits = {};
    // Closing the editor is a decision and not a failure, so the result is 0.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Cancelado", "x", true), 0);
    EXPECT_FALSE(mailWithSubject(*server, "Cancelado"));
}

TEST_F(Email, AMissingAttachmentStopsTheMailWithAMessage)
{
    useGlobalSettings(*server);
    const QString ausente = dir.filePath("nao-existe.pdf");
    // The result is 0 here as well, so a caller learns of the absent file only from the message
    // box.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Anexo ausente", "x", false, ausente), 0);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, u'"' + ausente + "\" não encontrado!");
    EXPECT_FALSE(mailWithSubject(*server, "Anexo ausente"));

    // A failed sending is not reported as success.
    xemail_SMTP_PORTA = QString::number(testsupport::freeLoopbackPort());
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Falha", "x", false), -1);
}

TEST_F(Email, WithoutAnEditorWindowAShownMailIsNotConfirmed)
{
    useGlobalSettings(*server);
    // A mail that should be shown needs a confirmation, and without a window nobody can give it.
    // The result is 0, as after a cancelled edit.
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Sem janela", "x", true), 0);
    EXPECT_FALSE(mailWithSubject(*server, "Sem janela"));
    QString html = "<p>x</p>";
    EXPECT_FALSE(EditorHtml(html));
    // On false the text of the caller stays as it was.
    EXPECT_EQ(html, "<p>x</p>");
}

TEST_F(Email, EditorRoutinesForCallersThatSendThemselves)
{
    auto editor = installEditor();
    editor->userEdits = [](EditorState& state) {
        // These edits also apply to the first call below, but EditorHtml hands back only the HTML.
        state.attachments = {"/tmp/um.pdf"};
        state.loaded = "<p>editado</p>";
    };
    QString html = "<p>original</p>";
    EXPECT_TRUE(EditorHtml(html));
    EXPECT_FALSE(editor->mailMode);
    // Outside mail mode there is no subject, so the title is empty.
    EXPECT_EQ(html, "<html><title></title><p>editado</p></html>");

    QString para = "a@b.com", assunto = "Assunto", corpo = "corpo";
    QStringList anexos = {"/tmp/nao-existe.pdf"};
    // The routine only fills the caller's variables with the result of the editor; sending is left
    // to the caller.
    EXPECT_TRUE(EnviaMailTela(para, assunto, corpo, true, anexos, "<html>sig</html>"));
    EXPECT_EQ(anexos, QStringList{"/tmp/um.pdf"});  // replaced, never checked
    // The subject serves as the title of the document.
    EXPECT_EQ(corpo, "<html><title>Assunto</title><p>editado</p></html>");
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(Email, MailClientWayComposesInTheProgram)
{
    const QString saida = dir.filePath("argumentos.txt");
    const QString programa = dir.filePath("cliente-email.sh");
    QFile script(programa);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its arguments one per line to a temporary file and renames it when
    // complete. Since the test waits for the final name, it cannot read a half-written file.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(saida)
                     .toUtf8());
    // Linux refuses to run a file that is still open for writing.
    script.close();
    // Without the right to execute, the script could not be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // 2 hands the mail to an external mail program, whose path is the last argument of
    // EnviarEMail.
    Xemail_UsarConfiguracaoQEPParaEnvio = 2;
    EXPECT_EQ(EnviarEMail("", "cliente@exemplo.com", "Pedido d'água", "corpo", true, "/a/um.pdf",
                          "", "/a/tres.pdf", "", "", "", "", "", "", "", programa),
              0);
    // The call returns without waiting for the program to finish, so its output may appear a
    // little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(saida); }, 10000));
    QFile argumentos(saida);
    ASSERT_TRUE(argumentos.open(QIODevice::ReadOnly));
    // Single quotes enclose each value, so the apostrophe of the subject is replaced by a
    // typographic one that cannot close it early. The empty attachment place is skipped and the
    // paths are joined by a comma.
    EXPECT_EQ(QString::fromUtf8(argumentos.readAll()),
              QStringLiteral("-compose\nto='cliente@exemplo.com',subject='Pedido "
                             "d’água',attachment='/a/um.pdf,/a/tres.pdf'\n"));

    // A program that cannot be started gives -1 and one message box.
    EXPECT_EQ(EnviarEMail("", "c@e.com", "x", "y", true, "", "", "", "", "", "", "", "", "", "",
                          dir.filePath("nao-existe")),
              -1);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.startsWith(
        "Não foi possível abrir o programa de e-mail"));
}

TEST_F(Email, WaysWithoutASystemHereFailClearly)
{
    // Each value selects another way of sending: 1 throws, and 3 explains itself in a box and
    // returns -1.
    Xemail_UsarConfiguracaoQEPParaEnvio = 1;
    EXPECT_THROW(EnviarEMail("", "c@e.com", "x", "y", true), zol::Exception);
    Xemail_UsarConfiguracaoQEPParaEnvio = 3;
    EXPECT_EQ(EnviarEMail("", "c@e.com", "x", "y", true), -1);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "O envio de e-mail por MAPI não está disponível neste sistema.");
    // An unknown value does nothing and returns 0; the count below stays at the one box shown
    // before.
    Xemail_UsarConfiguracaoQEPParaEnvio = 7;
    EXPECT_EQ(EnviarEMail("", "c@e.com", "x", "y", true), 0);
    EXPECT_EQ(presenter.shown.size(), 1);
}
