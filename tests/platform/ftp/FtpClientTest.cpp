// The FTP client against a pyftpdlib server of the test's own: plain FTP, FTPS with a
// certificate the client must trust, and names that would smuggle in a command.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ftp/FtpClient.h"
#include "tests/support/Files.h"
#include "tests/support/FtpServer.h"

using platform::FtpClient;
using platform::FtpError;
using platform::FtpSettings;
using testsupport::FtpServer;

namespace {

// Points a client at the running test server with the right credentials. Security, passive mode
// and extra authorities keep their defaults, so a test changes only what it is about; with the
// default security a client logs in both to a plain server and to one that requires TLS.
FtpSettings settingsFor(const FtpServer& server)
{
    FtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.user = server.options().user;
    s.password = server.options().password;
    s.timeout = std::chrono::seconds(10);
    return s;
}

TEST(FtpClient, FoldersFilesAndListingsOverOneLogin)
{
    FtpServer server;
    QTemporaryDir local;
    const QByteArray conteudo(300 * 1024, 'x');
    testsupport::writeFile(local.filePath("a.bin"), conteudo);

    FtpClient client(settingsFor(server));
    client.connect();
    ASSERT_TRUE(client.connected());
    client.makeDirectory("TCLIENTE");
    // Keeps the latest progress report; it must end at the file's 307200 bytes, so a report has to
    // come when the last byte is done.
    qint64 ultimo = 0;
    client.onProgress = [&](bool upload, qint64 total, qint64 done) {
        EXPECT_TRUE(upload);
        if (total > 0) {
            EXPECT_EQ(total, conteudo.size());
        }
        ultimo = done;
        // Returning true lets the transfer go on; AnAbortedTransferFails returns false to stop
        // one.
        return true;
    };
    client.upload(local.filePath("a.bin"), "TCLIENTE/a.bin");
    EXPECT_EQ(ultimo, conteudo.size());
    EXPECT_EQ(testsupport::readFile(server.root() + "/TCLIENTE/a.bin"), conteudo);

    // The callback expects uploads, so it has to go before the same client downloads.
    client.onProgress = {};
    EXPECT_EQ(client.list("TCLIENTE", true), QStringList{"a.bin"});
    // An empty path lists the login folder. With false each entry is a full listing line: 'd' in
    // front marks a folder, and the name stands last.
    const QStringList detalhes = client.list(QString(), false);
    ASSERT_EQ(detalhes.size(), 1);
    EXPECT_TRUE(detalhes[0].startsWith('d') && detalhes[0].endsWith(" TCLIENTE"))
        << detalhes[0].toStdString();

    client.download("TCLIENTE/a.bin", local.filePath("b.bin"));
    EXPECT_EQ(testsupport::readFile(local.filePath("b.bin")), conteudo);
    client.removeFile("TCLIENTE/a.bin");
    EXPECT_FALSE(QFile::exists(server.root() + "/TCLIENTE/a.bin"));
    client.disconnect();
    EXPECT_FALSE(client.connected());
}

TEST(FtpClient, AFailedDownloadLeavesTheLocalFileAsItWas)
{
    FtpServer server;
    QTemporaryDir local;
    // The target exists beforehand: opening it for writing before the server has answered would
    // empty it, and the comparison with "antes" would show that.
    testsupport::writeFile(local.filePath("antigo.zip"), "antes");
    FtpClient client(settingsFor(server));
    try {
        // connect() was not called, so download opens a connection for this one call and has to
        // close it again even when it fails.
        client.download("nada.zip", local.filePath("antigo.zip"));
        FAIL() << "a missing file must fail";
    } catch (const FtpError& erro) {
        EXPECT_TRUE(erro.message().startsWith("Arquivo não encontrado no FTP."))
            << erro.message().toStdString();
    }
    EXPECT_EQ(testsupport::readFile(local.filePath("antigo.zip")), "antes");
    EXPECT_FALSE(client.connected())
        << "a call made while disconnected leaves no connection behind";
}

TEST(FtpClient, AnAbortedTransferFails)
{
    FtpServer server;
    QTemporaryDir local;
    testsupport::writeFile(local.filePath("a.bin"), QByteArray(200 * 1024, 'y'));
    FtpClient client(settingsFor(server));
    // Goes on while nothing has moved and stops at the first real progress: done 0 gives true,
    // done 65536 gives false.
    client.onProgress = [](bool, qint64, qint64 done) { return done == 0; };
    EXPECT_THROW(client.upload(local.filePath("a.bin"), "a.bin"), FtpError);
}

TEST(FtpClient, RefusedLoginSaysSoWithoutThePassword)
{
    FtpServer server;
    FtpSettings s = settingsFor(server);
    s.password = QStringLiteral("segredo-errado-123");
    FtpClient client(s);
    try {
        client.connect();
        FAIL() << "a wrong password must fail";
    } catch (const FtpError& erro) {
        EXPECT_TRUE(erro.message().startsWith("O servidor FTP recusou o usuário ou a senha."))
            << erro.message().toStdString();
        EXPECT_FALSE(erro.message().contains("segredo-errado-123"));
    }
    EXPECT_FALSE(client.connected());
}

TEST(FtpClient, ALineBreakInANameNeverReachesTheServer)
{
    FtpServer server;
    // The folder is empty, so an RMD that got through would succeed and the last check would find
    // it gone.
    QDir(server.root()).mkpath("guardado");
    FtpClient client(settingsFor(server));
    // Sent as it stands, the name would end the command line after x and make RMD guardado a
    // command of its own. A bare LF is tried as well as CRLF, since a server may end lines at
    // either.
    for (const QString& nome :
         {QStringLiteral("x\r\nRMD guardado"), QStringLiteral("x\nRMD guardado")}) {
        EXPECT_THROW(client.makeDirectory(nome), FtpError);
        EXPECT_THROW(client.removeFile(nome), FtpError);
    }
    EXPECT_TRUE(QDir(server.root() + "/guardado").exists());
}

TEST(FtpClient, TlsLoginOnlyWithATrustedCertificate)
{
    FtpServer server(FtpServer::Options{.tls = true});

    FtpClient untrusted(settingsFor(server));
    try {
        untrusted.connect();
        FAIL() << "a self-signed certificate must not be trusted";
    } catch (const FtpError& erro) {
        EXPECT_TRUE(erro.message().startsWith("O certificado do servidor FTP não é confiável."))
            << erro.message().toStdString();
    }
    EXPECT_FALSE(untrusted.connected());

    // The server requires TLS before the login: a client that logs in spoke it.
    FtpSettings s = settingsFor(server);
    // The self-signed certificate is its own issuer, so naming it as an authority is enough to
    // verify it.
    s.extraCertificateAuthorities = server.certificateFile();
    FtpClient trusted(s);
    trusted.connect();
    EXPECT_TRUE(trusted.connected());

    // A client that must have TLS refuses a server without it.
    FtpServer plain;
    FtpSettings required = settingsFor(plain);
    required.security = platform::FtpSecurity::TlsRequired;
    try {
        FtpClient(required).connect();
        FAIL() << "a server without TLS must be refused";
    } catch (const FtpError& erro) {
        EXPECT_TRUE(erro.message().startsWith("O servidor FTP não oferece conexão segura"))
            << erro.message().toStdString();
    }
}

TEST(FtpClient, ActiveModeNeverCarriesDataInClearAfterTls)
{
    // The server wants TLS on data too: a data connection in clear would be refused, so
    // what the log shows is what the client asked for.
    FtpServer server(FtpServer::Options{.tls = true});
    FtpSettings s = settingsFor(server);
    s.extraCertificateAuthorities = server.certificateFile();
    s.passive = false;
    QTemporaryDir local;
    testsupport::writeFile(local.filePath("a.txt"), "segredo");
    try {
        FtpClient(s).upload(local.filePath("a.txt"), "a.txt");
    } catch (const FtpError&) {
        // pyftpdlib takes TLS on a passive data connection only after the transfer command.
    }
    const QString log = server.log();
    // PORT and EPRT are the commands that ask for active mode. The check does not fix which mode
    // is used, only that activeModeUsed foretells what the client sends.
    EXPECT_EQ(log.contains("<- EPRT") || log.contains("<- PORT"), FtpClient::activeModeUsed(s));
    EXPECT_NE(testsupport::readFile(server.root() + "/a.txt"), "segredo");

    // Plain FTP, asked for, keeps active mode.
    FtpServer plain;
    FtpSettings p = settingsFor(plain);
    p.security = platform::FtpSecurity::None;
    p.passive = false;
    // Without TLS the answer is fixed: active mode must be honoured, and the log below shows that
    // it was.
    ASSERT_TRUE(FtpClient::activeModeUsed(p));
    FtpClient(p).upload(local.filePath("a.txt"), "a.txt");
    EXPECT_EQ(testsupport::readFile(plain.root() + "/a.txt"), "segredo");
    EXPECT_TRUE(plain.log().contains("<- EPRT") || plain.log().contains("<- PORT"));
}

}  // namespace
