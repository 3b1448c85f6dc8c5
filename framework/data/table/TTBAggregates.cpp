// Sums, maxima, minima and counts over the table's rows, computed by the database under
// the table's own conditions, on a table made for the one statement.

#include "framework/data/table/BusyCursor.h"
#include "framework/data/table/TTB.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Each aggregate builds a short-lived TTB with tabelaDeAgregado, whose select list is a single
// aggregate expression, and copies Filter, Filtered and _Filtro2 onto it as its flags decide.
// unicoValor then opens that table, reads the one column by its alias and closes it, so the
// conditions must be in place before that call. The calling table's rows and position play no part
// in the result. A null result, which SQL gives for a sum, maximum or minimum over no rows, comes
// back as 0.
QVariant unicoValor(TTB& tabela, const QString& coluna)
{
    tabela.open();
    const QVariant valor = tabela.fieldByName(coluna).value();
    tabela.close();
    return valor;
}

}  // namespace

QVariant TTB::Soma(const QString& Campos, const QString& WhereAdicional, bool IgnoraFiltros)
{
    TCursorEspera cursor;
    std::unique_ptr<TTB> x = tabelaDeAgregado(
        QStringLiteral("sum(") + Campos + QStringLiteral(") as Soma "), WhereAdicional);
    // Unlike the other aggregates, the sum takes the table's conditions when told to ignore them.
    if (IgnoraFiltros) {
        x->FFilter = FFilter;
        x->FFiltered = FFiltered;
        x->_Filtro2 = _Filtro2;
    }
    x->_AgruparEmpresa = _AgruparEmpresa;
    x->_EmpresaAgrupar[0] = _EmpresaAgrupar[0];
    x->_EmpresaAgrupar[1] = _EmpresaAgrupar[1];
    const QVariant soma = unicoValor(*x, QStringLiteral("soma"));
    return soma.isValid() && !soma.isNull() ? soma.toDouble() : 0.0;
}

QVariant TTB::Maximo(const QString& Campos, const QString& WhereAdicional, bool IgnoraFiltros)
{
    TCursorEspera cursor;
    std::unique_ptr<TTB> x = tabelaDeAgregado(
        QStringLiteral("max(") + Campos + QStringLiteral(") as maximo"), WhereAdicional);
    x->setName(name() + QStringLiteral("_maximo"));
    if (!IgnoraFiltros) {
        x->FFilter = FFilter;
        x->FFiltered = FFiltered;
        x->_Filtro2 = _Filtro2;
    }
    // One-shot: the first Maximo after a search runs with Filtered off, which also puts _Filtro2
    // out of use, and clears the flag so that the next one is filtered again.
    if (XverificaPesquisa) {
        x->FFiltered = false;
        XverificaPesquisa = false;
    }
    const QVariant maximo = unicoValor(*x, QStringLiteral("maximo"));
    return maximo.isValid() && !maximo.isNull() ? maximo : QVariant(0);
}

QVariant TTB::Minimo(const QString& Campos, const QString& WhereAdicional, bool IgnoraFiltros)
{
    TCursorEspera cursor;
    std::unique_ptr<TTB> x = tabelaDeAgregado(
        QStringLiteral("min(") + Campos + QStringLiteral(") as maximo "), WhereAdicional);
    if (!IgnoraFiltros) {
        x->FFilter = FFilter;
        x->FFiltered = FFiltered;
        x->_Filtro2 = _Filtro2;
    }
    // The min() column carries the alias maximo too, so the name read here must stay the same as
    // in the select list.
    const QVariant minimo = unicoValor(*x, QStringLiteral("maximo"));
    return minimo.isValid() && !minimo.isNull() ? minimo : QVariant(0);
}

int TTB::Contar(const QString& WhereAdicional, bool IgnoraFiltro, bool ignoraFiltro2)
{
    std::unique_ptr<TTB> x = tabelaDeAgregado(QStringLiteral("count(*) as Soma "), WhereAdicional);
    if (!IgnoraFiltro)
        x->FFilter = FFilter;
    // Copied even when Filter is ignored, because _Filtro2 counts only while Filtered is on.
    x->FFiltered = FFiltered;
    if (!ignoraFiltro2)
        x->_Filtro2 = _Filtro2;
    const QVariant total = unicoValor(*x, QStringLiteral("soma"));
    return total.isValid() && !total.isNull() ? total.toInt() : 0;
}

}  // namespace zol
