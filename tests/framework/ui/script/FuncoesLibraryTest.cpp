// The function library's routines of each group as a script calls them, on real files,
// processes and zip archives in a temporary folder.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

#include "framework/data/Connection.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/TTB.h"
#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/ImageList.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/Scrambling.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "platform/ini/IniFile.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;
using scripttest::executa;

namespace {

// Gives each test an engine with the script libraries, a temporary folder, and a presenter that
// records message boxes in place of showing them. The library's state lives in C++ globals that
// outlast a test, so `globals` is there to put back what a script assigned.
class FuncoesLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        RegistraBibliotecasScript(engine);
        // The path ends with a slash, so scripts form file names by plain joining, as in PASTA +
        // 'dados.txt'.
        engine.DefineConstant("PASTA", pasta.path() + "/");
    }

    const testsupport::FrameworkGlobals globals;  // what the scripts assign goes back
    // Every message box answers at once.
    testsupport::RecordingPresenter presenter;
    QTemporaryDir pasta;
    ScriptEngine engine;
};

// Every routine the function library offers, by group.
const char* const rotinasDaBiblioteca[] = {
    // texts
    "ASC Left Right SubStr Len Empty Lower Upper Maiusculo Minusculo Alltrim Rtrim Ltrim "
    "BuscaDireita BuscaTroca SubstituiTexto Replicate Repete StrZero d center Centra Formata "
    "ContaCaracter IncrementaString TiraEnter TiraAcento tira_espaco TiraCaracter TiraTudo "
    "TiraAspasEPontoeVirgula TiraLetra TiraCaracterFloat PreencheTexto TextosIguais TextoVazio "
    "TrocaVirgPPto TextoParaHTML EscapaHTML htmlToPlainText wrapLines Espacos EstaNaLista "
    "SeparaValorPorDelimitador SeparaTexto SeparaValorVetor SeparaValorStringTStrings "
    "QuebraTexto TiraAcentoAnsi CopyChar",
    // numbers
    "ArredondaValor ArredondaCurr ArredondaPraCima ConverteBase36 Extcem Converte "
    "ArrumaValorExtenso PMT ValorPresente TaxaMesPeriodo Percentual PercentualInverso "
    "FormataMoeda IIF RetornaMascaraCasasDecimais ArrumaValorReal ArrumaValorRealtrunc "
    "PesoEspecifico StrToFloat TryStrToFloat TryStrToInt PrecisaoDecimal "
    "ArredondaPrecisaoDecimal ValorCusto",
    // dates, hours and validators
    "VDATA VMES_ANO2 VANO VMES VMES_ANO1 VH24 VHM24 VHMS24 VNULO VESTADO VerificaUF VCGC VCPF "
    "VerificaCPF_CNPJ VPIS VerificaCFOPRetorno VerificaCST VerificaCSO VerificaSitTributaria "
    "VerificaCEP VerificaCFOP VerificaCST_IPI VerificaIE ConsisteInscricaoEstadual NomeMes "
    "DATA_EXTENSO DataAmericana dif s UtlDiaMes AjustaHoraHMS HorasParaTexto TextoParaHoras "
    "ConverteFloatTime ConverteHoraFloat ArrumaHrString ConverteDataParaHoraMinuto "
    "ConverteHoraMinutoData HoraStringParaFloat DifHoras",
    // messages and screens
    "MsgInfo MsgInfo2 MsgErro MsgConfirmacao MsgConfirmacao2 MsgConfirmacaoComTexto Mensagem "
    "FechaMensagem InputQuery RetornaFormulario PasswordCharEdit NormalizaTopMosts "
    "RestauraTopMosts activeScreenName isScreenOpen ExecutaScript AtivaPrimeiraAba "
    "AplicaSkinComponente AplicaSkinEdit EstiloEdit CriaQEPControle "
    "EsconderColunasValorOrcamento CadatraPlugin VerificaTeclaNumerica AdicionaMenu",
    // settings, codes and scrambling
    "INIGravaString INILeString RetornaStringFormatBoolean INIGravaStringBanco INILeStringBanco "
    "CodificaBase64Ansi DecodificaBase64Ansi cripto_e cripto_d DescriptografaSenhaConnection "
    "CriptografaSenhaConnection CodigoGUID CodigoUnico md5Arquivo md5Texto",
    // datasets and the database
    "LinhaAtual DuplicaRegistro copiaTabela copiaClientDataSet DescricaoMedidasME "
    "VerificaArquivoAtualizado RetornaFusoHorario TipoBancoString AjustaSelectFrist "
    "GravaLogSistema ConfiguradoSincronizacao ValidaSincronizacao SincronizaCadastro "
    "SincronizaExcluirComCodigoString SincronizaCadastroComCodigoString SincronizaExcluir "
    "CarregaEmpresas SelecionaEmpresa EmpresasAgrupadas MsgErroSincronizacao "
    "LiberaTabelaSincronismo MontaLogCNAB MontaLogLancamentoFinanceiro "
    "EnviaLancamentoFinanceiroParaExclusao CalcularProPro VerificaTipoDeCotaInspecao "
    "ExecutaCalculadoraMaterial CadastroPadrao RastreioServico EstruturaRastreioServico "
    "RastreioOrcamento RastreioServicoOrigem RastreioEstoque CopiaRastreioOrcamento "
    "CopiaRastreioServico CopiaRastreioEstoque",
    // files, processes and the machine
    "GetWindowsDir GetTempDir GetWindowsTemp PegaSysDir GetSystem32Dir GetComputerName "
    "MacAddress IsConnectedInternet DirectoryTime TamanhoArquivo Attrib Executa ExecAndWait "
    "ProcessoEmExecucao ContaProcessosEmExecucao LiberarMemoriaAplicacao CompactarArquivos "
    "CompactarArquivo DescompactarArquivo FusoHorarioEstado",
    // e-mail
    "EnviarEMail EnviaMailSistema EnviaMailTela EditorHtml IntToSSLVersion SSLVersionToInt "
    "messageIdFor",
    // rich text, pictures, colours and fiscal lists
    "rtfToPlainText LimpaFormatacaoTexto LimpaFormatacaoRichEdit ResizeImageFromFile "
    "CorPreactor CorPreactorColor RetornaEstiloBrush StrToImageFitMode CorEstilo "
    "ConfiguraEstilo ListaTipoItem ListaCST_IPI ListaCST_PIS ListaCST_COFINS "
    "ListaModalidadeICMS ListaModalidadeICMS_ST ListaCST_ICMS_SimplesNacional ListaOrigem "
    "ListaFretePorConta ConverterFretePorConta_QEPParaSped ConverterFretePorConta_QEPParaNFe "
    "ConverterFretePorConta_NFeParaQEP VerificarPermissaoAlteracaoCSTPisCofins "
    "VerificarPermissaoAlteracaoCSTICMS VerificarPermissaoAlteracaoCSTIPI NomeFormularioToStr "
    "MetodoReposicaoToInt IntToMetodoReposicao",
};

// The library's globals: those scripts write, and those they only read.
const char* const globaisGravaveis =
    "XUsuario XCodUsuario XCodEmpresa XTipoBanco xUsuarioAdministrador XSessaoSemEmpresa "
    "XOcultarBotoesUsuario XSkin XCorJanelaEstilo XCorFonteEstilo XNaoCarregarUltimaVisao "
    "XIgnoraLogZOL cTexto cValor1 cPosicao1 cPosicao2 cPosicao3 cPosicao4 cTipoMoeda "
    "xPesquisaProdutoCodigoInterno Segment GMT Suppress Xemail_UsarConfiguracaoQEPParaEnvio "
    "xemail_EMAIL xemail_remetente xemail_SMTP_SERVIDOR xemail_SMTP_PORTA xemail_SMTP_CONTA "
    "xemail_SMTP_TIPO_AUTENTICACAO xemail_SMTP_AUTENTICACAO_SSL xemail_SMTP_VersaoSSL "
    "xemail_POP_SERVIDOR xemail_POP_PORTA xemail_POP_CONTA xemail_POP_AUTENTICACAO_SSL "
    "xemail_POP_VersaoSSL xemail_assinatura_email XUltimaTabelaSincronizada XEstilo";
// Scripts can read these, but assigning to one raises an error, whatever the value.
const char* const globaisSomenteLeitura =
    "clCorFundo clCorHint clCorFonteHint clCorDigitacao MudaCor MudaCorState xVersaoQEP";
// Globals that hold objects, records or lists: a number is refused (what they take is in
// TheLibrarysObjectsAndRecordsAreAssignedAsItsCallersAssignThem).
const char* const globaisDeObjetos =
    "XConexao XTBEmpresa Forms fmmsg ZOL XTabelasSistema XImagensGrid XImagensMenuGrid "
    "XLookAndFeelLayout";

// The lists are made of adjacent literals that the compiler joins, so the blank at the end of each
// line is what keeps its last name apart from the first name of the next. Empty pieces are
// dropped, so a blank too many does no harm.
QStringList nomes(const char* lista)
{
    return QString::fromLatin1(lista).split(u' ', Qt::SkipEmptyParts);
}

// Only shows that each name is bound to a routine of the library; what the routines do is left to
// the other tests. None of them gets past the check of its arguments, so nothing is sent, run or
// written here.
TEST_F(FuncoesLibrary, EveryRoutineOfTheLibraryIsCallableFromAScript)
{
    for (const char* grupo : rotinasDaBiblioteca)
        for (const QString& nome : nomes(grupo)) {
            SCOPED_TRACE(nome.toStdString());
            // Far too many arguments reach the routine's own check, which names it: the name
            // is a routine of the library with its declared parameters, not any other value.
            try {
                // `apply` spreads the array into 40 arguments. A name that is not defined, or is
                // not a function, also raises an error, but not one with the text expected below,
                // such as 'Len: esperados'.
                executa(engine, QStringLiteral("return %1.apply(null, new Array(40));").arg(nome));
                ADD_FAILURE() << "called with 40 arguments";
            } catch (const ScriptError& e) {
                EXPECT_TRUE(e.message().contains(nome + QStringLiteral(": esperados")))
                    << e.message().toStdString();
            }
        }
}

TEST_F(FuncoesLibrary, GlobalsAreWrittenOrOnlyReadAsTheLibraryKeepsThem)
{
    // The new value depends on the type found: true becomes false, 4 becomes 5, and a text gets an
    // 'x' at its end. It has to differ from the old one, or a write that was silently ignored
    // would pass. The second half of the answer checks that the old value went back.
    for (const QString& nome : nomes(globaisGravaveis)) {
        SCOPED_TRACE(nome.toStdString());
        // Another value of the same kind, read back, then the old one put back.
        EXPECT_EQ(
            executa(engine, QStringLiteral("var antes = %1;"
                                           " var outro = typeof antes === 'boolean' ? !antes"
                                           " : typeof antes === 'number' ? antes + 1"
                                           " : String(antes) + 'x';"
                                           " %1 = outro; var lido = %1; %1 = antes;"
                                           " return [lido === outro, %1 === antes].join('|');")
                                .arg(nome))
                .toString(),
            "true|true");
    }
    // Both lists refuse the number 1, for different reasons: the first holds names that cannot be
    // written at all, the second names that can be written but not with a number.
    for (const QString& nome : nomes(globaisSomenteLeitura) + nomes(globaisDeObjetos)) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_THROW(executa(engine, QStringLiteral("%1 = 1;").arg(nome)), ScriptError);
    }
    // DadosAgenda is a record, and a script assigns its fields one at a time, straight into the
    // C++ global.
    executa(engine,
            "XCorJanelaEstilo = 0xABCDEF; DadosAgenda.Assunto = 'Reunião'; "
            "DadosAgenda.CodEmpresa = 3; DadosAgenda.Lembrete = true;");
    EXPECT_EQ(XCorJanelaEstilo, 0xABCDEF);
    EXPECT_EQ(DadosAgenda.Assunto, QStringLiteral("Reunião"));
    EXPECT_EQ(DadosAgenda.CodEmpresa, 3);
    EXPECT_TRUE(DadosAgenda.Lembrete);
    // The code comes back as a number, and joining it to the text gives 'Reunião3'.
    EXPECT_EQ(executa(engine, "return DadosAgenda.Assunto + DadosAgenda.CodEmpresa;").toString(),
              QStringLiteral("Reunião3"));
}

// Every global the library keeps that its callers assign: a script assigns it too, with
// what the global holds, and the library lets go of an object a script gave it when that
// object is destroyed.
TEST_F(FuncoesLibrary, TheLibrarysObjectsAndRecordsAreAssignedAsItsCallersAssignThem)
{
    // The script creates its components on this screen by the name FMTeste, and `delete_` finds
    // them through it again.
    QWidget tela;
    tela.setObjectName("FMTeste");
    engine.AddComponent(&tela);
    // Starts from a dictionary with a single table, so that a later row can tell the old entry
    // from what the script assigned.
    XTabelasSistema = {
        TSTabela{.NomeTabela = "TCLIENTE", .Campos = {TSatrib{.Campo = "NOME", .Tamanho = 60}}}};
    // Lookups in the dictionary go through an index, which is brought in step here. TCLIENTE is
    // thus a known table before the script renames it, which gives meaning to the -1 expected for
    // it later.
    ReindexaDicionario();
    const QString ini = pasta.filePath("config.ini");
    const QString imagem = pasta.filePath("seta.png");
    // A small picture on disk for the row that fills an image list from a file.
    QImage(8, 8, QImage::Format_ARGB32).save(imagem);
    // The rows are one sequence and not independent cases: 'Conexao2' is created in the first and
    // destroyed in the second, and ZOL is opened in one row and cleared in the next. They cannot
    // be reordered or run alone.
    struct Caso {
        const char* atribuicao;
        std::function<QString()> observado;
        const char* esperado;
    } casos[] = {
        {"CriarComponente(FMTeste, 'TConnection', 'Conexao2', ''); "
         "XConexao = FMTeste.FindComponent('Conexao2')",
         [] { return XConexao ? XConexao->objectName() : "nil"; }, "Conexao2"},
        {"delete_('Conexao2')", [] { return XConexao ? XConexao->objectName() : "nil"; }, "nil"},
        {"CriarComponente(FMTeste, 'TTB', 'TBEmpresa2', ''); "
         "XTBEmpresa = FMTeste.FindComponent('TBEmpresa2')",
         [] { return XTBEmpresa ? XTBEmpresa->TableName() + "ok" : "nil"; }, "ok"},
        {"XTBEmpresa = null", [] { return XTBEmpresa ? "tabela" : "nil"; }, "nil"},
        {"XEstilo = 'Escuro'", [] { return XEstilo; }, "Escuro"},
        {"Forms = [FMTeste]",
         [&] { return QString::number(Forms.size()) + (Forms.front() == &tela ? "FMTeste" : ""); },
         "1FMTeste"},
        {"ZOL = TIniFile_Create(PASTA + 'config.ini'); ZOL.WriteString('S', 'K', 'v')",
         [&] {
             // The value is read by a second IniFile on the same path, not through ZOL, so it must
             // have left the object that wrote it.
             return (ZOL ? ZOL->FileName() == ini : false)
                        ? platform::IniFile(ini).ReadString("S", "K", "")
                        : "sem ZOL";
         },
         "v"},
        {"ZOL = null", [] { return ZOL ? "ZOL" : "nil"; }, "nil"},
        {"Mensagem('Gravando'); fmmsg = null", [&] { return fmmsg ? "aberta" : "fechada"; },
         "fechada"},
        {"var t = XTabelasSistema; t[0].NomeTabela = 'TFORNECEDOR'; t[0].Campos[0].Tamanho = 80;"
         "t.push({ NomeTabela: 'TNOVA', Campos: [{ Campo: 'CODIGO', Chave: true }] });"
         "XTabelasSistema = t",
         [] {
             // PosCampoDicionario returns the field's position and puts the table's position in
             // `t`; either is below zero when nothing is found. The script edits a copy of the
             // list and assigns it back, and that assignment has to rebuild the index as well: the
             // new TNOVA.CODIGO is found, while TCLIENTE, now renamed to TFORNECEDOR, gives -1.
             int t = -1;
             const int c = PosCampoDicionario(u"TNOVA", u"CODIGO", t);
             return QStringLiteral("%1|%2|%3|%4")
                 .arg(XTabelasSistema[0].NomeTabela)
                 .arg(XTabelasSistema[0].Campos[0].Tamanho)
                 .arg(c >= 0 && XTabelasSistema[size_t(t)].Campos[size_t(c)].Chave ? "chave" : "-")
                 .arg(PosTabelaDicionario(u"TCLIENTE"));
         },
         "TFORNECEDOR|80|chave|-1"},
        {"var l = TImageList_Create(FMTeste); l.objectName = 'Setas'; l.AddFile(PASTA + "
         "'seta.png'); var g = XImagensGrid; g.Imagens = l; g.IndicePesquisa = 0; "
         "XImagensGrid = g; XImagensMenuGrid = XImagensGrid.Imagens",
         [] {
             // A count of -1 means that there is no list at all, as distinct from an empty one.
             // The last part compares pointers: both globals must hold the very same list, which
             // the next row relies on when it destroys the list once and expects both to be empty.
             return QStringLiteral("%1|%2|%3")
                 .arg(XImagensGrid.Imagens ? XImagensGrid.Imagens->Count() : -1)
                 .arg(XImagensGrid.IndicePesquisa)
                 .arg(XImagensMenuGrid == XImagensGrid.Imagens ? "a mesma" : "outra");
         },
         "1|0|a mesma"},
        {"delete_('Setas')",
         [] { return XImagensGrid.Imagens || XImagensMenuGrid ? "alguma" : "nenhuma"; }, "nenhuma"},
        {"XLookAndFeelLayout = [{ NativeStyle: false, SkinName: 'Azul' }, { SkinName: 'Verde' }]",
         [] {
             // Both names and the flag go into one text: 'Azul', 'Verde', and '-' because
             // NativeStyle was given as false.
             return XLookAndFeelLayout
                        ? XLookAndFeelLayout->at(0).SkinName + XLookAndFeelLayout->at(1).SkinName +
                              (XLookAndFeelLayout->at(0).NativeStyle ? "+" : "-")
                        : "nil";
         },
         "AzulVerde-"},
    };
    // A component freed, as the screen that owns it does when it closes.
    engine.DefineMethod("delete_", "pNome: string", false, [&](const QVariantList& a) {
        // Deleting the component directly, without telling the library, is the point: its globals
        // have to notice by themselves. The underscore is needed because `delete` is a reserved
        // word in JavaScript.
        delete ComponenteDoDono(&tela, a[0].toString());
        return QVariant();
    });
    // The method `delete_` is defined by now; the rows that call it would fail if this loop came
    // first.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.atribuicao);
        executa(engine, QString::fromUtf8(caso.atribuicao));
        EXPECT_EQ(caso.observado(), QString::fromUtf8(caso.esperado));
    }
    // Each refuses what it cannot hold, naming itself, and keeps what it held.
    executa(engine,
            "CriarComponente(FMTeste, 'TConnection', 'Conexao3', '');"
            "XConexao = FMTeste.FindComponent('Conexao3');"
            "CriarComponente(FMTeste, 'TTB', 'TBEmpresa3', '');"
            "XTBEmpresa = FMTeste.FindComponent('TBEmpresa3');"
            "ZOL = TIniFile_Create(PASTA + 'config.ini'); Mensagem('Gravando');"
            "var l = TImageList_Create(FMTeste); XImagensMenuGrid = l;"
            "var g = XImagensGrid; g.Imagens = l; g.IndicePesquisa = 2; XImagensGrid = g;");
    // Puts the state of the globals into one text, so that a single comparison after each refusal
    // shows whether anything moved, including globals the script did not name.
    const auto mantidos = [] {
        return QStringList{XConexao ? XConexao->objectName() : "nil",
                           XTBEmpresa ? "tabela" : "nil",
                           QString::number(Forms.size()),
                           fmmsg ? "espera" : "nil",
                           ZOL ? ZOL->FileName() : "nil",
                           XImagensMenuGrid ? "menu" : "nil",
                           XImagensGrid.Imagens ? "grade" : "nil",
                           QString::number(XImagensGrid.IndicePesquisa),
                           QString::number(XTabelasSistema.size())}
            .join('|');
    };
    const QString antes = mantidos();
    // Every global must hold something at this point, since a refusal that wrongly emptied one
    // already empty would not be noticed. The 1 is the screen in Forms; the last 2 counts
    // TFORNECEDOR and TNOVA, left by the rows above.
    ASSERT_EQ(antes, "Conexao3|tabela|1|espera|" + ini + "|menu|grade|2|2");
    // Two of these are wrong only in part. [FMTeste, 1] begins with a valid screen, and the
    // XImagensGrid record has a valid index of 5 beside the wrong Imagens. Neither may be taken
    // halfway: the value has to be checked whole before anything is stored, so the index stays 2.
    for (const char* recusada :
         {"XConexao = FMTeste", "XTBEmpresa = FMTeste", "Forms = [1]", "Forms = [FMTeste, 1]",
          "fmmsg = FMTeste", "ZOL = FMTeste", "XImagensMenuGrid = FMTeste",
          "XImagensGrid = { Imagens: FMTeste, IndicePesquisa: 5 }", "XTabelasSistema = [1]"}) {
        SCOPED_TRACE(recusada);
        EXPECT_THROW(executa(engine, QString::fromLatin1(recusada)), ScriptError);
        EXPECT_EQ(mantidos(), antes);
    }
    // The wait window opened by Mensagem is held by a global, so it is closed here and not left to
    // the next test.
    FechaMensagem();
}

// Follows one window through its life: absent, shown, hidden by a script, and closed while a
// script still holds on to it.
TEST_F(FuncoesLibrary, TheWaitWindowAppearsWithTheFirstMensagemAndGoesWithFechaMensagem)
{
    FechaMensagem();  // whatever an earlier test left
    WidgetMessagePresenter janelas;
    // Real windows are needed here, so this presenter takes the place of the recording one. It is
    // declared before the installation that points to it, and locals are destroyed in reverse
    // order, so the hook lets go of it while it still exists.
    const auto instaladas = messagePresenterHook().install(&janelas);
    EXPECT_TRUE(executa(engine, "return fmmsg === null;").toBool());
    // The window's parts are reached as its members: the text in msg, and in Gauge1 the bar, whose
    // maximum is the 4 passed as the last argument.
    EXPECT_EQ(executa(engine,
                      "Mensagem('Gravando...', 1, 4);"
                      "return [fmmsg.objectName, fmmsg.msg.text, fmmsg.Gauge1.maximum,"
                      " fmmsg.Visible].join('|');")
                  .toString(),
              "FMsg|Gravando...|4|true");
    executa(engine, "fmmsg.Visible = false;");
    // Hiding is not closing: the library still holds the window, and only FechaMensagem lets it
    // go. The assertion also guards the dereference below.
    ASSERT_TRUE(fmmsg);
    EXPECT_FALSE(fmmsg->isVisible());
    // A script that kept the window past FechaMensagem gets errors, not a freed window.
    EXPECT_EQ(executa(engine,
                      "var guardada = fmmsg; FechaMensagem(); var erros = [fmmsg === null];"
                      "try { guardada.Visible = true; } catch (e) { erros.push(e.message); }"
                      "try { guardada.FindComponent('msg'); } catch (e) { erros.push(e.message); }"
                      "try { guardada.msg; } catch (e) { erros.push(e.message); }"
                      "return erros.join('|');")
                  .toString(),
              "true|Visible: objeto inexistente|FindComponent: objeto inexistente|msg: objeto "
              "inexistente");
    // The global in C++ is empty too, not just what the script sees under that name.
    EXPECT_FALSE(fmmsg);
}

// The script's ZOL is looked up at each use: it is null, then the file that C++ code assigned,
// then null again, with no new registration in between.
TEST_F(FuncoesLibrary, TheSettingsFileIsTheOneTheLibraryHolds)
{
    EXPECT_TRUE(executa(engine, "return ZOL === null;").toBool());
    platform::IniFile arquivo(pasta.filePath("ZOL.ini"));
    ZOL = &arquivo;
    executa(engine, "ZOL.WriteString('MENU', 'Tema', 'Escuro'); ZOL.WriteInteger('MENU', 'N', 3);");
    // Read through the test's own object, which is the one the script wrote to, so the script
    // worked on that object and not on another opened for the same path.
    EXPECT_EQ(arquivo.ReadString("MENU", "Tema", ""), "Escuro");
    // ReadSection gives the keys in the order they were written, and the number written as 3 reads
    // back as 3. A key that was never written is reported as absent.
    EXPECT_EQ(
        executa(engine,
                "return [ZOL.ReadString('MENU', 'Tema', '-'), ZOL.ReadInteger('MENU', 'N', 0),"
                " ZOL.ReadSection('MENU').join(','), ZOL.ValueExists('MENU', 'X'),"
                " ZOL.FileName === PASTA + 'ZOL.ini'].join('|');")
            .toString(),
        "Escuro|3|Tema,N|false|true");
    // The file object is a local of this test, so the global has to be emptied before it goes out
    // of scope.
    ZOL = nullptr;
    EXPECT_TRUE(executa(engine, "return ZOL === null;").toBool());
}

TEST_F(FuncoesLibrary, SettingsRowsAsObjectsKeysAndNumbers)
{
    // A plain script object stands in for a settings record, with its keys in upper or lower case.
    // With one decimal, 2.36 rounds to 2.4. A text that is not a number gives undefined, which a
    // script can tell from a real 0. VerificaTeclaNumerica lets '5' through and turns 'a' into the
    // character with code 0.
    EXPECT_EQ(executa(engine,
                      "return [PrecisaoDecimal({ PRECISAO_DECI_QTDE: 3 }, 0),"
                      " PrecisaoDecimal({ precisao_deci_valo: 2 }, 2),"
                      " ArredondaPrecisaoDecimal({ precisao_deci_perc: 1 }, 1, 2.36),"
                      " TryStrToInt('12'), TryStrToInt('x') === undefined,"
                      " VerificaTeclaNumerica('5'), VerificaTeclaNumerica('a').charCodeAt(0)]"
                      ".join('|');")
                  .toString(),
              "3|4|2.4|12|true|5|0");
    // No settings row at all counts the same as a row without fields, so both fall back to the
    // same number of decimals.
    EXPECT_TRUE(
        executa(engine, "return PrecisaoDecimal(null, 0) === PrecisaoDecimal({}, 0);").toBool());
    // A settings row of the wrong kind is refused, naming the routine and its parameter.
    const struct {
        // The calls go wrong only in their first argument, each with a value of a different type:
        // a text, a number, an array and a flag. Null is not among them, because it is accepted.
        const char* chamada;
        const char* nome;
    } errados[] = {
        {"PrecisaoDecimal('x', 0)", "PrecisaoDecimal: o parâmetro pConfiguracao"},
        {"PrecisaoDecimal(42, 0)", "PrecisaoDecimal: o parâmetro pConfiguracao"},
        {"ArredondaPrecisaoDecimal([1], 1, 2.5)",
         "ArredondaPrecisaoDecimal: o parâmetro pConfiguracao"},
        {"ValorCusto(true, 1, 2, 3, 4, 5, 6, 7)", "ValorCusto: o parâmetro pConfiguracaoEmpresa"},
    };
    for (const auto& caso : errados) {
        SCOPED_TRACE(caso.chamada);
        try {
            executa(engine, QStringLiteral("return %1;").arg(QLatin1String(caso.chamada)));
            ADD_FAILURE() << "a settings row of the wrong kind was taken";
        } catch (const ScriptError& e) {
            // The message must begin with the routine and its parameter, not merely contain them,
            // which is stricter than the checks on other errors in these tests.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(caso.nome)))
                << e.message().toStdString();
        }
    }
}

TEST_F(FuncoesLibrary, FormsHoldsTheListedScreensThatStillExist)
{
    QWidget viva;
    viva.setObjectName("FMViva");
    auto* fechada = new QWidget;
    // The screen that is about to be freed comes first. Forms[0] can therefore be FMViva only if
    // the list a script gets closes the gap; a null left in its place would show up here.
    Forms = {fechada, &viva};
    delete fechada;  // the application forgot to take it out of the list
    EXPECT_EQ(executa(engine, "return Forms.length + ':' + Forms[0].objectName;").toString(),
              "1:FMViva");
}

// These routines take widgets and actions of the application, which are handed to the engine under
// names chosen for the script.
TEST_F(FuncoesLibrary, ScreensControlsAndMenus)
{
    QWidget tela;
    auto* paginas = new QTabWidget(&tela);
    paginas->addTab(new QWidget, "Um");
    paginas->addTab(new QWidget, "Dois");
    // The second tab is selected first. A new tab widget starts on tab 0, so without this the
    // check below would pass even if the routine did nothing.
    paginas->setCurrentIndex(1);
    QMenu menu;
    auto* item = new QAction("Imprimir", &menu);
    engine.AddObject("Tela", &tela);
    engine.AddObject("Menu", &menu);
    engine.AddObject("Imprimir", item);
    executa(engine, "AtivaPrimeiraAba(Tela); AdicionaMenu(Menu, Imprimir);");
    EXPECT_EQ(paginas->currentIndex(), 0);
    // Being created with the menu as parent does not put an action in the menu; it is listed only
    // once it has been added, which is what the routine has to do.
    EXPECT_EQ(menu.actions(), QList<QAction*>{item});
    // An object of another kind is refused naming what the routine expected.
    try {
        // A QAction is a valid object of the wrong class, so the refusal has to come from a check
        // of the type and not from a missing argument.
        executa(engine, "AdicionaMenu(Imprimir, Imprimir);");
        ADD_FAILURE() << "a menu item taken for a menu";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("não é um menu")) << e.message().toStdString();
    }
}

TEST_F(FuncoesLibrary, PicturesResizedIntoTheScriptsOwnObject)
{
    // At 400 by 200 in a box of 100 by 100, the scale is the smaller of 100/400 and 100/200, that
    // is 0.25. The picture becomes 100 by 50 and leaves the lower 50 rows uncovered.
    QImage imagem(400, 200, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(pasta.filePath("foto.bmp")));
    // With the last argument true the result has the full size asked for, not the 100 by 50 of the
    // scaled picture. The object belongs to the script, which can set its quality before saving.
    EXPECT_EQ(executa(engine,
                      "var j = ResizeImageFromFile(PASTA + 'foto.bmp', 100, 100, true);"
                      "j.CompressionQuality = 90;"
                      "return [j.Width, j.Height, j.CompressionQuality,"
                      " j.SaveToFile(PASTA + 'mini.jpg')].join('|');")
                  .toString(),
              "100|100|90|true");
    const QImage mini(pasta.filePath("mini.jpg"));
    // Reading a pixel outside the picture is not valid, so a wrong size stops the test before the
    // pixels are looked at.
    ASSERT_EQ(mini.size(), QSize(100, 100));
    // Drawn proportionally into the top half; the rest stays white.
    EXPECT_GT(qRed(mini.pixel(50, 25)), 200);
    // JPEG loses detail, so the colours are checked against limits and not exact values. Green is
    // the channel that tells the two areas apart: near 0 in the red picture and near 255 in the
    // white below it.
    EXPECT_LT(qGreen(mini.pixel(50, 25)), 60);
    EXPECT_GT(qGreen(mini.pixel(50, 75)), 200);

    EXPECT_TRUE(
        executa(engine, "return ResizeImageFromFile(PASTA + 'falta.bmp', 10, 10, false) === null;")
            .toBool());
    // A file that cannot be read gives the script null and tells the user in one message box,
    // which names the file.
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("falta.bmp"));
}

TEST_F(FuncoesLibrary, TheMailEditorGivesTheEditedTextsBack)
{
    // Not shown, the mail counts as confirmed: the texts come back as they were given.
    const QVariantMap mail =
        executa(engine,
                "return EnviaMailTela('cliente@exemplo.com', 'Pedido', 'Segue o pedido', false, "
                "[], '<html>Att.</html>');")
            .toMap();
    // The result is an object with the fields Para, Assunto, Corpo and Anexos. The body is only
    // searched for the text, since the signature and HTML markup may surround it.
    EXPECT_EQ(mail.value("Para").toString(), "cliente@exemplo.com");
    EXPECT_EQ(mail.value("Assunto").toString(), "Pedido");
    EXPECT_TRUE(mail.value("Corpo").toString().contains("Segue o pedido"));
    EXPECT_TRUE(mail.value("Anexos").toStringList().isEmpty());
    // Without an editor window nobody confirms an edit.
    EXPECT_TRUE(executa(engine, "return EditorHtml('<p>texto</p>') == null;").toBool());
}

TEST_F(FuncoesLibrary, SettingsFilesAndZipArchives)
{
    // The folder and the file name are separate arguments here. The third argument of INILeString
    // is the answer for a key that is missing, so 'FALTA' gives 'nenhuma'.
    EXPECT_EQ(executa(engine,
                      "INIGravaString('GERAL', 'COR', 'azul', PASTA, 'teste.ini');"
                      "return INILeString('GERAL', 'COR', 'nenhuma', PASTA, 'teste.ini') + "
                      "'|' + INILeString('GERAL', 'FALTA', 'nenhuma', PASTA, 'teste.ini');")
                  .toString(),
              "azul|nenhuma");
    // Lists the keys of a section. 'COR' stands alone, so asking for 'FALTA' above did not add it
    // to the file.
    EXPECT_EQ(executa(engine, "return RetornaStringFormatBoolean('GERAL', PASTA + 'teste.ini');")
                  .toStringList(),
              QStringList{"COR"});

    QFile arquivo(pasta.filePath("dados.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("Vardeck");
    // Closed so that the content is in the file before the script measures it.
    arquivo.close();
    // The file holds seven letters, hence the size of 7. The two hash routines differ in letter
    // case, and the file's hash is raised to upper case before the comparison. GetTempDir ends
    // with a slash, so a file name can be joined to it directly.
    EXPECT_EQ(executa(engine,
                      "return [TamanhoArquivo(PASTA + 'dados.txt'),"
                      " md5Arquivo(PASTA + 'dados.txt').toUpperCase() === md5Texto('Vardeck'),"
                      " GetTempDir().slice(-1)].join('|');")
                  .toString(),
              "7|true|/");

    // The && makes the script unpack only if packing succeeded. The folder 'saida' does not exist
    // beforehand, so unpacking has to create it.
    EXPECT_TRUE(executa(engine,
                        "return CompactarArquivo(PASTA + 'dados.txt', PASTA + 'a.zip') &&"
                        " DescompactarArquivo(PASTA + 'a.zip', PASTA + 'saida');")
                    .toBool());
    QFile extraido(pasta.filePath("saida/dados.txt"));
    // Opening the file also shows that it was stored under its bare name; with the original
    // folders in the archive it would lie deeper inside 'saida'.
    ASSERT_TRUE(extraido.open(QIODevice::ReadOnly));
    EXPECT_EQ(extraido.readAll(), "Vardeck");
}

// Executa waits for the program and returns its exit code. The first command names /bin/sh
// explicitly, and the quotes keep 'exit 3' together as one argument, so the 3 comes from that
// program.
TEST_F(FuncoesLibrary, ProcessesRunWithoutAShell)
{
    // The command line's words reach the program as they are: nothing runs a second command.
    EXPECT_EQ(executa(engine, "return Executa('/bin/sh -c \"exit 3\"');").toInt(), 3);
    // Split into words, this starts /bin/echo with 'um;', '/bin/touch' and the path as its
    // arguments. A shell would have taken the semicolon as the end of one command and run the
    // second.
    const QString linha = QStringLiteral("return Executa('/bin/echo um; /bin/touch %1/dois');");
    EXPECT_EQ(executa(engine, linha.arg(pasta.path())).toInt(), 0);
    // The exit code of 0 would be the same with a shell, so only the absence of the file tells the
    // two apart.
    EXPECT_FALSE(QFile::exists(pasta.filePath("dois")));
    EXPECT_EQ(executa(engine, "return ProcessoEmExecucao('nenhum-programa-assim');").toBool(),
              false);
}

TEST_F(FuncoesLibrary, CodesTimeZoneFiscalListsAndNumbers)
{
    // Encoding and scrambling are checked by going there and back. ArrumaValorRealtrunc cuts 2.379
    // to 2.37 where rounding would give 2.38, and StrToFloat takes the comma as the decimal mark.
    // The blanks around ' SP ' are ignored. The length of ListaOrigem is compared with the C++
    // list, so a longer list does not break the test.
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
    // 'um dois' is exactly 7 characters and fits the width, so the text breaks once, before
    // 'tres', and gives two pieces.
    EXPECT_EQ(executa(engine, "return QuebraTexto('um dois tres', 7, ' ');").toStringList().size(),
              2);
}

TEST_F(FuncoesLibrary, PasswordsOfTheMailSettingsAreWrittenNeverReadInClear)
{
    // The script that has just written the password gets the mask as well: reading never depends
    // on who wrote it.
    EXPECT_EQ(executa(engine, "xemail_SMTP_SENHA = 'abc123'; return xemail_SMTP_SENHA;").toString(),
              "****");
    // The mask is only what scripts see. The stored value is intact for the C++ code that has to
    // log in with it.
    EXPECT_EQ(xemail_SMTP_SENHA.reveal(), "abc123");
    EXPECT_TRUE(executa(engine, "return XConexao === null || XConexao === undefined;").toBool());
}

}  // namespace
