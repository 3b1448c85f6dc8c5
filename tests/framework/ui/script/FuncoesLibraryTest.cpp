// The function library's routines of each group as a script calls them, on real files,
// processes and zip archives in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/Scrambling.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"

using namespace zol;
using scripttest::executa;

namespace {

class FuncoesLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        RegistraBibliotecasScript(engine);
        engine.DefineConstant("PASTA", pasta.path() + "/");
    }

    QTemporaryDir pasta;
    ScriptEngine engine;
};

TEST_F(FuncoesLibrary, SettingsFilesAndZipArchives)
{
    EXPECT_EQ(executa(engine,
                      "INIGravaString('GERAL', 'COR', 'azul', PASTA, 'teste.ini');"
                      "return INILeString('GERAL', 'COR', 'nenhuma', PASTA, 'teste.ini') + "
                      "'|' + INILeString('GERAL', 'FALTA', 'nenhuma', PASTA, 'teste.ini');")
                  .toString(),
              "azul|nenhuma");
    EXPECT_EQ(executa(engine, "return RetornaStringFormatBoolean('GERAL', PASTA + 'teste.ini');")
                  .toStringList(),
              QStringList{"COR"});

    QFile arquivo(pasta.filePath("dados.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("Vardeck");
    arquivo.close();
    EXPECT_EQ(executa(engine,
                      "return [TamanhoArquivo(PASTA + 'dados.txt'),"
                      " md5Arquivo(PASTA + 'dados.txt').toUpperCase() === md5Texto('Vardeck'),"
                      " GetTempDir().slice(-1)].join('|');")
                  .toString(),
              "7|true|/");

    EXPECT_TRUE(executa(engine,
                        "return CompactarArquivo(PASTA + 'dados.txt', PASTA + 'a.zip') &&"
                        " DescompactarArquivo(PASTA + 'a.zip', PASTA + 'saida');")
                    .toBool());
    QFile extraido(pasta.filePath("saida/dados.txt"));
    ASSERT_TRUE(extraido.open(QIODevice::ReadOnly));
    EXPECT_EQ(extraido.readAll(), "Vardeck");
}

TEST_F(FuncoesLibrary, ProcessesRunWithoutAShell)
{
    // The command line's words reach the program as they are: nothing runs a second command.
    EXPECT_EQ(executa(engine, "return Executa('/bin/sh -c \"exit 3\"');").toInt(), 3);
    const QString linha = QStringLiteral("return Executa('/bin/echo um; /bin/touch %1/dois');");
    EXPECT_EQ(executa(engine, linha.arg(pasta.path())).toInt(), 0);
    EXPECT_FALSE(QFile::exists(pasta.filePath("dois")));
    EXPECT_EQ(executa(engine, "return ProcessoEmExecucao('nenhum-programa-assim');").toBool(),
              false);
}

TEST_F(FuncoesLibrary, CodesTimeZoneFiscalListsAndNumbers)
{
    EXPECT_EQ(executa(engine,
                      "return [DecodificaBase64Ansi(CodificaBase64Ansi('Ação')),"
                      " cripto_d(cripto_e('segredo')), FusoHorarioEstado(' SP ', 1),"
                      " FusoHorarioEstado('AM', 0), ListaOrigem().length,"
                      " ArrumaValorRealtrunc(2.379), StrToFloat('1,5'),"
                      " TryStrToFloat('x') === undefined,"
                      " SeparaValorPorDelimitador(';', 'a;b;c').length,"
                      " ConsisteInscricaoEstadual('', 'SP')].join('|');")
                  .toString(),
              QStringLiteral("Ação|segredo|-02:00|-04:00|%1|2.37|1.5|true|3|3")
                  .arg(ListaOrigem().size()));
    EXPECT_EQ(executa(engine, "return QuebraTexto('um dois tres', 7, ' ');").toStringList().size(),
              2);
}

TEST_F(FuncoesLibrary, PasswordsOfTheMailSettingsAreWrittenNeverReadInClear)
{
    const SecretText anterior = xemail_SMTP_SENHA;
    EXPECT_EQ(executa(engine, "xemail_SMTP_SENHA = 'abc123'; return xemail_SMTP_SENHA;").toString(),
              "****");
    EXPECT_EQ(xemail_SMTP_SENHA.reveal(), "abc123");
    xemail_SMTP_SENHA = anterior;
    EXPECT_TRUE(executa(engine, "return XConexao === null || XConexao === undefined;").toBool());
}

}  // namespace
