// The conditions' SQL per database kind and their saved form.

#include <gtest/gtest.h>

#include "framework/ui/filter/FilterCriteria.h"
#include "platform/dataset/DataSetTypes.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// Checks how a filter tree becomes an SQL condition with bound parameters, which inputs are
// refused, and how a tree survives being written to text and read back. The SQL tests build a tree
// with e() and hand it to sql(), which resolves field names through acha() against this shared
// list; the condition text and the parameters are then compared separately. The field types are
// mixed (integer, text, date, currency, graphic) because the type decides how a value is converted
// and which operators are accepted. The saved-form test leaves the SQL aside and works on the text
// alone.
const QList<FilterField> kCampos = {
    {"TPEDIDO__CODIGO", "Pedidos:Código", "TPEDIDO", "CODIGO", "ftInteger", {}},
    {"TCLIENTE__NOME", "Clientes:Nome", "TCLIENTE", "NOME", "ftString", {}},
    {"TPEDIDO__DATA", "Pedidos:Data", "TPEDIDO", "DATA", "ftDate", {}},
    {"TPEDIDO__TOTAL", "Pedidos:Total", "TPEDIDO", "TOTAL", "ftCurrency", {}},
    {"TPEDIDO__FOTO", "Pedidos:Foto", "TPEDIDO", "FOTO", "ftGraphic", {}},
};

// The lookup handed to filterToSql: it gives a pointer into kCampos, or null for a name that is
// not listed. The match is exact, so "TPEDIDO__CODIGO) or (1=1" finds nothing and ends as the
// unknown-field refusal.
const FilterField* acha(const QString& nome)
{
    // The loop variable has to stay a reference: with a copy, the returned pointer would dangle.
    for (const FilterField& c : kCampos)
        if (c.name == nome)
            return &c;
    return nullptr;
}

FilterSql sql(const FilterNode& raiz, TTipoBanco banco = tbInterbase)
{
    return filterToSql(raiz, acha, banco);
}

// Joins the items with "and", or with "or" when ou is true. An empty list gives a group with no
// children, which is how the tests write empty groups.
FilterNode e(std::initializer_list<FilterNode> itens, bool ou = false)
{
    FilterNode g = FilterNode::group(ou);
    g.children.assign(itens.begin(), itens.end());
    return g;
}

TEST(FilterSqlText, TextComparisonsInEachKindsForm)
{
    const FilterNode contem =
        e({FilterNode::condition("TCLIENTE__NOME", FilterOperator::Contem, "ana")});
    struct Caso {
        TTipoBanco banco;
        const char* esperado;
    };
    // The kinds differ in how they ignore case: a collation on SQL Server and ODBC, upper() on
    // both sides on Interbase and Oracle, a plain like on MySQL. The outer brackets belong to the
    // group, the inner ones to the condition.
    const Caso casos[] = {
        {tbSQLServer, "((TCLIENTE.NOME like :pFiltro1 COLLATE Latin1_General_CI_AI))"},
        {tbODBC, "((TCLIENTE.NOME like :pFiltro1 COLLATE Latin1_General_CI_AI))"},
        {tbInterbase, "((upper(TCLIENTE.NOME) like upper(cast(:pFiltro1 as varchar(1000)))))"},
        {tbOracle, "((upper(TCLIENTE.NOME) like upper(:pFiltro1)))"},
        {tbMySQL, "((TCLIENTE.NOME like :pFiltro1))"},
    };
    for (const Caso& c : casos) {
        const FilterSql s = sql(contem, c.banco);
        EXPECT_EQ(s.condition, QString::fromLatin1(c.esperado)) << c.banco;
        // Asserted, not just expected, because at(0) below needs a parameter to be there.
        ASSERT_EQ(s.params.count(), 1);
        EXPECT_EQ(s.params.at(0).value().toString(), "%ana%");
    }
}

TEST(FilterSqlText, ValuesAreTypedParametersNeverText)
{
    const QString ataque = "x' or '1'='1";
    const FilterSql s =
        sql(e({FilterNode::condition("TCLIENTE__NOME", FilterOperator::Igual, ataque),
               FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::Maior, "10"),
               FilterNode::condition("TPEDIDO__DATA", FilterOperator::Entre, "01/02/2026",
                                     "28/02/2026"),
               FilterNode::condition("TPEDIDO__TOTAL", FilterOperator::MenorOuIgual, "1.234,50")}),
            tbMySQL);
    // Four conditions give five parameters, numbered from left to right, because Entre binds a
    // lower and an upper limit.
    EXPECT_EQ(s.condition,
              "((TCLIENTE.NOME = :pFiltro1) and (TPEDIDO.CODIGO > :pFiltro2) and "
              "(TPEDIDO.DATA >= :pFiltro3 and TPEDIDO.DATA <= :pFiltro4) and (TPEDIDO.TOTAL <= "
              ":pFiltro5))");
    EXPECT_FALSE(s.condition.contains("1'='1"));
    ASSERT_EQ(s.params.count(), 5);
    // The quotes arrive in the parameter unchanged, neither doubled nor escaped, since the text is
    // a bound value and not part of the statement.
    EXPECT_EQ(s.params.at(0).value().toString(), ataque);
    EXPECT_EQ(s.params.at(1).dataType(), platform::FieldType::LargeInt);
    EXPECT_EQ(s.params.at(1).value().toLongLong(), 10);
    EXPECT_EQ(s.params.at(2).dataType(), platform::FieldType::Date);
    // Typed dates are read day first: "01/02/2026" is 1 February. In the same way "1.234,50" has a
    // dot for thousands and a decimal comma, giving 1234.5.
    EXPECT_EQ(s.params.at(2).boundValue().toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(s.params.at(3).boundValue().toDate(), QDate(2026, 2, 28));
    EXPECT_DOUBLE_EQ(s.params.at(4).value().toDouble(), 1234.5);
}

TEST(FilterSqlText, GroupsBlanksAndPatterns)
{
    // The blank tests bind nothing, so the numbering starts at the pattern "A*a". The empty "or"
    // group at the end of the inner group must leave neither brackets nor a dangling "or" behind.
    const FilterSql s = sql(
        e({FilterNode::condition("TCLIENTE__NOME", FilterOperator::Vazio),
           e({FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::Igual, ""),
              FilterNode::condition("TCLIENTE__NOME", FilterOperator::Como, "A*a"),
              FilterNode::condition("TCLIENTE__NOME", FilterOperator::NaoContem, "x"), e({}, true)},
             true),
           FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::NaoEntre, "1", "5")}),
        tbMySQL);
    // Equal to nothing is "is blank": text columns count the empty text as blank.
    EXPECT_EQ(s.condition,
              "((coalesce(TCLIENTE.NOME, '') = '') and ((TPEDIDO.CODIGO is null) or "
              "(TCLIENTE.NOME like :pFiltro1) or (not TCLIENTE.NOME like :pFiltro2)) and "
              "(not (TPEDIDO.CODIGO >= :pFiltro3 and TPEDIDO.CODIGO <= :pFiltro4)))");
    // The user's * becomes the SQL wildcard %. Unlike Contem, Como adds nothing at the ends.
    EXPECT_EQ(s.params.at(0).value().toString(), "A%a");
    // Groups that hold only empty groups vanish at each depth, so the result is an empty text and
    // not "()".
    EXPECT_TRUE(sql(e({e({}), e({e({})}, true)})).condition.isEmpty());
}

TEST(FilterSqlText, RefusesWhatCannotBeAsked)
{
    struct Caso {
        FilterNode condicao;
        const char* mensagem;
        // True when the refusal must be a FilterValueError with isDate() set. The other cases may
        // come as either exception type.
        bool data;
    };
    const Caso casos[] = {
        {FilterNode::condition("TPEDIDO__CODIGO) or (1=1", FilterOperator::Igual, "1"),
         "Campo desconhecido no filtro", false},
        {FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::Contem, "1"),
         "vale só para campos de texto", false},
        {FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::Igual, "dez"),
         "Valor inválido para o campo Pedidos:Código", false},
        {FilterNode::condition("TPEDIDO__DATA", FilterOperator::Igual, "31/02/2026"),
         "Valor inválido", true},
        {FilterNode::condition("TPEDIDO__DATA", FilterOperator::Entre, "01/02/2026", ""),
         "Informe o valor", true},
        {FilterNode::condition("TPEDIDO__FOTO", FilterOperator::Igual, "1"),
         "não pode ser usado no filtro", false},
    };
    for (const Caso& c : casos) {
        try {
            sql(e({c.condicao}));
            // Reached only when sql() threw nothing. The failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << "accepted " << c.mensagem;
        } catch (const FilterValueError& erro) {
            EXPECT_TRUE(erro.message().contains(QString::fromUtf8(c.mensagem)))
                << erro.message().toStdString();
            EXPECT_EQ(erro.isDate(), c.data) << c.mensagem;
        } catch (const Exception& erro) {
            // This handler gets what is not a FilterValueError, so a date case landing here has
            // lost its type and fails.
            EXPECT_FALSE(c.data) << c.mensagem;
            EXPECT_TRUE(erro.message().contains(QString::fromUtf8(c.mensagem)))
                << erro.message().toStdString();
        }
    }
}

TEST(FilterSavedForm, RoundTripKeepsTreeAndDropsWhatNoLongerApplies)
{
    const FilterNode raiz =
        e({FilterNode::condition("TCLIENTE__NOME", FilterOperator::ComecaCom, "Jo"),
           e({FilterNode::condition("TPEDIDO__DATA", FilterOperator::Entre, "01/01/2026",
                                    "31/01/2026"),
              FilterNode::condition("TPEDIDO__CODIGO", FilterOperator::NaoVazio)},
             true)});
    const QString texto = filterToText(raiz);
    // Texts are compared instead of trees: one comparison covers nesting, operators and values
    // together.
    EXPECT_EQ(filterToText(filterFromText(texto)), texto);

    // A field that left the dictionary, and an operator this version does not know.
    QString antigo = texto;
    antigo.replace("\"nao_vazio\"", "\"em_lista\"");
    const FilterNode lido =
        filterFromText(antigo, [](const QString& nome) { return nome != "TCLIENTE__NOME"; });
    // Of the three conditions two are dropped, one by the name check and one by its operator. What
    // is left is the root, its "or" group and the date range inside it.
    ASSERT_EQ(lido.children.size(), 1u);
    ASSERT_TRUE(lido.children[0].isGroup());
    EXPECT_TRUE(lido.children[0].any);
    ASSERT_EQ(lido.children[0].children.size(), 1u);
    EXPECT_EQ(lido.children[0].children[0].value2, "31/01/2026");

    // Nothing, no JSON at all, an array, and a lone condition where the root group belongs: each
    // must read as an empty filter without throwing.
    for (const char* lixo :
         {"", "não é filtro", "[1,2]", "{\"campo\":\"X\",\"operador\":\"igual\"}"})
        EXPECT_TRUE(filterFromText(QString::fromUtf8(lixo)).isEmpty()) << lixo;
}

}  // namespace
