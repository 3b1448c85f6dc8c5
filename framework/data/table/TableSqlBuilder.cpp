#include "framework/data/table/TableSqlBuilder.h"

#include <cmath>

#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/ZOLQueryInternal.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {
namespace {

const platform::TDateTime kDataNula = platform::encodeDate(1890, 1, 1);

}  // namespace

void TConstrutorSql::monta(sqltabela::TEntrada& entrada, TZOLQueryInternal& consulta,
                           platform::DataSet* mestre)
{
    const sqltabela::TInstrucao instrucao = sqltabela::monta(entrada);
    camposSelect_ = instrucao.camposSelect;
    parametros_.descartaSemUso({entrada.filter, entrada.filtro2, entrada.filtro3});
    consulta.close();
    consulta.setCommandText(instrucao.sql);
    platform::Params& params = consulta.params();
    vinculaMestre(params, instrucao.paresMestre, mestre);
    const QStringList proprios = parametros_.vincula(params);
    for (platform::Param& p : params) {
        if (!p.isNull() || proprios.contains(p.name()))
            continue;
        const platform::FieldType tipo = p.dataType();
        if (p.name().compare(QLatin1String("DATAAGORA"), Qt::CaseInsensitive) == 0)
            p.setAsDateTime(platform::now());
        else if (platform::isDateTimeType(tipo))
            p.setAsDate(platform::encodeDate(1, 1, 1));
        // A text stays null, which selects nothing: "0" is a value a text key can hold, and
        // the rows a detail reads are not only shown: its master's insert gives its new key
        // to every one of them.
        else if (!platform::isTextType(tipo) && !platform::isBinaryType(tipo))
            p.setAsInteger(0);
    }
}

void vinculaMestre(platform::Params& params, const QList<std::pair<QString, QString>>& pares,
                   platform::DataSet* mestre)
{
    if (!mestre || !mestre->active())
        return;
    for (const auto& [detalhe, campoMestre] : pares) {
        platform::Param* p = params.find(detalhe);
        platform::Field* origem = mestre->findField(campoMestre);
        if (!p || !origem)
            continue;
        if (tabela::ehCampoData(*origem)) {
            p->setAsDate(origem->isNull() ? kDataNula : std::floor(origem->asDateTime()));
        } else if (origem->isNull()) {
            if (tabela::ehCampoNumerico(*origem))
                p->setAsInteger(0);
            else
                p->setAsString(QString());
        } else {
            p->assignField(*origem);
        }
    }
}

}  // namespace zol
