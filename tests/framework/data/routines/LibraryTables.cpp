/*
 * Defines the extra tables the library tests need and the fixture that resets them. During static
 * initialisation a callback is registered that adds the tables to the test dictionary and three
 * columns to TEMPRESA. Before each test SetUp then empties those tables and rebuilds the
 * companies, and TearDown releases the synchronisation table. The tables are listed twice, once to
 * create them and once to empty them, and the two lists must be kept in step.
 */
#include "tests/framework/data/routines/LibraryTables.h"

#include "framework/data/routines/CompanySync.h"
#include "framework/library/Globals.h"

namespace librarytest {
namespace {

using testsupport::DictionaryField;
using testsupport::DictionaryTable;

// Describes a key column. A text key is 20 characters long and other types get size 0. The
// increment is 0 unless given, and tables whose codes the tests supply themselves leave it so.
DictionaryField chave(const QString& nome, const QString& tipo = QStringLiteral("ftInteger"),
                      int incremento = 0)
{
    return {.name = nome,
            .type = tipo,
            .size = tipo == QLatin1String("ftString") ? 20 : 0,
            .key = true,
            .increment = incremento};
}

// Describes a column outside the key, by default a text of 60 characters.
DictionaryField campo(const QString& nome, const QString& tipo = QStringLiteral("ftString"),
                      int tamanho = 60)
{
    return {.name = nome, .type = tipo, .size = tamanho};
}

// The columns of a financial entry without its key. They are kept apart so that the key can be put
// in front of them when TPAGAR is built.
QList<DictionaryField> colunasLancamento()
{
    const QString i = QStringLiteral("ftInteger"), f = QStringLiteral("ftFloat"),
                  d = QStringLiteral("ftDate");
    return {campo("DT_ABERTURA", d),
            campo("COD_FORNECEDOR", i),
            campo("FORNECEDOR"),
            campo("DT_VENCIMENTO", d),
            campo("DT_PAGAMENTO", d),
            campo("PAGO", i),
            campo("PREVISAO", i),
            campo("HISTORICO"),
            campo("TP_DOC"),
            campo("DOCUMENTO"),
            campo("VALOR", f),
            campo("PARCELA", i),
            campo("N_PARCELAS", i),
            campo("CARENCIA", i),
            campo("MULTA", f),
            campo("JUROS_DIA", f),
            campo("VL_JUROS_REAIS", f),
            campo("OBS"),
            campo("auto", i),  // made as the field "aut_"
            campo("LOG", QStringLiteral("ftMemo"))};
}

QList<DictionaryTable> tabelas()
{
    const QString i = QStringLiteral("ftInteger"), f = QStringLiteral("ftFloat"),
                  s = QStringLiteral("ftString");
    DictionaryTable unidade{QStringLiteral("TUNIDADE")};
    unidade.fields = {chave("COD_EMPRESA"), chave("CODIGO", i, 1), campo("DESCRICAO"),
                      campo("FATOR", f)};
    DictionaryTable marca{QStringLiteral("TMARCA")};
    marca.fields = {chave("COD_EMPRESA"), chave("SIGLA", s), campo("NOME")};
    DictionaryTable grupo{QStringLiteral("TGRUPO")};
    grupo.fields = {chave("COD_EMPRESA"), chave("CODIGO", s, 1), campo("NOME"), campo("NIVEL", i)};

    DictionaryTable duplica{QStringLiteral("TDUPLICA")};
    // Built as a variable because campo() has no parameter for the duplication flag.
    DictionaryField serie = campo("NUMERO_SERIE");
    serie.blockDuplication = true;
    duplica.fields = {chave("COD_EMPRESA"),
                      chave("CODIGO", i, 1),
                      campo("NOME"),
                      campo("IDENT", QStringLiteral("ftGUID"), 15),
                      serie,
                      campo("OBS")};

    DictionaryTable pagar{QStringLiteral("TPAGAR")};
    pagar.fields = {chave("COD_EMPRESA"), chave("CODIGO", i, 1)};
    pagar.fields << colunasLancamento();
    DictionaryTable pagarExclusao{QStringLiteral("TPAGAR_EXCLUSAO")};
    // Copied after the columns of TPAGAR are complete, so both tables share the entry columns and
    // a column added there appears here too. The key comes along with its increment of 1, which
    // lets the exclusion table number its own entries.
    pagarExclusao.fields = pagar.fields;
    pagarExclusao.fields << campo("USUARIO_EXCLUSAO")
                         << campo("DT_EXCLUSAO", QStringLiteral("ftDate"))
                         << campo("HORA_EXCLUSAO", QStringLiteral("ftDateTime"))
                         << campo("MODULO_EXCLUSAO");
    DictionaryTable rateio{QStringLiteral("TPAG_PLAN_CONTAS")};
    rateio.fields = {chave("COD_EMPRESA"),         chave("CODIGO", i, 1),
                     campo("COD_FORNECEDOR", i),   campo("COD_AUT_PAGAR", i),
                     campo("NUMERO_PLANO_CONTAS"), campo("VALOR", f),
                     campo("CODIGO_PAGAR", i)};
    DictionaryTable rateioExclusao{QStringLiteral("TPAG_PLAN_CONTAS_EXCLUSAO")};
    // The same columns with no additions: who excluded the entry and when is kept on the entry,
    // not on its split.
    rateioExclusao.fields = rateio.fields;

    DictionaryTable etapa{QStringLiteral("TPROCESSO_ETAPA")};
    // The text key has no increment, because CalcularProPro works out the code itself.
    etapa.fields = {
        chave("COD_EMPRESA"),         chave("CODIGO", s),           campo("SEQ", i),
        campo("TRAVAR_HR_TOTAL", i),  campo("HR_ESTIMADAS", f),     campo("HR_ESTIMADAS_UNI", f),
        campo("ESTIMATIVA_TIME_UNI"), campo("TEMPO_SETUP_TIME", f), campo("TEMPO_SETUP", f),
        campo("TOTAL_HRS", f),        campo("TOTAL_HRS_TIME")};

    DictionaryTable cota{QStringLiteral("TTIPO_COTA")};
    // No increment here either: the codes of the quota types are fixed, and the tests look them up
    // by number.
    cota.fields = {chave("COD_EMPRESA"), chave("CODIGO"), campo("NOME")};
    DictionaryTable tipoMe{QStringLiteral("TTIPO_ME")};
    tipoMe.fields = {chave("COD_EMPRESA"), chave("CODIGO"), campo("DESCRICAO")};
    DictionaryTable formatoMe{QStringLiteral("TFORMATO_ME")};
    formatoMe.fields = {chave("COD_EMPRESA"),  chave("CODIGO"),       campo("DESCRICAO"),
                        campo("DESCRICAO_D1"), campo("DESCRICAO_D2"), campo("DESCRICAO_D3"),
                        campo("DESCRICAO_D4")};
    return {unidade, marca,          grupo, duplica, pagar,  pagarExclusao,
            rateio,  rateioExclusao, etapa, cota,    tipoMe, formatoMe};
}

// A table added to tabelas() has to be named here too, or its rows would survive from one test to
// the next.
const QStringList kTabelas = {
    "TUNIDADE",        "TMARCA",          "TGRUPO",           "TDUPLICA",
    "TPAGAR",          "TPAGAR_EXCLUSAO", "TPAG_PLAN_CONTAS", "TPAG_PLAN_CONTAS_EXCLUSAO",
    "TPROCESSO_ETAPA", "TTIPO_COTA",      "TTIPO_ME",         "TFORMATO_ME"};

// The variable exists for its initialiser, which registers the callback before main() starts. The
// tables are built inside the callback, so no table definition is needed during static
// initialisation.
const bool registradas =
    tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& dicionario) {
        for (const DictionaryTable& tabela : tabelas())
            dicionario.addTable(tabela);
        // TEMPRESA is not in tabelas(), so it is altered and not added. The three columns must
        // exist before SetUp sets them.
        for (const char* coluna : {"SINC_TUNIDADE", "SINC_TMARCA", "SINC_TGRUPO"})
            dicionario.database().execute(
                QStringLiteral("ALTER TABLE TEMPRESA ADD %1 INTEGER").arg(QLatin1String(coluna)));
    });

}  // namespace

void LibraryTablesTest::SetUp()
{
    // The base comes first, since the statements below need what it sets up.
    tabletest::TableTest::SetUp();
    for (const QString& tabela : kTabelas)
        execute(QStringLiteral("DELETE FROM ") + tabela);
    execute(QStringLiteral("DELETE FROM TEMPRESA WHERE CODIGO <> 1"));
    // Runs while company 1 is the sole row left, so it alone gets the three flags. Companies 2 and
    // 3 are inserted afterwards with the flags unset; moving this update below the inserts would
    // change that.
    execute(
        QStringLiteral("UPDATE TEMPRESA SET SINC_TUNIDADE = 1, SINC_TMARCA = 1, SINC_TGRUPO = 1"));
    execute(QStringLiteral("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (2, 'Filial Norte')"));
    execute(QStringLiteral("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (3, 'Filial Sul')"));
    // The exclusion test expects this name in USUARIO_EXCLUSAO.
    zol::XUsuario = QStringLiteral("ana");
}

void LibraryTablesTest::TearDown()
{
    // Released before the base is torn down, while the fixture it was used with still stands.
    zol::LiberaTabelaSincronismo();
    tabletest::TableTest::TearDown();
}

// Returns a table that is already open and belongs to the caller. tabela() leaves open() to the
// caller, as ProductionStep does for its own table.
std::unique_ptr<zol::TTB> LibraryTablesTest::aberta(const QString& nome)
{
    auto tb = tabela(nome);
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    return tb;
}

}  // namespace librarytest
