// Record by record on a large table: the database says which key follows or precedes the
// current one in index order, and the table is reopened on that row alone.

#include "framework/data/Dialect.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableKeys.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"

namespace zol {

// Steps a table one record forward or back without loading the rows in between. Both entry points
// go through navega, which takes the last field of the index as the one to step on, asks the
// database for its neighbouring value through the shared xSqlQueryTmp, and hands a condition such
// as FIELD = :ZOLP5 to posicionaComCondicao, which closes the table and reopens it. The current
// value must therefore be read before that last call. Nested tables are refused at the start.
void TTB::TB_Proximo(bool Usar_Filtro2, const QString& IndiceAdicional)
{
    navega(true, Usar_Filtro2, IndiceAdicional);
}

void TTB::TB_Anterior(bool Usar_Filtro2, const QString& IndiceAdicional)
{
    navega(false, Usar_Filtro2, IndiceAdicional);
}

void TTB::navega(bool proximo, bool Usar_Filtro2, const QString& IndiceAdicional)
{
    recusaSeAninhado(QStringLiteral("PosicionaTB. Utilize comandos básicos Next,Prior,First"));
    const bool primario = IndiceAdicional.trimmed().isEmpty();
    const QString indice = primario ? IndicePrimario() : IndiceAdicional;
    QStringList campos = tabela::nomesDeCampos(indice, 15);
    if (primario)
        for (QString& campo : campos)
            campo = nomeDoDicionario(campo);
    if (campos.isEmpty())
        return;
    const QString ultimo = campos.last();

    // Going forward from a closed or empty table, there is no current value to compare with, so
    // the table opens on the lowest value of the field.
    if (proximo) {
        if (!active() || isEmpty()) {
            QVariant minimo;
            try {
                minimo = Minimo(ultimo);
            } catch (const std::exception&) {
                throw Exception(QStringLiteral("Ver volta codigo no tb"));
            }
            posicionaComCondicao(ultimo + QStringLiteral(" = :") + nomeParametro(minimo), true);
            return;
        }
    }
    platform::Field& campo = fieldByName(ultimo);
    if (proximo) {
        // On the highest value the table stays as it is instead of being reopened on 1=2. Text
        // fields and steps backwards skip this test and learn from the query that there is no
        // neighbour.
        if (!platform::isTextType(campo.dataType())) {
            bool noUltimo = false;
            try {
                noUltimo = chaves::mesmoValor(campo, Maximo(ultimo));
            } catch (const std::exception&) {
                throw Exception(QStringLiteral("Ver volta codigo no tb"));
            }
            if (noUltimo)
                return;
        }
    }

    QString condicoes;
    QList<std::pair<QString, QString>> pares;
    if (MasterSource() && !MasterFields.isEmpty() && !FIndexFieldNames.isEmpty()) {
        // Limits the search to the rows of the current master; vinculaMestre below binds the
        // values for these same pairs.
        pares = sqltabela::paresMestreDetalhe(FIndexFieldNames, MasterFields);
        for (const auto& [detalhe, campoMestre] : pares)
            sqltabela::acrescentaCondicao(
                condicoes,
                sqltabela::condicaoDetalhe(detalhe, _AgruparEmpresa, _EmpresaAgrupar, 2));
    }
    if (condicoes.contains(QLatin1String("where")) && Usar_Filtro2 && !_Filtro2.trimmed().isEmpty())
        condicoes += QStringLiteral(" and ") + _Filtro2;
    sqltabela::acrescentaCondicao(
        condicoes, ultimo + (proximo ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
                       QStringLiteral(":VALOR_ATUAL"));

    TZOLQueryInternal& consulta = *xSqlQueryTmp;
    consulta.close();
    consulta.setCommandText(dialeto::registroVizinho(xSqlDataSet->XTpBanco, ultimo, TabelaSemDB(),
                                                     condicoes, indice, proximo));
    platform::Params& params = consulta.params();
    vinculaMestre(params, pares, mestre());
    FSql.parametros().vincula(params);
    // Taken from the open record, so it has to happen before posicionaComCondicao closes the
    // table.
    params.byName(QStringLiteral("VALOR_ATUAL")).assignField(campo);
    consulta.open();
    const QVariant encontrado = consulta.isEmpty() ? QVariant() : consulta.fields().at(0)->value();
    consulta.close();
    // Without a following row the table shows none.
    posicionaComCondicao(encontrado.isValid()
                             ? ultimo + QStringLiteral(" = :") + nomeParametro(encontrado)
                             : QStringLiteral("1=2"),
                         true);
}

}  // namespace zol
