/*
 * Tests how TConnection stores named database settings in an INI file, along with the text forms
 * of kinds and authentication modes, the password interleaving and the per-user values of
 * TRegistro. Tests that touch files create a datatest::Installation first and place files in the
 * folders it names. Settings go in through AdicionaAlias or as raw text, and come back through
 * TConnection or a direct platform::IniFile read. The expected strings, key order and messages are
 * exact, so a change in any of them shows up here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/data/Connection.h"
#include "framework/library/Exception.h"
#include "platform/ini/IniFile.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/DataTestUtil.h"

using namespace zol;

namespace {

// The password holds a semicolon, an equals sign, a blank and quotes, characters that an INI file
// could misread. The authentication mode is the same for every kind, so differences after reading
// back come from the kind.
TAlias exemplo(const QString& nome, TTipoBanco tipo)
{
    TAlias a;
    a.Alias = nome;
    a.TipoBanco = tipo;
    a.HostName = QStringLiteral("servidor");
    a.Path = QStringLiteral("/dados/");
    a.CharSet = QStringLiteral("WIN1252");
    a.DataBase = QStringLiteral("ERP.FDB");
    a.TipoAutenticacao = taSQLServerAuthentication;
    a.UserName = QStringLiteral("usuario");
    a.Password = QStringLiteral("s3;cr=ta \"x\"");
    return a;
}

// Creates the folder if needed and replaces any earlier content. The file closes on return, so the
// next statement of a test reads it complete. ASSERT_TRUE needs a void function and leaves only
// this helper.
void escreveArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

TEST(DatabaseKindTexts, KindsAndAuthenticationModes)
{
    // Names match by exact case: "TBSQLSERVER", "tbSqlServer" and the empty text all fall back to
    // tbInterbase.
    const struct {
        const char* texto;
        TTipoBanco tipo;
    } tipos[] = {{"tbInterbase", tbInterbase},
                 {"tbMySQL", tbMySQL},
                 {"tbOracle", tbOracle},
                 {"tbSQLServer", tbSQLServer},
                 {"tbODBC", tbODBC},
                 {"TBSQLSERVER", tbInterbase},
                 {"", tbInterbase},
                 {"tbSqlServer", tbInterbase}};
    for (const auto& t : tipos)
        EXPECT_EQ(StrToTipoBanco(QString::fromLatin1(t.texto)), t.tipo) << t.texto;
    for (TTipoBanco t : {tbInterbase, tbMySQL, tbOracle, tbSQLServer, tbODBC})
        EXPECT_EQ(StrToTipoBanco(TipoBancoToStr(t)), t);
    EXPECT_EQ(TipoBancoToStr(static_cast<TTipoBanco>(9)), QString());

    // Written per kind: SQL Server 0 / 1, ODBC always 0, the others -1.
    EXPECT_EQ(TipoAutenticacaoToStr(tbSQLServer, taSQLServerAuthentication), "0");
    EXPECT_EQ(TipoAutenticacaoToStr(tbSQLServer, taWindowsAuthentication), "1");
    // taNone shares "1" with Windows authentication, so the written text cannot tell the two
    // apart.
    EXPECT_EQ(TipoAutenticacaoToStr(tbSQLServer, taNone), "1");
    EXPECT_EQ(TipoAutenticacaoToStr(tbODBC, taWindowsAuthentication), "0");
    EXPECT_EQ(TipoAutenticacaoToStr(tbInterbase, taSQLServerAuthentication), "-1");
    EXPECT_EQ(TipoAutenticacaoToStr(tbMySQL, taWindowsAuthentication), "-1");
    // Read back whatever the kind.
    EXPECT_EQ(StrToTipoAutenticacao(tbInterbase, "-1"), taNone);
    EXPECT_EQ(StrToTipoAutenticacao(tbInterbase, "0"), taSQLServerAuthentication);
    EXPECT_EQ(StrToTipoAutenticacao(tbOracle, "1"), taWindowsAuthentication);
    // Numbers and texts outside the known modes become taNone instead of raising an error.
    EXPECT_EQ(StrToTipoAutenticacao(tbSQLServer, "2"), taNone);
    EXPECT_EQ(StrToTipoAutenticacao(tbSQLServer, "x"), taNone);
    EXPECT_EQ(IntToTipoAutenticacao(tbSQLServer, 7), taNone);
}

TEST(PasswordInterleave, BuildsAndTakesApart)
{
    // Characters alternate, first argument first, and the shorter text is filled with blanks:
    // "a1", "b2", " 3", " 4".
    EXPECT_EQ(MontaSenha("ab", "1234"), "a1b2 3 4");
    // Taking every second character, from the second one on, gives the password back.
    EXPECT_EQ(DesmontaSenha("a1b2 3 4"), "1234");
    // Here the password is the shorter one, so blanks stand in its places after "c" and "d".
    EXPECT_EQ(MontaSenha("abcd", "12"), "a1b2c d ");
    EXPECT_EQ(DesmontaSenha(MontaSenha("abcd", "12")), "12");  // no filler blanks
    EXPECT_EQ(MontaSenha("", ""), "");
}

TEST(AliasPrinting, NeverShowsThePassword)
{
    QString texto;
    // The QDebug temporary ends with this statement, so the text is complete before the checks.
    QDebug(&texto) << exemplo("ERP", tbSQLServer);
    EXPECT_TRUE(texto.contains("usuario"));
    // Looking for just the start of the password also catches one that is printed in part.
    EXPECT_FALSE(texto.contains("s3;cr"));
    EXPECT_TRUE(texto.contains("<oculto>"));
}

TEST(AliasFile, RoundTripOfEveryKind)
{
    datatest::Installation inst;
    // The file may be empty but must exist: the search for it raises an exception when it finds
    // none.
    escreveArquivo(inst.aliasFile(), "");
    TConnection conexao;
    // The aliases pile up in one file, which the count of 5 further down relies on.
    for (TTipoBanco tipo : {tbInterbase, tbMySQL, tbOracle, tbSQLServer, tbODBC}) {
        const QString nome = QStringLiteral("ALIAS_") + TipoBancoToStr(tipo);
        conexao.AdicionaAlias(exemplo(nome, tipo), false);
        const TAlias lido = conexao.CarregaAlias(nome, QString());
        EXPECT_EQ(lido.Alias, nome);
        EXPECT_EQ(lido.TipoBanco, tipo);
        EXPECT_EQ(lido.HostName, "servidor");
        EXPECT_EQ(lido.Path, "/dados/");
        EXPECT_EQ(lido.CharSet, "WIN1252");
        EXPECT_EQ(lido.DataBase, "ERP.FDB");
        EXPECT_EQ(lido.UserName, "usuario");
        EXPECT_EQ(lido.Password.reveal(), "s3;cr=ta \"x\"");
        // SQL Server and ODBC write "0", which reads back as the mode that was set. The other
        // kinds write "-1", so for them the mode comes back as taNone.
        EXPECT_EQ(lido.TipoAutenticacao,
                  tipo == tbSQLServer || tipo == tbODBC ? taSQLServerAuthentication : taNone);
    }
    // The file holds the keys in the writer's order and the password only scrambled.
    const platform::IniFile ini(inst.aliasFile());
    EXPECT_EQ(ini.ReadSection("ALIAS_tbSQLServer"),
              QStringList({"Alias", "TipoBanco", "Hostname", "Path", "CharSet", "DataBase",
                           "User_Name", "Password", "TipoAutenticacao"}));
    EXPECT_EQ(ini.ReadString("ALIAS_tbSQLServer", "TipoBanco", ""), "tbSQLServer");
    EXPECT_EQ(ini.ReadString("ALIAS_tbODBC", "TipoAutenticacao", ""), "0");
    EXPECT_EQ(ini.ReadString("ALIAS_tbMySQL", "TipoAutenticacao", ""), "-1");
    // Read as raw bytes, so the check covers the whole file and not one key.
    QFile bruto(inst.aliasFile());
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    EXPECT_FALSE(bruto.readAll().contains("s3;cr"));

    EXPECT_EQ(conexao.ListaAlias(false).size(), 5);
    conexao.RemoveAlias("ALIAS_tbOracle");
    EXPECT_FALSE(conexao.ListaAlias(false).contains("ALIAS_tbOracle"));
}

TEST(AliasFile, MissingKeysAndAuthenticationDefault)
{
    datatest::Installation inst;
    // The section has no other key, so the remaining fields show their defaults.
    escreveArquivo(inst.aliasFile(), "[SO]\nTipoBanco=tbSQLServer\n");
    TConnection conexao;
    const TAlias lido = conexao.CarregaAlias("SO", QString());
    EXPECT_EQ(lido.TipoBanco, tbSQLServer);
    EXPECT_EQ(lido.HostName, "");
    EXPECT_EQ(lido.Password.reveal(), "");
    EXPECT_EQ(lido.TipoAutenticacao, taSQLServerAuthentication);  // a missing key reads as "0"
}

TEST(AliasFile, WrittenReadableByItsOwnerOnly)
{
    datatest::Installation inst;
    TConnection conexao;
    // The explicit path names a file that does not exist yet; adding the alias creates it.
    conexao.AdicionaAlias(exemplo("ERP", tbInterbase), false, inst.root() + "/novo.ini");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(inst.root() + "/novo.ini").constData(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions; 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file that others could read is closed to them before anything is written into it.
    escreveArquivo(inst.aliasFile(), "[OUTRO]\nAlias=OUTRO\n");
    ::chmod(QFile::encodeName(inst.aliasFile()).constData(), 0644);
    conexao.AdicionaAlias(exemplo("ERP", tbInterbase), false);
    ASSERT_EQ(::stat(QFile::encodeName(inst.aliasFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Adding an alias must keep the sections already in the file.
    EXPECT_TRUE(conexao.ListaAlias(false).contains("OUTRO"));
}

TEST(AliasFile, MenuCopyAndVersion)
{
    datatest::Installation inst;
    escreveArquivo(inst.aliasFile(), "");
    TConnection conexao;
    // With true, the alias is also written to a section named MENU.
    conexao.AdicionaAlias(exemplo("ERP", tbSQLServer), true);
    const platform::IniFile ini(inst.aliasFile());
    EXPECT_EQ(ini.ReadSections(), QStringList({"ERP", "MENU"}));
    for (const QString& chave : ini.ReadSection("ERP")) {
        // These two are checked below: Alias holds the section's own name, and the password is
        // compared after decoding.
        if (chave == "Alias" || chave == "Password")
            continue;
        // The two defaults differ, so a key absent from MENU cannot pass as equal.
        EXPECT_EQ(ini.ReadString("MENU", chave, "?"), ini.ReadString("ERP", chave, "!"))
            << chave.toStdString();
    }
    EXPECT_EQ(ini.ReadString("MENU", "Alias", ""), "MENU");
    EXPECT_EQ(ini.ReadString("MENU", "Versao", ""), "0");
    EXPECT_EQ(conexao.CarregaAlias("MENU", QString()).Password.reveal(), "s3;cr=ta \"x\"");
    EXPECT_EQ(conexao.ListaAlias(true), QStringList({"ERP"}));
}

TEST(AliasFile, ListWithoutMenuOnAFileThatHasNone)
{
    datatest::Installation inst;
    // Names come back in file order, and QEP is listed like any other section.
    escreveArquivo(inst.aliasFile(), "[A]\nx=1\n[QEP]\nx=1\n[B]\nx=1\n");
    TConnection conexao;
    EXPECT_EQ(conexao.ListaAlias(true), QStringList({"A", "QEP", "B"}));
    // The lower-case "menu" is left out as well, so the name is compared without regard to case.
    // The same connection sees the new content, so the list is not kept from the earlier call.
    escreveArquivo(inst.aliasFile(), "[A]\nx=1\n[menu]\nx=1\n");
    EXPECT_EQ(conexao.ListaAlias(true), QStringList({"A"}));
}

TEST(AliasFile, EmptyNameShowsTheErrorAndWritesNothing)
{
    datatest::Installation inst;
    escreveArquivo(inst.aliasFile(), "");
    // Must exist before the call below, as it records the dialog that would otherwise be shown.
    testsupport::RecordingPresenter presenter;
    TConnection conexao;
    // A name made only of blanks counts as empty. Asking for the menu copy too shows that neither
    // section gets written.
    conexao.AdicionaAlias(exemplo("  ", tbInterbase), true);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Insira corretamento o nome do Alias!");
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro!");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 385);
    EXPECT_TRUE(platform::IniFile(inst.aliasFile()).ReadSections().isEmpty());
}

TEST(AliasFile, FullPathReadsTheQepSection)
{
    datatest::Installation inst;
    const QString outro = inst.root() + "/outro/ZOL.ini";
    // Both sections exist with different kinds, so the result tells which one was read.
    escreveArquivo(
        outro,
        "[QEP]\nTipoBanco=tbMySQL\nHostname=banco:3307\nDataBase=erp\n[ERP]\nTipoBanco=tbOracle\n");
    TConnection conexao;
    // With a full path the requested name "ERP" is ignored and QEP is read, and the returned alias
    // carries that name.
    const TAlias lido = conexao.CarregaAlias("ERP", outro);
    EXPECT_EQ(lido.Alias, "QEP");
    EXPECT_EQ(lido.TipoBanco, tbMySQL);
    // The port stays part of the host name; it is not split off.
    EXPECT_EQ(lido.HostName, "banco:3307");
    EXPECT_EQ(conexao.TipoBanco(outro), tbMySQL);
}

// Files are added from the last place searched to the first, while the earlier ones stay in place.
// Each new file must therefore win over those already there: the system folder's QEP subfolder,
// the system folder, the parent folder, then the installation's own file.
TEST(AliasFile, SearchOrder)
{
    datatest::Installation inst;
    TConnection semArquivo;
    try {
        semArquivo.GetIniPath();
        ADD_FAILURE() << "no alias file anywhere must raise";
    } catch (const Exception& e) {
        // The message names the last place tried.
        EXPECT_EQ(e.message(), "Nao encontrou o arquivo" + inst.systemFolder() + "/QEP/ZOL.ini");
    }

    escreveArquivo(inst.systemFolder() + "/QEP/ZOL.ini", "[S]\n");
    // A new TConnection for each step keeps a path remembered by an earlier one out of the result.
    EXPECT_EQ(TConnection().GetIniPath(), inst.systemFolder() + "/QEP/ZOL.ini");
    escreveArquivo(inst.systemFolder() + "/ZOL.ini", "[S]\n");
    EXPECT_EQ(TConnection().GetIniPath(), inst.systemFolder() + "/ZOL.ini");
    // A copy from Windows may spell the name in another case.
    escreveArquivo(inst.parentFolder() + "/zol.INI", "[P]\n");
    // The path is returned with the spelling found on disk.
    EXPECT_EQ(TConnection().GetIniPath(), inst.parentFolder() + "/zol.INI");
    escreveArquivo(inst.aliasFile(), "[E]\n");
    EXPECT_EQ(TConnection().GetIniPath(), inst.aliasFile());
}

TEST(AliasFile, ParentFolderFileServesTheConnection)
{
    datatest::Installation inst;
    escreveArquivo(inst.parentFolder() + "/ZOL.ini",
                   "[ERP]\nTipoBanco=tbODBC\nHostname=fonte\nPath=/p/\nDataBase=erp\n");
    TConnection conexao;
    conexao.set_Alias("ERP");
    EXPECT_EQ(conexao._CaminhoDoIni(), inst.parentFolder() + "/ZOL.ini");
    // An ODBC source is a SQL Server from here on.
    EXPECT_EQ(conexao.TipoBanco(), tbSQLServer);
    EXPECT_EQ(conexao.TipoBancoString(), "tbSQLServer");
    // The driver still tells the ODBC source apart after its kind has become tbSQLServer, and the
    // host name serves as its DataSource.
    EXPECT_EQ(conexao.DriverName(), "ODBC");
    EXPECT_EQ(conexao.Params().value("DataSource"), "fonte");
    QString host, path, database;
    conexao.RetornaDadosConexao(host, path, database);
    EXPECT_EQ(host + "|" + path + "|" + database, "fonte|/p/|erp");
    QString local;
    // The one-string form joins host, a colon, path and database: "fonte" + ":" + "/p/" + "erp".
    conexao.RetornaDadosConexao(local);
    EXPECT_EQ(local, "fonte:/p/erp");
}

TEST(AliasFile, KindIsReadOncePerAssignment)
{
    datatest::Installation inst;
    escreveArquivo(inst.aliasFile(), "[ERP]\nTipoBanco=tbMySQL\n");
    TConnection conexao;
    conexao.set_Alias("ERP");
    EXPECT_EQ(conexao.TipoBanco(), tbMySQL);
    // Changes the file behind the connection's back; the kind already read stays in use.
    platform::IniFile(inst.aliasFile()).WriteString("ERP", "TipoBanco", "tbOracle");
    EXPECT_EQ(conexao.TipoBanco(), tbMySQL);
    // Assigning the same name again must still discard the remembered kind, so set_Alias cannot
    // skip equal names.
    conexao.set_Alias("ERP");
    EXPECT_EQ(conexao.TipoBanco(), tbOracle);
}

TEST(AliasFile, IniReadAndWriteOfOneKey)
{
    datatest::Installation inst;
    escreveArquivo(inst.aliasFile(), "");
    TConnection conexao;
    // The section does not exist yet, so the caller's default comes back, accent included.
    EXPECT_EQ(conexao.INILeString("ERP", "Path", QStringLiteral("padrão")).toString(), "padrão");
    // Creates the section as well as the key; from then on the default is ignored.
    conexao.INIGravaString("ERP", "Path", "/dados/");
    EXPECT_EQ(conexao.INILeString("ERP", "Path", QStringLiteral("padrão")).toString(), "/dados/");
}

TEST(Registro, PerUserValues)
{
    datatest::Installation inst;
    TRegistro registro;
    // A value that was never written reads as empty text.
    EXPECT_EQ(registro.Ler("ZOL", "Relatorio", "ERP.exe"), "");
    registro.Grava("ZOL", "Relatorio", "/relatorios/erp", "ERP.exe");
    // Each read uses a new TRegistro, so the value must come from storage and not from the object
    // that wrote it.
    EXPECT_EQ(TRegistro().Ler("ZOL", "Relatorio", "ERP.exe"), "/relatorios/erp");
    EXPECT_EQ(TRegistro().Ler("zol", "relatorio", "erp.exe"),
              "/relatorios/erp");  // the registry ignores case
    // The program name is part of the key, so programs do not see each other's values.
    EXPECT_EQ(TRegistro().Ler("ZOL", "Relatorio", "Outro.exe"), "");
    // The store must lie under the test's own root, or the test would write into the real user's
    // values.
    EXPECT_TRUE(TRegistro::arquivo().startsWith(inst.root()));
}

}  // namespace
