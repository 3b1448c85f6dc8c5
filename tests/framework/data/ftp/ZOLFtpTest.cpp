// The attachment component against a pyftpdlib server of the test's own: zipped uploads
// into the table's folder, downloads, searches, deletions and copies between records, the
// retries, the progress shown in the wait window, and its settings from TCFG_ANEXOS.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/ftp/ZOLFtp.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "tests/support/Files.h"
#include "tests/support/FtpServer.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using testsupport::FtpServer;

namespace {

// Transfers are checked by reading files directly, under the server's root and in the component's
// temporary folder, instead of relying on what the component reports. A recording presenter
// catches messages and the wait window, which is where the tests read progress and reported
// errors. The settings tests use no server: they load host, login and proxy from a database table
// registered before the tests start. This helper returns an empty array for a file it cannot open,
// so a missing download never equals the sample content.
QByteArray lido(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are destroyed in reverse order, so the component goes first, while the server and the
// presenter it uses still exist.
class Attachments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        QFile f(local.filePath("nota.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed right after writing, so the whole content is on disk before an upload
        // reads it.
        f.write(conteudo);
        f.close();
        ftp.Host = "127.0.0.1";
        ftp.Port = server.port();
        ftp.Username = server.options().user;
        ftp.Password = server.options().password;
    }
    QString noServidor(const QString& caminho) const { return server.root() + '/' + caminho; }

    FtpServer server;
    testsupport::RecordingPresenter presenter;
    QTemporaryDir local;
    // One line is 19 bytes, so the sample is 38000 bytes of repeated text.
    const QByteArray conteudo = QByteArray("<nota numero=\"1\"/>\n").repeated(2000);
    TZOL_Ftp ftp;
};

TEST(AttachmentNames, KeyPrefixTurnsSeparatorsIntoUnderscores)
{
    // Comma, semicolon, slash and backslash each become an underscore while dots stay, and a dash
    // closes the prefix. An empty key still yields the dash, and "../x" becomes ".._x-", a plain
    // name with no separator left in it.
    const std::pair<const char*, const char*> casos[] = {
        {"1;25", "1_25-"}, {"10,2;7", "10_2_7-"}, {"", "-"}, {"../x", ".._x-"}, {"a\\b", "a_b-"}};
    for (const auto& [chave, prefixo] : casos)
        EXPECT_EQ(TZOL_Ftp::PrefixoChave(chave), prefixo) << chave;
}

TEST_F(Attachments, UploadCreatesTheTablesFolderAndStoresTheZip)
{
    // The folder must be absent first, otherwise the upload would not prove that it creates it.
    ASSERT_FALSE(QDir(noServidor("TCLIENTE")).exists());
    EXPECT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;25", true));
    // The stored name is the key's prefix, the file name and ".zip": key "1;25" with nota.xml
    // gives 1_25-nota.xml.zip.
    EXPECT_TRUE(QFile::exists(noServidor("TCLIENTE/1_25-nota.xml.zip")));
    EXPECT_FALSE(QFile::exists(ftp.PastaTemporaria() + "1_25-nota.xml.zip"))
        << "the local zip goes";
    // An upload closes its own connection, unlike a search, which leaves it open for the caller to
    // close.
    EXPECT_FALSE(ftp.Connected());
    ASSERT_TRUE(presenter.waitWindow);
    EXPECT_TRUE(presenter.waitWindow->destroyed) << "the wait window is closed";
    EXPECT_TRUE(presenter.shown.isEmpty()) << presenter.shown.value(0).dialogo.pTexto.toStdString();

    // A second record's attachment goes into the same folder.
    EXPECT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;26", true));
    EXPECT_EQ(QDir(noServidor("TCLIENTE")).entryList(QDir::Files).size(), 2);
}

TEST_F(Attachments, DownloadUnzipsIntoTheFolderUnderTheNameAsked)
{
    ASSERT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;25", true));
    QTemporaryDir destino;
    // The caller gives the plain file name; the component adds the key's prefix and ".zip" to find
    // it on the server. An empty last argument keeps that name for the unzipped file, and the
    // second call below passes another one.
    EXPECT_TRUE(ftp.BaixarArquivo(destino.path(), "TCLIENTE", "1;25", "nota.xml", true, ""));
    EXPECT_EQ(lido(destino.filePath("nota.xml")), conteudo);
    // The counter is 1 after a success at the first attempt. It counts attempts begun, which is
    // why five failures leave it at 6 in a later test.
    EXPECT_EQ(ftp.xTentativas, 1);
    EXPECT_TRUE(
        ftp.BaixarArquivo(destino.path(), "TCLIENTE", "1;25", "nota.xml", true, "copia.xml"));
    EXPECT_EQ(lido(destino.filePath("copia.xml")), conteudo);
    EXPECT_TRUE(QFile::exists(ftp.PastaTemporaria() + "1_25-nota.xml.zip"))
        << "the downloaded zip stays while the component lives";
}

// Another user of the machine plants links under the names a transfer would use in the
// shared temporary folder: the transfers never write through them.
TEST_F(Attachments, LinksPlantedInTheSharedTemporaryFolderAreNotFollowed)
{
    // The links point at this file, so a transfer that wrote through one of them would change its
    // text.
    QTemporaryDir vitima;
    const QString alvo = vitima.filePath("importante.txt");
    testsupport::writeFile(alvo, "dados da vitima");
    // These are the names the steps below work with: 1_25 for the upload and the download, 1_9 for
    // the copy to the second record.
    const QStringList plantados = {GetTempDir() + "1_25-nota.xml.zip",
                                   GetTempDir() + "1_9-nota.xml.zip"};
    for (const QString& link : plantados) {
        // QFile::link fails when the name is taken, so anything left there by an earlier run is
        // removed first.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(alvo, link)) << link.toStdString();
    }
    // From here on the links are removed however the test ends, including when a failed ASSERT
    // returns early, since they live in the shared folder and not in a QTemporaryDir.
    struct Remove {
        QStringList links;
        ~Remove()
        {
            for (const QString& l : links)
                QFile::remove(l);
        }
    } remove{plantados};

    ASSERT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;25", true));
    QTemporaryDir destino;
    ASSERT_TRUE(ftp.BaixarArquivo(destino.path(), "TCLIENTE", "1;25", "nota.xml", true, ""));
    EXPECT_EQ(lido(destino.filePath("nota.xml")), conteudo);
    ASSERT_TRUE(ftp.CopiarArquivo("nota.xml", "TCLIENTE", "1;25", "TPEDIDO", "1;9"));

    EXPECT_EQ(testsupport::readFile(alvo), "dados da vitima");
    for (const QString& link : plantados)
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), alvo) << "left as it was";

    // The component's folder: unforeseeable, this user's only, gone with the component.
    const QString pasta = ftp.PastaTemporaria();
    EXPECT_TRUE(pasta.startsWith(GetTempDir() + "zol-anexos-")) << pasta.toStdString();
    // The mask keeps the setuid, setgid and sticky bits as well as the permissions, so the mode
    // must be exactly 0700.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // A second component living at the same time must get a folder of its own. A file is left in
    // it so that its destruction has to remove a folder that is not empty.
    auto outro = std::make_unique<TZOL_Ftp>();
    const QString dele = outro->PastaTemporaria();
    EXPECT_NE(dele, pasta);
    QFile(dele + "resto.zip").open(QIODevice::WriteOnly);
    outro.reset();
    EXPECT_FALSE(QDir(dele).exists()) << "removed with its component";
}

TEST_F(Attachments, ADownloadThatFailsFiveTimesRaisesTheLastError)
{
    // The folder is created so that only the file is missing; an absent folder is reported
    // differently.
    QDir(server.root()).mkpath("TCLIENTE");
    QTemporaryDir destino;
    try {
        ftp.BaixarArquivo(destino.path(), "TCLIENTE", "1;25", "falta.xml", true, "");
        FAIL() << "a missing file must raise";
    } catch (const Exception& erro) {
        // The raised text is a fixed prefix followed by xMsgErro, which keeps the reason of the
        // failed attempt.
        EXPECT_EQ(erro.message(), "Erro ao baixar arquivo do FTP: " + ftp.xMsgErro);
        EXPECT_TRUE(ftp.xMsgErro.startsWith("Arquivo não encontrado no FTP."))
            << ftp.xMsgErro.toStdString();
    }
    EXPECT_EQ(ftp.xTentativas, 6) << "five attempts";
    EXPECT_FALSE(ftp.Connected());
    EXPECT_TRUE(presenter.waitWindow->destroyed);
}

TEST_F(Attachments, SearchFindsTheFileAlsoWhenItIsTheOnlyOne)
{
    ASSERT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;25", true));
    // The search name leaves out ".zip" although the stored file is 1_25-nota.xml.zip, so the
    // match must not require the ending.
    EXPECT_TRUE(ftp.Procurar("1_25-nota.xml", "TCLIENTE"));
    EXPECT_TRUE(ftp.Connected()) << "a search leaves the connection open";
    EXPECT_FALSE(ftp.Procurar("1_25-outra.xml", "TCLIENTE"));
    // The search kept the connection open, so the test closes it before the server goes away.
    ftp.Desconectar();
}

TEST_F(Attachments, MissingFolderIsToldAndNothingIsFound)
{
    // An absent folder gives False and one message to the user, not an exception.
    EXPECT_FALSE(ftp.Procurar("x", "TPEDIDO"));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "A pastaTPEDIDO não existe no FTP");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    ftp.Desconectar();
}

TEST_F(Attachments, DeleteAndCopyBetweenRecords)
{
    ASSERT_TRUE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1;25", true));
    // The name and source record come first, then the target record. The file goes from 1_25- in
    // TCLIENTE to 1_9- in TPEDIDO, and the stored zips must match byte for byte.
    EXPECT_TRUE(ftp.CopiarArquivo("nota.xml", "TCLIENTE", "1;25", "TPEDIDO", "1;9"));
    EXPECT_TRUE(QFile::exists(noServidor("TPEDIDO/1_9-nota.xml.zip")));
    EXPECT_EQ(lido(noServidor("TPEDIDO/1_9-nota.xml.zip")),
              lido(noServidor("TCLIENTE/1_25-nota.xml.zip")));
    EXPECT_FALSE(QFile::exists(ftp.PastaTemporaria() + "1_9-nota.xml.zip"));

    // A full local path is accepted here and the bare name two lines below: only the file name
    // takes part in building the server name.
    EXPECT_TRUE(ftp.ApagarArquivo("TCLIENTE", "1;25", local.filePath("nota.xml")));
    EXPECT_FALSE(QFile::exists(noServidor("TCLIENTE/1_25-nota.xml.zip")));
    EXPECT_FALSE(ftp.ApagarArquivo("TCLIENTE", "1;25", "nota.xml")) << "already gone";
    // The source was deleted above, so the copy has nothing to read and returns False instead of
    // raising.
    EXPECT_FALSE(ftp.CopiarArquivo("nota.xml", "TCLIENTE", "1;25", "TPEDIDO", "1;10"));
}

TEST_F(Attachments, AWrongPasswordFailsAfterFiveAttemptsWithoutShowingIt)
{
    // An unusual text, so that finding it in the error message could only mean the password was
    // put there.
    ftp.Password = QStringLiteral("errada-987");
    try {
        ftp.Conectar();
        FAIL() << "a wrong password must raise";
    } catch (const Exception& erro) {
        EXPECT_TRUE(erro.message().startsWith(
            "Erro ao tentar conectar ao FTP: O servidor FTP recusou o usuário ou a senha."))
            << erro.message().toStdString();
        EXPECT_FALSE(erro.message().contains("errada-987"));
    }
    // The server writes its log line after its answer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server.log().count("USER 'anexos' failed login") >= 5; }, 5000));
    // The wait above accepts five or more, so this fixes the exact number. It must come before the
    // upload below, which tries to log in with the same password.
    EXPECT_EQ(server.log().count("USER 'anexos' failed login"), 5);
    // The same refusal that Conectar raises as an exception comes back from an upload as False.
    EXPECT_FALSE(ftp.SubirArquivo(local.filePath("nota.xml"), "TCLIENTE", "1", true))
        << "errors become False";
}

TEST_F(Attachments, ProgressShowsSpeedAndRemainingTimeAndAnAbortStopsTheTransfer)
{
    {
        // The fake clock reads 10:00:02 and is in force only while this object lives, hence the
        // inner block.
        const auto clock = platform::clockHook().install(
            [] { return QDateTime(QDate(2024, 1, 1), QTime(10, 0, 2)); });
        ftp.STime = platform::encodeDateTime({2024, 1, 1}, {10, 0, 0, 0});
        ftp.XTotalTranferencia = 10240;
        // 2040 bytes in 2 seconds is about 0.996 KB/s, shown as 1,00. The remaining 8200 bytes,
        // about 8.008 KB, take 8.04 seconds at that speed, shown as 8.
        EXPECT_TRUE(ftp.AoTransferir(false, 2040));
    }
    // The speed is read through the class, not through ftp, so it does not belong to one
    // component. The end of the transfer must set it back to zero, as checked below.
    EXPECT_DOUBLE_EQ(TZOL_Ftp::VelocidadeTransferencia(), 2040 / 1024.0 / 2);
    ASSERT_TRUE(presenter.waitWindow);
    EXPECT_EQ(presenter.waitWindow->text,
              "Velocidade de Download 1,00 KB/s\rTempo Restante :  0: 0: 8");
    EXPECT_EQ(presenter.waitWindow->position, 2040);
    EXPECT_EQ(presenter.waitWindow->maximum, 10240);
    // The next progress call answers False, which stops the transfer, and clears the flag so that
    // a later transfer is not stopped by the old request.
    ftp.AbortTransfer = true;
    EXPECT_FALSE(ftp.AoTransferir(true, 2041));
    EXPECT_FALSE(ftp.AbortTransfer) << "the request is taken";
    ftp.AoTerminarTransferencia();
    EXPECT_EQ(TZOL_Ftp::VelocidadeTransferencia(), 0);
    EXPECT_TRUE(presenter.waitWindow->destroyed);
}

// The settings row of the company: company 1 on the framework connection without a
// company table, the company table's current row otherwise.
class AttachmentSettings : public tabletest::TableTest {};

// The value itself is not used: initialising it registers the table before any test runs, so the
// dictionary knows TCFG_ANEXOS when the fixture needs it.
const bool tabelaAnexos =
    tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& dicionario) {
        testsupport::DictionaryTable anexos{QStringLiteral("TCFG_ANEXOS")};
        const QString i = QStringLiteral("ftInteger");
        // The INSERT statements of the test below name no columns, so their values must follow the
        // order of this list.
        anexos.fields = {{.name = "COD_EMPRESA", .type = i, .key = true},
                         {.name = "HOST"},
                         {.name = "HOST_USER"},
                         {.name = "PASS"},
                         {.name = "PORTA", .type = i},
                         {.name = "PASSIVO", .type = i},
                         {.name = "PROXYHOST"},
                         {.name = "PORXYUSER"},
                         {.name = "PROXYPASS"},
                         {.name = "PROXYPORTA", .type = i}};
        dicionario.addTable(anexos);
    });

TEST_P(AttachmentSettings, FromTheCompanysRow)
{
    execute("DELETE FROM TCFG_ANEXOS");
    execute("DELETE FROM TEMPRESA WHERE CODIGO <> 1");
    execute("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (2, 'Filial')");
    execute(
        "INSERT INTO TCFG_ANEXOS VALUES (1, 'ftp.matriz', 'matriz', 's1', 21, 1, '', '', '', 0)");
    execute(
        "INSERT INTO TCFG_ANEXOS VALUES (2, 'ftp.filial', 'filial', 's2', 2121, 0, 'proxy', 'pu', "
        "'pp', 3128)");
    XConexao = &conexao();
    TZOL_Ftp ftp;
    // No company table is set yet, so the row of company 1 is used even though company 2 has one
    // too.
    ftp.CarregaConfiguracoes();
    EXPECT_EQ(ftp.Host, "ftp.matriz");
    EXPECT_EQ(ftp.Username, "matriz");
    EXPECT_EQ(ftp.Password.reveal(), "s1");
    EXPECT_EQ(ftp.Port, 21);
    EXPECT_TRUE(ftp.Passive);

    auto empresa = tabela("TEMPRESA");
    empresa->_TabelaVaziaPrimeiraExecucao = false;
    // The filter leaves company 2 as the current row, and that row decides which settings are
    // loaded.
    empresa->setFilter("CODIGO = 2");
    empresa->setFiltered(true);
    empresa->open();
    // The component gets a plain pointer; the test keeps ownership and must keep the table alive
    // while settings are loaded.
    ftp._TabelaEmpresa = empresa.get();
    // The same component is loaded again, so values from the first row must be replaced, not
    // merely filled in where empty.
    ftp.CarregaConfiguracoes();
    EXPECT_EQ(ftp.Host, "ftp.filial");
    EXPECT_EQ(ftp.Port, 2121);
    EXPECT_FALSE(ftp.Passive);
    EXPECT_EQ(ftp.ProxyHost, "proxy");
    EXPECT_EQ(ftp.ProxyUserName, "pu");
    EXPECT_EQ(ftp.ProxyPassword.reveal(), "pp");
    EXPECT_EQ(ftp.ProxyPort, 3128);
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_P(AttachmentSettings, AnErrorIsShownAndTheSettingsStay)
{
    // XConexao is a global that another test may have set, so it is cleared here to force the
    // failure.
    XConexao = nullptr;
    TZOL_Ftp ftp;
    ftp.Host = "antes";
    ftp.CarregaConfiguracoes();
    // A failed load must not leave the component half changed: the host set before it is still
    // there.
    EXPECT_EQ(ftp.Host, "antes");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(
        presenter.shown[0].dialogo.pTexto.startsWith("Exception error raised, with message : "))
        << presenter.shown[0].dialogo.pTexto.toStdString();
}

INSTANTIATE_ON_TABLE_ENGINES(AttachmentSettings);

}  // namespace
