// The function library's routines that reach the machine, the database and the screens:
// settings, datasets, files, processes, e-mail, zip, codes, time zone, screens and fiscal
// lists. Scripts are the application's own code, deployed with its screens: they get these
// as C++ callers do, with the same safe forms (no shell, names checked, secrets masked).

#include <QApplication>
#include <QLineEdit>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/SystemTrace.h"
#include "framework/data/routines/CompanySync.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/routines/DatabaseRoutines.h"
#include "framework/data/routines/FinancialEntries.h"
#include "framework/data/routines/RecordCopy.h"
#include "framework/data/routines/ServiceTrace.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Base64.h"
#include "framework/library/Dates.h"
#include "framework/library/DisplayValues.h"
#include "framework/library/Email.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/HtmlText.h"
#include "framework/library/HtmlToText.h"
#include "framework/library/IniSettings.h"
#include "framework/library/MachineFacts.h"
#include "framework/library/Messages.h"
#include "framework/library/Numbers.h"
#include "framework/library/OpenScreens.h"
#include "framework/library/Processes.h"
#include "framework/library/RichText.h"
#include "framework/library/Scrambling.h"
#include "framework/library/StateRegistration.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"
#include "framework/library/TimeZone.h"
#include "framework/library/Zip.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "framework/ui/script/ScriptRoutines.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/script/WatchedSettings.h"
#include "platform/dataset/ClientDataSet.h"

namespace zol {
namespace {

using Args = QVariantList;

// What scripts hand over for the routines' objects, refused clearly when it is not one.
template <class C = TConnection>
C* conexao(const QVariant& valor)
{
    // A number or a text holds no object either, so value() gives null for it as for nil, and both
    // end on XConexao. That global is read when the script calls, so the routine gets the
    // connection current at that moment, which may itself be null.
    QObject* objeto = valor.value<QObject*>();
    if (!objeto)
        return XConexao;  // nil: the library's connection
    // The cast checks the object's real class against C. GravaLogSistema asks for TQEPConnection,
    // so a plain TConnection that serves the other routines is refused there. The message can name
    // the object only by its objectName, which is empty if the screen never set one.
    auto* c = qobject_cast<C*>(objeto);
    if (!c)
        throw Exception(QStringLiteral("O objeto %1 não é uma conexão").arg(objeto->objectName()));
    return c;
}

// Gives the routines a reference to the dataset behind the script's object; nothing is copied
// here, so a routine that moves or edits it works on the same dataset the script holds. Where nil
// is a valid choice, the caller must test for it first, as MontaLogLancamentoFinanceiro does.
platform::DataSet& dados(const QVariant& valor)
{
    return *DataSetDoObjeto(valor.value<QObject*>());
}

// The counterpart of dados() for routines that need a TTB. Unlike conexao(), nil has no fallback:
// the table in XTBEmpresa is never taken in its place, because these routines act on the table
// they are given.
TTB& tabela(const QVariant& valor)
{
    TTB* tb = TabelaDoObjeto(valor.value<QObject*>());
    // The check comes before the dereference, so a script that passes nil gets an exception it can
    // read instead of a crash inside the routine.
    if (!tb)
        throw Exception(QStringLiteral("O objeto nil não é uma tabela"));
    return *tb;
}

// A settings row as scripts hand it over: a dataset (its current record) or an object of
// field values ({ PRECISAO_DECI_QTDE: 3, ... }); nil is a row without values. Anything
// else is refused, naming the routine and its parameter.
template <class F>
auto comConfiguracao(const char* rotina, const char* parametro, const QVariant& valor, F&& acao)
{
    // The object test comes first, so a dataset goes on as platform::DataSet& and all else falls
    // through to the map test. acao is called with two different types, so callers pass a lambda
    // taking const auto&, and the routine inside needs a form for each. Both calls must return the
    // same type, as auto deduces only one.
    if (valor.value<QObject*>())
        return acao(dados(valor));
    // toMap() of an invalid value is an empty map, which is how nil becomes a row without values.
    // { PRECISAO_DECI_QTDE: 3 } arrives as a map with one entry.
    if (!valor.isValid() || valor.typeId() == QMetaType::QVariantMap)
        return acao(valor.toMap());
    // A script calling PrecisaoDecimal(3, 1) gets here, since 3 is neither object nor map, and
    // reads "PrecisaoDecimal: o parâmetro pConfiguracao espera...". The names are passed in by
    // hand, so they must be kept equal to the ones in the registration.
    throw Exception(QStringLiteral("%1: o parâmetro %2 espera um conjunto de dados ou um objeto "
                                   "com os valores dos campos")
                        .arg(QLatin1String(rotina), QLatin1String(parametro)));
}

// The extra condition of the company synchronisation as a script gives it: a condition's
// text, written by the script as the program writes it; an object { CAMPO: valor, ... }, its
// values bound; or nil, none. Anything else is refused rather than ignored: ignored, it would
// widen the rows the routine touches.
CondicaoExtra condicaoExtra(const QVariant& valor)
{
    // The default-constructed CondicaoExtra stands for no extra condition. It is the result for a
    // parameter left out as well as for an explicit nil.
    if (!valor.isValid() || valor.isNull())
        return {};
    // The text goes on whole: no value is taken out of it or bound. A script with values to
    // compare gets them bound by passing the object form instead.
    if (valor.typeId() == QMetaType::QString)
        return CondicaoExtra(valor.toString());
    // A list, a number or a boolean stops here, before any row is touched.
    if (valor.typeId() != QMetaType::QVariantMap)
        throw Exception(
            QStringLiteral("A condição deve ser um texto ou um objeto { CAMPO: valor }"));
    // QVariantMap keeps its keys sorted, so the pairs follow the field names and not the order in
    // which the script wrote them: { STATUS: 1, CODIGO: 5 } gives CODIGO first, then STATUS. Each
    // value stays a QVariant, so a number is not turned into text on the way.
    CamposValores pares;
    const QVariantMap mapa = valor.toMap();
    for (auto i = mapa.cbegin(); i != mapa.cend(); ++i)
        pares.append({i.key(), i.value()});
    return CondicaoExtra(pares);
}

// Turns the library's standard result into an object with fields a script can read. The key texts
// are what scripts write after the dot, so renaming one breaks them without any error at compile
// time. ValorCusto, the tracking routines and EnviaMailSistema all answer through it.
QVariantMap retorno(const TRetornoPadrao& r)
{
    return {{QStringLiteral("Result"), r.Result},
            {QStringLiteral("msg_retorno"), r.msg_retorno},
            {QStringLiteral("cod_erro"), r.cod_erro},
            {QStringLiteral("Result_string"), r.Result_string},
            {QStringLiteral("Result_double"), r.Result_double},
            {QStringLiteral("Result_integer"), r.Result_integer}};
}

// Shows the three ways of registering used from here on. DefineProcedimento takes a lambda without
// a result, DefineFuncao one that returns a QVariant or something that converts to it, and
// DefineRotina the address of a C++ function, with no conversion written by hand. The lambdas run
// later, when a script calls, so what they throw reaches that call and not the registration.
void defineConfiguracoes(ScriptEngine& e)
{
    // The parameter text and the indexes in the body describe the same list and must change
    // together: pSessao is a[0] and pArquivo is a[4]. The body reads a[3] and a[4] without looking
    // at the size of the list, so it counts on the declared defaults to fill them when a script
    // leaves them out.
    DefineProcedimento(e, "INIGravaString",
                       "pSessao: string; pChave: string; pValor: string; pPasta: string = ''; "
                       "pArquivo: string = ''",
                       [](const Args& a) {
                           INIGravaString(a[0].toString(), a[1].toString(), a[2].toString(),
                                          a[3].toString(), a[4].toString());
                       });
    DefineFuncao(e, "INILeString",
                 "pSessao: string; pChave: string; pPadrao: string = ''; pPasta: string = ''; "
                 "pArquivo: string = ''",
                 [](const Args& a) {
                     return INILeString(a[0].toString(), a[1].toString(), a[2].toString(),
                                        a[3].toString(), a[4].toString());
                 });
    DefineRotina(e, "RetornaStringFormatBoolean", "pSessao: string; pCaminhoIni: string",
                 &RetornaStringFormatBoolean);
    // With pConexao left out, conexao() turns the nil default into XConexao at the time of the
    // call. A script that assigns XConexao therefore also changes where later calls without a
    // connection write.
    DefineProcedimento(
        e, "INIGravaStringBanco",
        "pSessao: string; pChave: string; pValor: string; pConexao: TConnection = nil",
        [](const Args& a) {
            INIGravaStringBanco(a[0].toString(), a[1].toString(), a[2].toString(), conexao(a[3]));
        });
    DefineFuncao(
        e, "INILeStringBanco",
        "pSessao: string; pChave: string; pPadrao: string = ''; pConexao: TConnection = nil",
        [](const Args& a) {
            return INILeStringBanco(a[0].toString(), a[1].toString(), a[2].toString(),
                                    conexao(a[3]));
        });
}

// Most entries follow one pattern: conexao(), dados(), tabela() and condicaoExtra() turn script
// values into C++ arguments and throw on a wrong kind, so the routine starts only once all its
// arguments have been converted. If two arguments are wrong, C++ does not fix which one is
// reported.
void defineDados(ScriptEngine& e)
{
    DefineFuncao(e, "LinhaAtual", "pDataSet: TDataSet",
                 [](const Args& a) { return QVariant(LinhaAtual(dados(a[0]))); });
    // The lambda given to comConfiguracao takes const auto&, so one body serves both the dataset
    // and the map. It captures by reference, which is fine because it is called before
    // comConfiguracao returns and never kept.
    DefineFuncao(e, "PrecisaoDecimal", "pConfiguracao: variant; pTipo: integer", [](const Args& a) {
        return QVariant(
            comConfiguracao("PrecisaoDecimal", "pConfiguracao", a[0],
                            [&](const auto& c) { return PrecisaoDecimal(c, a[1].toInt()); }));
    });
    DefineFuncao(e, "ArredondaPrecisaoDecimal",
                 "pConfiguracao: variant; pTipo: integer; pValor: double", [](const Args& a) {
                     return QVariant(comConfiguracao(
                         "ArredondaPrecisaoDecimal", "pConfiguracao", a[0], [&](const auto& c) {
                             return ArredondaPrecisaoDecimal(c, a[1].toInt(), a[2].toDouble());
                         }));
                 });
    // The names before the single ": double" share that type, so the text declares seven amounts,
    // read as a[1] to a[7]. The routine's result passes through comConfiguracao unchanged, and
    // retorno() makes it an object only at the end.
    DefineFuncao(e, "ValorCusto",
                 "pConfiguracaoEmpresa: variant; pValorComICMS, pValorICMS, pValorIPI, "
                 "pOutrasDespesas, pValorPIS, pValorCOFINS, pDesconto: double",
                 [](const Args& a) {
                     return QVariant(retorno(comConfiguracao(
                         "ValorCusto", "pConfiguracaoEmpresa", a[0], [&](const auto& c) {
                             return ValorCusto(c, a[1].toDouble(), a[2].toDouble(), a[3].toDouble(),
                                               a[4].toDouble(), a[5].toDouble(), a[6].toDouble(),
                                               a[7].toDouble());
                         })));
                 });
    // This routine names TQEPConnection explicitly, so an object of another connection class is
    // refused. Nil still gives XConexao, as for the others.
    DefineProcedimento(
        e, "GravaLogSistema", "pConexao: TConnection; pTexto: string",
        [](const Args& a) { GravaLogSistema(conexao<TQEPConnection>(a[0]), a[1].toString()); });
    // toStringList() accepts more than a list: a single text becomes a list of one, and nil an
    // empty list. A script can thus pass 'CODIGO' for one ignored field and nil for none.
    DefineProcedimento(e, "DuplicaRegistro", "pDataSet: TDataSet; pCamposIgnorados: variant",
                       [](const Args& a) { DuplicaRegistro(dados(a[0]), a[1].toStringList()); });
    // The two ends differ in kind: the source may be any dataset that dados() accepts, while the
    // destination must be a table, so swapping them is not merely a change of direction. The four
    // booleans have no defaults and are told apart only by position, a[2] to a[5].
    DefineFuncao(
        e, "copiaTabela",
        "pOrigem: TDataSet; pDestino: TTB; pEventoNovo, pAplicar, pCopiarEmpresa, pGravar: "
        "boolean",
        [](const Args& a) {
            return QVariant(copiaTabela(dados(a[0]), tabela(a[1]), a[2].toBool(), a[3].toBool(),
                                        a[4].toBool(), a[5].toBool()));
        });
    DefineFuncao(
        e, "copiaClientDataSet", "pOrigem: TDataSet; pDestino: TDataSet",
        [](const Args& a) { return QVariant(copiaClientDataSet(dados(a[0]), dados(a[1]))); });
    DefineFuncao(
        e, "DescricaoMedidasME",
        "pEmpresa, pTipo, pFormato: integer; pMedida1, pMedida2, pMedida3, pMedida4: double; "
        "pConexao: TConnection = nil",
        [](const Args& a) {
            return QVariant(DescricaoMedidasME(a[0].toInt(), a[1].toInt(), a[2].toInt(),
                                               a[3].toDouble(), a[4].toDouble(), a[5].toDouble(),
                                               a[6].toDouble(), conexao(a[7])));
        });
    DefineFuncao(e, "VerificaArquivoAtualizado",
                 "pConexao: TConnection; pPasta: string; pNome: string", [](const Args& a) {
                     return QVariant(VerificaArquivoAtualizado(conexao(a[0]), a[1].toString(),
                                                               a[2].toString()));
                 });
    DefineFuncao(
        e, "RetornaFusoHorario", "pConexao: TConnection; pEstado: string; pCodigoEmpresa: integer",
        [](const Args& a) {
            return QVariant(RetornaFusoHorario(conexao(a[0]), a[1].toString(), a[2].toInt()));
        });
    DefineFuncao(e, "TipoBancoString", "pConexao: TConnection = nil",
                 [](const Args& a) { return QVariant(TipoBancoString(conexao(a[0]))); });
    DefineFuncao(e, "AjustaSelectFrist", "pTipoBanco: integer; pSelect: string", [](const Args& a) {
        return QVariant(AjustaSelectFrist(a[0].toInt(), a[1].toString()));
    });
    DefineFuncao(e, "ConfiguradoSincronizacao", "pConexao: TConnection; pColuna: string",
                 [](const Args& a) {
                     return QVariant(ConfiguradoSincronizacao(conexao(a[0]), a[1].toString()));
                 });
    DefineFuncao(e, "ValidaSincronizacao", "pTabela: TTB; pColuna: string", [](const Args& a) {
        return QVariant(ValidaSincronizacao(tabela(a[0]), a[1].toString()));
    });
    // pCondicaoExtra is declared as variant because condicaoExtra() accepts a text, an object or
    // nil. Left out, it is nil and adds no condition.
    DefineProcedimento(e, "SincronizaCadastro",
                       "pTabela: string; pNaoUsado: integer; pColuna: string; pOrigem: TTB; "
                       "pCondicaoExtra: variant = nil",
                       [](const Args& a) {
                           SincronizaCadastro(a[0].toString(), a[1].toInt(), a[2].toString(),
                                              tabela(a[3]), condicaoExtra(a[4]));
                       });
    DefineProcedimento(e, "SincronizaExcluirComCodigoString",
                       "pOrigem: TTB; pTabela: string; pColuna: string; pCodigo: string",
                       [](const Args& a) {
                           SincronizaExcluirComCodigoString(tabela(a[0]), a[1].toString(),
                                                            a[2].toString(), a[3].toString());
                       });
    DefineProcedimento(e, "SincronizaCadastroComCodigoString",
                       "pTabela: string; pCodigo: string; pColuna: string; pOrigem: TTB; pValor: "
                       "variant; pCampo: string; pCondicao: string",
                       [](const Args& a) {
                           SincronizaCadastroComCodigoString(a[0].toString(), a[1].toString(),
                                                             a[2].toString(), tabela(a[3]), a[4],
                                                             a[5].toString(), a[6].toString());
                       });
    // pCondicaoExtra has no default here, since parameters follow it: a script without a condition
    // must write nil in its place. pValor is handed on as the QVariant itself, so a text key such
    // as '007' is not made into the number 7 by this wrapper.
    DefineProcedimento(
        e, "SincronizaExcluir",
        "pOrigem: TTB; pTabela: string; pCampoChave: string; pValor: variant; pColuna: "
        "string; pCondicaoExtra: variant; pEmpresa: integer; pVerificaPrincipal: boolean",
        [](const Args& a) {
            SincronizaExcluir(tabela(a[0]), a[1].toString(), a[2].toString(), a[3], a[4].toString(),
                              condicaoExtra(a[5]), a[6].toInt(), a[7].toBool());
        });
    // The two datasets are converted differently because the routine's second parameter needs a
    // client dataset, obtained with ClientDataSetDoValor, while the third may be any dataset.
    // SelecionaEmpresa and EmpresasAgrupadas take the same pSelecao through dados().
    DefineProcedimento(e, "CarregaEmpresas",
                       "pConexao: TConnection; pSelecao: TDataSet; pEmpresaAtual: TDataSet",
                       [](const Args& a) {
                           CarregaEmpresas(conexao(a[0]), ClientDataSetDoValor(a[1]), dados(a[2]));
                       });
    DefineProcedimento(e, "SelecionaEmpresa", "pSelecao: TDataSet; pEmpresaAtual: TDataSet",
                       [](const Args& a) { SelecionaEmpresa(dados(a[0]), dados(a[1])); });
    DefineFuncao(e, "EmpresasAgrupadas", "pSelecao: TDataSet",
                 [](const Args& a) { return QVariant(EmpresasAgrupadas(dados(a[0]))); });
    DefineProcedimento(
        e, "MontaLogCNAB",
        "pLancamento: TDataSet; pLog: TDataSet; pOrigem: integer; pTexto: string = ''",
        [](const Args& a) {
            MontaLogCNAB(dados(a[0]), dados(a[1]), a[2].toInt(), a[3].toString());
        });
    DefineProcedimento(e, "MontaLogLancamentoFinanceiro",
                       "pLancamento: TDataSet; pRateio: TDataSet; pPagar: boolean; pOutrosCustos: "
                       "TDataSet; pOrigem: integer; pObservacao: string = ''",
                       [](const Args& a) {
                           // pOutrosCustos may be nil, and the routine takes it as a pointer for
                           // that reason. The test stands before dados() so that nil becomes
                           // nullptr instead of being treated as a dataset; pLancamento and
                           // pRateio get no such test and are required.
                           platform::DataSet* outros =
                               a[3].value<QObject*>() ? &dados(a[3]) : nullptr;
                           MontaLogLancamentoFinanceiro(dados(a[0]), dados(a[1]), a[2].toBool(),
                                                        outros, a[4].toInt(), a[5].toString());
                       });
    DefineProcedimento(
        e, "CalcularProPro",
        "pEtapa: TTB; pConsulta: TTB; pModo: integer; pQuantidade: double; pPrefixo: "
        "string; pBase: string",
        [](const Args& a) {
            CalcularProPro(tabela(a[0]), tabela(a[1]), a[2].toInt(), a[3].toDouble(),
                           a[4].toString(), a[5].toString());
        });
    // One parameter text is shared by the four tracking routines that read a connection, a
    // company, an order and a dataset. Changing it changes all four, so the indexes a[0] to a[3]
    // in both lambdas below must follow.
    const QString rastreio = QStringLiteral(
        "pConexao: TConnection; pCodEmpresa: integer; pCodOS: integer; pDataSet: "
        "TDataSet");
    // Registered apart from the loop below because RastreioServico takes the address of the client
    // dataset, where the other three take a reference. The function types differ, so they can't
    // share one list.
    DefineFuncao(e, "RastreioServico", rastreio, [](const Args& a) {
        return QVariant(retorno(RastreioServico(conexao(a[0]), a[1].toInt(), a[2].toInt(),
                                                &ClientDataSetDoValor(a[3]))));
    });
    DefineFuncao(e, "EstruturaRastreioServico", "pDataSet: TDataSet", [](const Args& a) {
        return QVariant(retorno(EstruturaRastreioServico(&ClientDataSetDoValor(a[0]))));
    });
    // The first std::pair fixes the element type and the entries in bare braces take it, so every
    // function in the list must have exactly the same signature. f is captured by value: the loop
    // variable is gone when a script calls, and a reference to it would dangle.
    for (auto [nome, f] : {std::pair{"RastreioOrcamento", &RastreioOrcamento},
                           {"RastreioServicoOrigem", &RastreioServicoOrigem},
                           {"RastreioEstoque", &RastreioEstoque}})
        DefineFuncao(e, QString::fromLatin1(nome), rastreio, [f](const Args& a) {
            return QVariant(
                retorno(f(conexao(a[0]), a[1].toInt(), a[2].toInt(), ClientDataSetDoValor(a[3]))));
        });
    // Same technique with procedures: the source is any dataset, the destination a client dataset.
    // They return nothing, so retorno() plays no part and a failure can reach the script only as
    // an exception.
    for (auto [nome, f] : {std::pair{"CopiaRastreioOrcamento", &CopiaRastreioOrcamento},
                           {"CopiaRastreioServico", &CopiaRastreioServico},
                           {"CopiaRastreioEstoque", &CopiaRastreioEstoque}})
        DefineProcedimento(e, QString::fromLatin1(nome), "pQuery: TDataSet; pDataSet: TDataSet",
                           [f](const Args& a) { f(dados(a[0]), ClientDataSetDoValor(a[1])); });
    DefineProcedimento(e, "MsgErroSincronizacao", "pOrigem: TTB",
                       [](const Args& a) { MsgErroSincronizacao(tabela(a[0])); });
    // The empty parameter text declares a routine without parameters, which is why the lambda
    // leaves its argument list unnamed.
    DefineProcedimento(e, "LiberaTabelaSincronismo", "",
                       [](const Args&) { LiberaTabelaSincronismo(); });
    DefineProcedimento(e, "EnviaLancamentoFinanceiroParaExclusao",
                       "pLancamento: TTB; pPagar: boolean; pModulo: integer; pObservacao: string",
                       [](const Args& a) {
                           EnviaLancamentoFinanceiroParaExclusao(tabela(a[0]), a[1].toBool(),
                                                                 a[2].toInt(), a[3].toString());
                       });
    DefineProcedimento(
        e, "VerificaTipoDeCotaInspecao", "pConexao: TConnection; pEmpresa: integer",
        [](const Args& a) { VerificaTipoDeCotaInspecao(conexao(a[0]), a[1].toInt()); });
    DefineProcedimento(e, "ExecutaCalculadoraMaterial", "",
                       [](const Args&) { ExecutaCalculadoraMaterial(); });
    DefineProcedimento(e, "CadastroPadrao", "pPrimeiro: string; pSegundo: string",
                       [](const Args& a) { CadastroPadrao(a[0].toString(), a[1].toString()); });
}

void defineArquivosEProcessos(ScriptEngine& e)
{
    // The functions listed here share one signature without parameters, so a single DefineRotina
    // call serves them all. A function with another result type can't join the list and needs its
    // own line, as IsConnectedInternet has.
    for (auto [nome, rotinaSemParametros] : {std::pair{"GetWindowsDir", &GetWindowsDir},
                                             {"GetTempDir", &GetTempDir},
                                             {"GetWindowsTemp", &GetWindowsTemp},
                                             {"PegaSysDir", &PegaSysDir},
                                             {"GetSystem32Dir", &GetSystem32Dir},
                                             {"GetComputerName", &GetComputerName},
                                             {"MacAddress", &MacAddress}})
        DefineRotina(e, QString::fromLatin1(nome), "", rotinaSemParametros);
    DefineRotina(e, "IsConnectedInternet", "", &IsConnectedInternet);
    DefineRotina(e, "DirectoryTime", "pCaminho: string", &DirectoryTime);
    DefineRotina(e, "TamanhoArquivo", "pCaminho: string", &TamanhoArquivo);
    DefineRotina(e, "Attrib", "pArquivo: string; pAtributos: integer", &Attrib);
    DefineRotina(e, "md5Arquivo", "pArquivo: string", &md5Arquivo);
    DefineRotina(e, "md5Texto", "pTexto: string", &md5Texto);
    // These constants give scripts the names for Attrib's integer pAtributos. They are cast to int
    // and taken from the C++ values, so the two sides can't drift apart.
    e.DefineConstant("faReadOnly", int(faReadOnly));
    e.DefineConstant("faHidden", int(faHidden));
    e.DefineConstant("faSysFile", int(faSysFile));
    e.DefineConstant("faArchive", int(faArchive));
    DefineRotina(e, "Executa", "pLinhaComando: string; pModoJanela: integer = 1", &Executa);
    DefineRotina(e, "ExecAndWait", "pPrograma: string; pParametros: string", &ExecAndWait);
    DefineRotina(e, "ProcessoEmExecucao", "pNome: string", &ProcessoEmExecucao);
    DefineRotina(e, "ContaProcessosEmExecucao", "pNome: string", &ContaProcessosEmExecucao);
    DefineRotina(e, "LiberarMemoriaAplicacao", "", &LiberarMemoriaAplicacao);
    // Needs a lambda because the script gives a variant where the routine wants a QStringList. A
    // single path also works, since toStringList() makes it a list of one; CompactarArquivo below
    // takes that path as plain text.
    DefineFuncao(e, "CompactarArquivos", "pArquivos: variant; pZip: string", [](const Args& a) {
        return QVariant(CompactarArquivos(a[0].toStringList(), a[1].toString()));
    });
    DefineRotina(e, "CompactarArquivo", "pArquivo: string; pZip: string", &CompactarArquivo);
    DefineRotina(e, "DescompactarArquivo",
                 "pZip: string; pPasta: string; pRenomear: boolean = false; pNovoNome: string = ''",
                 &DescompactarArquivo);
}

void defineEmail(ScriptEngine& e)
{
    // Sixteen parameters: five required ones, ten attachments in a[5] to a[14], and the mail
    // program in a[15]. Arguments are matched by position, so a script that names the program with
    // one attachment must still write '' for the other nine.
    DefineFuncao(e, "EnviarEMail",
                 "pRemetente, pPara, pAssunto, pCorpo: string; pMostrar: boolean; "
                 "pAnexo1: string = ''; pAnexo2: string = ''; pAnexo3: string = ''; "
                 "pAnexo4: string = ''; pAnexo5: string = ''; pAnexo6: string = ''; "
                 "pAnexo7: string = ''; pAnexo8: string = ''; pAnexo9: string = ''; "
                 "pAnexo10: string = ''; pProgramaEmail: string = ''",
                 [](const Args& a) {
                     return QVariant(EnviarEMail(
                         a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(),
                         a[4].toBool(), a[5].toString(), a[6].toString(), a[7].toString(),
                         a[8].toString(), a[9].toString(), a[10].toString(), a[11].toString(),
                         a[12].toString(), a[13].toString(), a[14].toString(), a[15].toString()));
                 });
    // Scripts have no type for the enumeration, so it travels as an integer both ways. The result
    // can be compared with the sslv constants defined below.
    DefineFuncao(e, "IntToSSLVersion", "pCodigo: integer",
                 [](const Args& a) { return QVariant(int(IntToSSLVersion(a[0].toInt()))); });
    // The number is brought into 0 to 5 before the cast, so the enumeration never receives a value
    // outside its named range: 9 is treated as 5 (sslvTLSv1_2) and -3 as 0 (sslvSSLv2). A script
    // gets the nearest end and no error.
    DefineFuncao(e, "SSLVersionToInt", "pVersao: integer", [](const Args& a) {
        return QVariant(SSLVersionToInt(TIdSSLVersion(qBound(0, a[0].toInt(), 5))));
    });
    // Each constant's value is its place in the list: sslvSSLv2 is 0, sslvSSLv3 is 2, sslvTLSv1_2
    // is 5. The order must therefore match TIdSSLVersion, and a name put in the middle would shift
    // all after it. A name added at the end also needs the upper bound 5 in SSLVersionToInt
    // raised.
    int versao = 0;
    for (const char* nome :
         {"sslvSSLv2", "sslvSSLv23", "sslvSSLv3", "sslvTLSv1", "sslvTLSv1_1", "sslvTLSv1_2"})
        e.DefineConstant(QString::fromLatin1(nome), versao++);
    DefineRotina(e, "messageIdFor", "pRemetente: string", &messageIdFor);
    // A script has no prepared message: the message is made here from the body and the
    // attachments. The error text comes back with the result, as the library's standard
    // result (Result, msg_retorno).
    DefineFuncao(e, "EnviaMailSistema",
                 "pMensagem: variant; pPopServidor, pPopPorta, pPopUsuario, pPopSenha, "
                 "pRemetenteEmail, pPopSSL: string; pPopVersaoSSL: integer; pRemetenteNome, "
                 "pSmtpServidor, pSmtpPorta, pSmtpTipoAutenticacao, pSmtpUsuario, pSmtpSenha, "
                 "pSmtpSSL: string; pSmtpVersaoSSL: integer; pDestinatarios, pAssunto, pCorpo: "
                 "string; pAnexos: variant; pReservado: integer; pSilencioso: boolean; pErro: "
                 "string; pSomenteTeste: boolean",
                 [](const Args& a) {
                     // The parameter is kept so that the positions match those of the C++ routine,
                     // but only nil is accepted. Anything else is refused openly, because the call
                     // below passes nullptr and would otherwise drop the script's message without
                     // a word.
                     if (!a[0].isNull() && a[0].isValid())
                         throw Exception(
                             QStringLiteral("EnviaMailSistema: a mensagem preparada deve ser nil"));
                     // Kept in a named local because the routine takes the address of the list,
                     // which must stay alive through the call. An empty list is passed as nullptr,
                     // so nil and [] both mean no attachments.
                     const QStringList anexos = a[19].toStringList();
                     // erro starts with the script's pErro and goes to the routine as a variable,
                     // since a script's own argument can't be changed from here. If the routine
                     // leaves it untouched, msg_retorno repeats the text the script passed.
                     QString erro = a[22].toString();
                     TRetornoPadrao r;
                     // The arguments follow the declared list one by one, and with so many
                     // neighbouring texts the compiler can't notice two that are swapped. Check a
                     // change by index: the POP settings are a[1] to a[7] apart from the sender's
                     // address in a[5], the SMTP ones a[9] to a[15]. The two passwords, a[4] and
                     // a[13], are wrapped in SecretText.
                     r.Result = EnviaMailSistema(
                         nullptr, a[1].toString(), a[2].toString(), a[3].toString(),
                         SecretText(a[4].toString()), a[5].toString(), a[6].toString(),
                         a[7].toInt(), a[8].toString(), a[9].toString(), a[10].toString(),
                         a[11].toString(), a[12].toString(), SecretText(a[13].toString()),
                         a[14].toString(), a[15].toInt(), a[16].toString(), a[17].toString(),
                         a[18].toString(), anexos.isEmpty() ? nullptr : &anexos, a[20].toInt(),
                         a[21].toBool(), erro, a[23].toBool());
                     // Copied after the call, when erro holds its final text. The other fields of
                     // the result keep the values TRetornoPadrao starts with.
                     r.msg_retorno = erro;
                     return QVariant(retorno(r));
                 });
}

void defineCodigosETextos(ScriptEngine& e)
{
    // Registers a routine that works on AnsiString: the script's text is converted before the call
    // and the result converted back. e is captured by reference because ansi is used only inside
    // this function, but f is copied into the inner lambda, which is called long after this one
    // has returned.
    auto ansi = [&e](const char* nome, AnsiString (*f)(const AnsiString&)) {
        DefineFuncao(e, QString::fromLatin1(nome), "pTexto: string",
                     [f](const Args& a) { return QVariant(fromAnsi(f(toAnsi(a[0].toString())))); });
    };
    ansi("CodificaBase64Ansi", &CodificaBase64Ansi);
    ansi("DecodificaBase64Ansi", &DecodificaBase64Ansi);
    ansi("cripto_e", &cripto_e);
    ansi("cripto_d", &cripto_d);
    ansi("TiraAcentoAnsi", &TiraAcentoAnsi);
    ansi("DescriptografaSenhaConnection", &DescriptografaSenhaConnection);
    // Has two parameters, so it doesn't fit the helper above, and does the same conversions by
    // hand on both texts and on the result.
    DefineFuncao(
        e, "CriptografaSenhaConnection", "pUsuario: string; pSenha: string", [](const Args& a) {
            return QVariant(fromAnsi(
                CriptografaSenhaConnection(toAnsi(a[0].toString()), toAnsi(a[1].toString()))));
        });
    // The position refers to the converted ANSI text, not to the script's original string.
    DefineFuncao(e, "CopyChar", "pTexto: string; pPosicao: integer", [](const Args& a) {
        return QVariant(CopyChar(toAnsi(a[0].toString()), a[1].toInt()));
    });
    DefineFuncao(e, "EstaNaLista", "pTexto: string; pLista: variant", [](const Args& a) {
        return QVariant(EstaNaLista(a[0].toString(), a[1].toStringList()));
    });
    DefineRotina(e, "EscapaHTML", "pTexto: string", &EscapaHTML);
    DefineRotina(e, "htmlToPlainText", "pHtml: string", &htmlToPlainText);
    DefineRotina(e, "wrapLines", "pTexto: string; pLargura: integer", &wrapLines);
    DefineRotina(e, "rtfToPlainText", "pRtf: string", &rtfToPlainText);
    // Only the result is converted, because this routine takes a QString and returns an
    // AnsiString.
    DefineFuncao(e, "LimpaFormatacaoTexto", "pRtf: string", [](const Args& a) {
        return QVariant(fromAnsi(LimpaFormatacaoTexto(a[0].toString())));
    });
    DefineRotina(e, "Espacos", "pQualquer: variant = nil", &Espacos);
    DefineFuncao(
        e, "SeparaValorPorDelimitador", "pDelimitador: char; pTexto: string", [](const Args& a) {
            // front() must not be called on an empty string, so an empty delimiter is passed as
            // the null character. Of a longer text only the first character counts: ';|' splits as
            // ';' does.
            const QString d = a[0].toString();
            return QVariant(
                SeparaValorPorDelimitador(d.isEmpty() ? QChar() : d.front(), a[1].toString()));
        });
    // The routines that fill a list give it to scripts as their result.
    DefineFuncao(e, "SeparaTexto", "pTexto: string; pSeparador: string", [](const Args& a) {
        // A new list for each call, so pieces from an earlier call can't mix with these. In C++
        // the list is the middle argument, but scripts don't see it, which is why the separator is
        // a[1] here and the third argument below.
        QStringList vetor;
        SeparaTexto(a[0].toString(), vetor, a[1].toString());
        return QVariant(vetor);
    });
    DefineFuncao(e, "SeparaValorVetor", "pTexto: string; pSeparador: string", [](const Args& a) {
        QStringList vetor;
        SeparaValorVetor(a[0].toString(), vetor, a[1].toString());
        return QVariant(vetor);
    });
    DefineFuncao(e, "SeparaValorStringTStrings", "pTexto: string; pPermiteDuplicados: boolean",
                 [](const Args& a) {
                     // The boolean is applied while the list is being filled, so the result is
                     // returned as the routine left it, with nothing removed or sorted here.
                     QStringList lista;
                     SeparaValorStringTStrings(a[0].toString(), lista, a[1].toBool());
                     return QVariant(lista);
                 });
    // The piece before the position and the rest of the text, as [piece, rest].
    DefineFuncao(e, "QuebraTexto", "pTexto: string; pPosicao: integer; pSeparador: char",
                 [](const Args& a) {
                     // A modifiable copy, because QuebraTexto takes the piece out of the text it
                     // is given. The script's own variable stays as it was, and a script that
                     // splits in a loop must carry on with the second element of the result.
                     QString texto = a[0].toString();
                     const QString s = a[2].toString();
                     // The piece is taken in a statement of its own so that texto already holds
                     // the rest when the result list is built. An empty separator means a space
                     // here, unlike SeparaValorPorDelimitador, where it becomes the null
                     // character.
                     const QString parte =
                         QuebraTexto(texto, a[1].toInt(), s.isEmpty() ? QChar(u' ') : s.front());
                     return QVariant(QStringList{parte, texto});
                 });
}

void defineNumerosEDatas(ScriptEngine& e)
{
    // Scripts know only doubles, while the routine works on Currency, so the value is converted on
    // the way in and again on the way out. The amount the routine adjusts is thus the one Currency
    // can hold, not the exact double.
    DefineFuncao(e, "ArrumaValorReal", "pValor: double", [](const Args& a) {
        return QVariant(ArrumaValorReal(Currency::fromDouble(a[0].toDouble())).toDouble());
    });
    DefineFuncao(e, "ArrumaValorRealtrunc", "pValor: double", [](const Args& a) {
        return QVariant(ArrumaValorRealtrunc(Currency::fromDouble(a[0].toDouble())).toDouble());
    });
    DefineRotina(e, "PesoEspecifico", "pTexto: string; pA, pB, pC, pD, pE, pF: double",
                 &PesoEspecifico);
    DefineRotina(e, "StrToFloat", "pTexto: string", &StrToFloat);
    // Nil marks a text that is not a number, which keeps it apart from a real zero: '0' gives 0,
    // 'abc' gives nil. Scripts must test for nil before calculating with the result.
    DefineFuncao(e, "TryStrToFloat", "pTexto: string", [](const Args& a) {
        const std::optional<double> valor = TryStrToFloat(a[0].toString());
        return valor ? QVariant(*valor) : QVariant();
    });
    // Nil on failure, as in TryStrToFloat. The result is a 64-bit integer, so values above
    // 2147483647 are not cut to 32 bits by this wrapper.
    DefineFuncao(e, "TryStrToInt", "pTexto: string", [](const Args& a) {
        const std::optional<qint64> valor = TryStrToInt(a[0].toString());
        return valor ? QVariant(*valor) : QVariant();
    });
    DefineRotina(e, "ArrumaHrString", "pHora: string", &ArrumaHrString);
    DefineRotina(e, "ConverteDataParaHoraMinuto", "pFracaoDia: double",
                 &ConverteDataParaHoraMinuto);
    DefineRotina(e, "ConverteHoraMinutoData", "pHora: string", &ConverteHoraMinutoData);
    DefineRotina(e, "HoraStringParaFloat", "pHora: string", &HoraStringParaFloat);
    DefineRotina(e, "DifHoras",
                 "pA: integer; pB: integer; pDataInicio, pHoraInicio, pDataFim, pHoraFim: "
                 "TDateTime",
                 &DifHoras);
    DefineRotina(e, "s", "pData1: TDateTime; pData2: TDateTime", &s);
    DefineRotina(e, "FusoHorarioEstado", "pEstado: string; pHorarioVerao: integer",
                 &FusoHorarioEstado);
    DefineRotina(e, "ConsisteInscricaoEstadual", "pInscricao: string; pUF: string",
                 &ConsisteInscricaoEstadual);
    DefineRotina(e, "CorPreactor", "pCor: integer", &CorPreactor);
    DefineRotina(e, "CorPreactorColor", "pCor: integer", &CorPreactorColor);
    // The brush style is an enumeration that scripts have no type for, so its number is returned.
    DefineFuncao(e, "RetornaEstiloBrush", "pEstilo: integer",
                 [](const Args& a) { return QVariant(int(RetornaEstiloBrush(a[0].toInt()))); });
    DefineRotina(e, "StrToImageFitMode", "pTexto: string", &StrToImageFitMode);
    DefineRotina(e, "CorEstilo", "pNome: string; pElemento: integer", &CorEstilo);
    DefineRotina(e, "ConfiguraEstilo", "pNome: string", &ConfiguraEstilo);
}

// Three tables of names and functions, one for each signature: lists without parameters,
// conversions from a code, and checks of a CST. A new routine goes into the table whose signature
// it shares, and its script name is the text beside it, which nothing ties to the function's own
// name.
void defineListasFiscais(ScriptEngine& e)
{
    for (auto [nome, lista] : {std::pair{"ListaTipoItem", &ListaTipoItem},
                               {"ListaCST_IPI", &ListaCST_IPI},
                               {"ListaCST_PIS", &ListaCST_PIS},
                               {"ListaCST_COFINS", &ListaCST_COFINS},
                               {"ListaModalidadeICMS", &ListaModalidadeICMS},
                               {"ListaModalidadeICMS_ST", &ListaModalidadeICMS_ST},
                               {"ListaCST_ICMS_SimplesNacional", &ListaCST_ICMS_SimplesNacional},
                               {"ListaOrigem", &ListaOrigem},
                               {"ListaFretePorConta", &ListaFretePorConta}})
        DefineRotina(e, QString::fromLatin1(nome), "", lista);
    // These take and give codes as text, so a script must not pass them through a number first, or
    // a leading zero would be lost.
    for (auto [nome, conversao] :
         {std::pair{"ConverterFretePorConta_QEPParaSped", &ConverterFretePorConta_QEPParaSped},
          {"ConverterFretePorConta_QEPParaNFe", &ConverterFretePorConta_QEPParaNFe},
          {"ConverterFretePorConta_NFeParaQEP", &ConverterFretePorConta_NFeParaQEP}})
        DefineRotina(e, QString::fromLatin1(nome), "pCodigo: string", conversao);
    for (auto [nome, verificacao] :
         {std::pair{"VerificarPermissaoAlteracaoCSTPisCofins",
                    &VerificarPermissaoAlteracaoCSTPisCofins},
          {"VerificarPermissaoAlteracaoCSTICMS", &VerificarPermissaoAlteracaoCSTICMS},
          {"VerificarPermissaoAlteracaoCSTIPI", &VerificarPermissaoAlteracaoCSTIPI}})
        DefineRotina(e, QString::fromLatin1(nome), "pCST: string", verificacao);
    DefineRotina(e, "NomeFormularioToStr", "pFormulario: integer", &NomeFormularioToStr);
    // Limited to 0 to 2 before the cast, as in SSLVersionToInt: 7 is treated as 2 and -1 as 0, so
    // a number outside the range takes the nearest method and raises no error.
    DefineFuncao(e, "MetodoReposicaoToInt", "pMetodo: integer", [](const Args& a) {
        return QVariant(MetodoReposicaoToInt(TMetodoReposicao(qBound(0, a[0].toInt(), 2))));
    });
    // The way back hands the script's number over without limiting it first, since the function
    // takes a plain integer and decides itself which method it stands for.
    DefineFuncao(e, "IntToMetodoReposicao", "pValor: integer",
                 [](const Args& a) { return QVariant(int(IntToMetodoReposicao(a[0].toInt()))); });
}

void defineTelasEMensagens(ScriptEngine& e)
{
    // The text typed, or null when the user cancels.
    DefineFuncao(e, "InputQuery", "pTitulo: string; pPrompt: string; pValor: string = ''",
                 [](const Args& a) {
                     // One variable serves both ways: it holds the initial text on entry and the
                     // typed text afterwards. Only the boolean tells whether the user accepted, so
                     // an accepted empty field gives '' and a cancelled one gives nil. Scripts
                     // should test for nil and not for an empty text.
                     QString valor = a[2].toString();
                     return InputQuery(a[0].toString(), a[1].toString(), valor) ? QVariant(valor)
                                                                                : QVariant();
                 });
    // The height comes before the width. A script that passes a single number, say 500, sets
    // pAltura and leaves pLargura at 860.
    DefineRotina(e, "MsgConfirmacaoComTexto",
                 "pTexto: string; pCaptionConfirmacao: string; pAltura: integer = 396; "
                 "pLargura: integer = 860; pHTML: boolean = false",
                 &MsgConfirmacaoComTexto);
    // The cast gives nullptr for nil and for a component that is not a widget, and that is what
    // the routine then receives. The screen is returned as QObject*, the type in which the other
    // routines here take objects from scripts.
    DefineFuncao(e, "RetornaFormulario", "pControle: TComponent", [](const Args& a) {
        return QVariant::fromValue<QObject*>(
            RetornaFormulario(qobject_cast<QWidget*>(a[0].value<QObject*>())));
    });
    // An object that is not a QLineEdit is passed over without an error, unlike the connection and
    // table arguments, which throw. A script that gets no masking should check which component it
    // passed.
    DefineProcedimento(e, "PasswordCharEdit", "pEdit: TComponent", [](const Args& a) {
        if (auto* edit = qobject_cast<QLineEdit*>(a[0].value<QObject*>()))
            PasswordCharEdit(edit);
    });
    DefineRotina(e, "NormalizaTopMosts", "", &NormalizaTopMosts);
    DefineRotina(e, "RestauraTopMosts", "", &RestauraTopMosts);
    DefineRotina(e, "activeScreenName", "", &activeScreenName);
    // The three values go on as they came, without conversion. One left out arrives as nil, so the
    // routine can't tell it from a nil the script wrote.
    DefineProcedimento(e, "ExecutaScript",
                       "p1: variant = nil; p2: variant = nil; p3: variant = nil",
                       [](const Args& a) { ExecutaScript(a[0], a[1], a[2]); });
    DefineRotina(e, "isScreenOpen", "pClassName: string; pTitle: string", &isScreenOpen);
}

// Unlike the routines above, these entries stand for C++ globals, read and written at the moment a
// script uses them. The library and the scripts of every engine share them, so a value set by one
// screen's script is what the others see next.
void defineGlobaisDoSistema(ScriptEngine& e)
{
    // The connection and the company table a script gives the library are let go when they
    // are destroyed, so the library never reaches a freed one.
    e.DefineVariable(
        "XConexao", [] { return QVariant::fromValue<QObject*>(XConexao); },
        [](const QVariant& valor) {
            // The value is checked and converted first, and the global changes only in the next
            // step. A refused value thus leaves the previous connection in place.
            QObject* objeto = ObjetoAtribuido(valor, QStringLiteral("XConexao"));
            // The object is passed beside the converted pointer because it is the object's
            // destruction that must release XConexao. Assigning the global directly would lose
            // that link and leave a pointer to freed memory.
            AtribuiEnquantoViver(XConexao, ConexaoDoObjeto(objeto), objeto, nullptr,
                                 QStringLiteral("XConexao"));
        });
    e.DefineVariable(
        "XTBEmpresa",
        [] {
            // XTBEmpresa is a TTB pointer, and dynamic_cast finds the QObject part of the object
            // it points to, which is what scripts can hold. Without a company table the script
            // gets a null object.
            return QVariant::fromValue(XTBEmpresa ? dynamic_cast<QObject*>(XTBEmpresa) : nullptr);
        },
        [](const QVariant& valor) {
            QObject* objeto = ObjetoAtribuido(valor, QStringLiteral("XTBEmpresa"));
            AtribuiEnquantoViver(XTBEmpresa, TabelaDoObjeto(objeto), objeto, nullptr,
                                 QStringLiteral("XTBEmpresa"));
        });
    // For plain values DefineGlobal is enough: it receives the variable itself, with no check or
    // conversion written here. A global that needs a rule on reading or writing gets its own
    // DefineVariable, as the two above do.
    DefineGlobal(e, "XSessaoSemEmpresa", XSessaoSemEmpresa);
    DefineGlobal(e, "XOcultarBotoesUsuario", XOcultarBotoesUsuario);
    DefineGlobal(e, "XNaoCarregarUltimaVisao", XNaoCarregarUltimaVisao);
    DefineGlobal(e, "XIgnoraLogZOL", XIgnoraLogZOL);
    DefineGlobal(e, "XEstilo", XEstilo);
    DefineGlobal(e, "Xemail_UsarConfiguracaoQEPParaEnvio", Xemail_UsarConfiguracaoQEPParaEnvio);
    // The list holds addresses because the loop copies its elements: *global then hands over the
    // real variable, where a list of values would bind scripts to copies. All entries must be of
    // one type, so the two VersaoSSL settings are registered separately.
    for (auto [nome, global] : {std::pair{"xemail_EMAIL", &xemail_EMAIL},
                                {"xemail_remetente", &xemail_remetente},
                                {"xemail_SMTP_SERVIDOR", &xemail_SMTP_SERVIDOR},
                                {"xemail_SMTP_PORTA", &xemail_SMTP_PORTA},
                                {"xemail_SMTP_CONTA", &xemail_SMTP_CONTA},
                                {"xemail_SMTP_TIPO_AUTENTICACAO", &xemail_SMTP_TIPO_AUTENTICACAO},
                                {"xemail_SMTP_AUTENTICACAO_SSL", &xemail_SMTP_AUTENTICACAO_SSL},
                                {"xemail_POP_SERVIDOR", &xemail_POP_SERVIDOR},
                                {"xemail_POP_PORTA", &xemail_POP_PORTA},
                                {"xemail_POP_CONTA", &xemail_POP_CONTA},
                                {"xemail_POP_AUTENTICACAO_SSL", &xemail_POP_AUTENTICACAO_SSL},
                                {"xemail_assinatura_email", &xemail_assinatura_email}})
        DefineGlobal(e, QString::fromLatin1(nome), *global);
    DefineGlobal(e, "xemail_SMTP_VersaoSSL", xemail_SMTP_VersaoSSL);
    DefineGlobal(e, "xemail_POP_VersaoSSL", xemail_POP_VersaoSSL);
    // The passwords are written by scripts, never read back in clear.
    for (auto [nome, senha] : {std::pair{"xemail_SMTP_SENHA", &xemail_SMTP_SENHA},
                               {"xemail_POP_SENHA", &xemail_POP_SENHA}})
        e.DefineVariable(
            QString::fromLatin1(nome),
            [senha] { return QVariant(senha->isEmpty() ? QString() : QStringLiteral("****")); },
            [senha](const QVariant& valor) { *senha = valor.toString(); });
    DefineGlobal(e, "XUltimaTabelaSincronizada", XUltimaTabelaSincronizada);
    DefineGlobal(e, "XCorJanelaEstilo", XCorJanelaEstilo);
    DefineGlobal(e, "XCorFonteEstilo", XCorFonteEstilo);
    // The screens the application listed that still exist: an entry left behind by a
    // screen that was destroyed is compared by address only, never reached.
    e.DefineVariable(
        "Forms",
        [] {
            QVariantList telas;
            // Taken once for each read and used for all the entries. The check runs again every
            // time a script reads Forms, so a list the script has kept may hold screens closed
            // since then.
            const QWidgetList vivas = QApplication::allWidgets();
            // Keeps the order of the list and leaves Forms itself unchanged: with A, B and C
            // listed and B destroyed, the script reads [A, C] while the library's list still has
            // three entries.
            for (QWidget* tela : Forms)
                if (vivas.contains(tela))
                    telas << QVariant::fromValue<QObject*>(tela);
            return QVariant(telas);
        },
        [](const QVariant& valor) {
            // Nil is let through and acts as an empty list, because toList() of an invalid value
            // has no items, so assigning nil clears Forms. A single screen is refused: it must be
            // written as a list of one.
            if (valor.isValid() && valor.typeId() != QMetaType::QVariantList)
                throw Exception(QStringLiteral("Forms espera uma lista de telas"));
            // The new list is built apart and put in place only when every item has passed. Given
            // [tela1, 5], the second item throws and Forms keeps its former content.
            TForms telas;
            for (const QVariant& item : valor.toList()) {
                auto* tela = qobject_cast<QWidget*>(ObjetoAtribuido(item, QStringLiteral("Forms")));
                // Also stops a nil item or an object that is not a widget, so that no null pointer
                // enters Forms through this setter.
                if (!tela)
                    throw Exception(QStringLiteral("Forms só recebe telas"));
                telas.push_back(tela);
            }
            Forms = std::move(telas);
        });
    // Each engine gets its own object, built with a pointer to that engine, while the variables
    // above reach globals common to all engines.
    e.AddObject(QStringLiteral("DadosAgenda"), new TDadosAgendaScript(&e));
}

}  // namespace

// The single entry point, to be called for an engine before a script uses these names. The groups
// share nothing but the engine and none needs what another registers, so their order has no
// meaning; a new group takes effect only once it is called from here.
void DefineFuncoesSistema(ScriptEngine& engine)
{
    defineConfiguracoes(engine);
    defineDados(engine);
    defineArquivosEProcessos(engine);
    defineEmail(engine);
    defineCodigosETextos(engine);
    defineNumerosEDatas(engine);
    defineListasFiscais(engine);
    defineTelasEMensagens(engine);
    defineGlobaisDoSistema(engine);
}

}  // namespace zol
