/*
 * Parses the "name=name" lists found in control properties, and fills and runs the queries behind
 * lookup lists. Opening a list passes through the parameter step, so a new run sees the bound
 * record's current values.
 */
#include "framework/ui/fields/LookupSupport.h"

#include <cmath>

#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {

QList<std::pair<QString, QString>> ParesDeCampos(const QString& texto,
                                                 const QRegularExpression& separador)
{
    QList<std::pair<QString, QString>> lista;
    for (const QString& item : texto.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype igual = item.indexOf(QLatin1Char('='));
        // The split is at the first "=", so "A=B=C" gives ("A", "B=C") and "A=" gives ("A", "").
        // The second test catches " =B", where "=" is at index 1 but the name is blank.
        if (igual > 0 && !item.left(igual).trimmed().isEmpty())
            lista.append({item.left(igual).trimmed(), item.mid(igual + 1).trimmed()});
    }
    return lista;
}

void PreencheParametrosLookup(TZOLQuery& consulta, platform::DataSet& ligado)
{
    for (platform::Param& p : consulta.params()) {
        const QString nome = p.name().toUpper();
        if (nome == QLatin1String("NOW")) {
            p.setAsDateTime(platform::now());
        } else if (nome == QLatin1String("DATE")) {
            // The time is the fraction of the day number, so rounding down drops it: 45000.75
            // becomes 45000.
            p.setAsDateTime(std::floor(platform::now()));
        } else if (nome == QLatin1String("COD_USUARIO")) {
            p.setAsInteger(XCodUsuario);
        } else if (nome == QLatin1String("COD_EMPRESA")) {
            p.setAsInteger(XCodEmpresa);
        } else if (nome.contains(QLatin1String("MASTERSOURCE"))) {
            auto* tabela = dynamic_cast<TTB*>(&ligado);
            platform::DataSet* mestre =
                tabela && tabela->MasterSource() ? tabela->MasterSource()->dataSet() : nullptr;
            if (!mestre)
                throw Exception(
                    QStringLiteral("QEPControle Query lookup MASTERFIELD NÃO DEFINIDO"));
            // "MASTERSOURCE_" has 13 characters, so "MASTERSOURCE_COD" reads the master's field
            // COD.
            p.assignField(mestre->fieldByName(p.name().mid(13)));
        } else {
            p.assignField(ligado.fieldByName(p.name()));
        }
    }
}

QStringList AbreListaLookup(TZOLQuery& consulta, const QString& sql, platform::DataSet& ligado,
                            const QString& campoExibido)
{
    consulta.close();
    consulta.setCommandText(sql);
    // This has to stand between setting the text and opening: the loop goes over the parameters
    // the query has by then, and open runs with their values.
    PreencheParametrosLookup(consulta, ligado);
    consulta.open();
    QStringList itens;
    const platform::Field& exibido = consulta.fieldByName(campoExibido);
    // The field reference is taken once and gives the text of the current row as the cursor moves;
    // the loop leaves the query past its last row.
    for (consulta.first(); !consulta.eof(); consulta.next())
        itens << exibido.asString();
    return itens;
}

}  // namespace zol
