#include "framework/data/ZOLQuery.h"

#include "framework/data/QEPConnection.h"
#include "framework/data/SystemTrace.h"
#include "platform/core/DateTimeFormat.h"

namespace zol {
namespace {

QString textoDoParametro(const platform::Param& p)
{
    if (p.isNull())
        return {};
    switch (p.dataType()) {
        case platform::FieldType::Date:
        case platform::FieldType::Time:
        case platform::FieldType::DateTime: {
            const QVariant v = p.value();
            const double dias = v.toDouble();
            return platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                                            platform::TDateTime(dias));
        }
        default:
            return p.asString();
    }
}

}  // namespace

TZOLQuery::TZOLQuery(TQEPConnection* connection, const QString& name) : platform::Query(name)
{
    setConnection(connection);
}

TQEPConnection* TZOLQuery::Connection() const
{
    return FConnection;
}

void TZOLQuery::setConnection(TQEPConnection* connection)
{
    FConnection = connection;
    setConnectionName(connection ? connection->connectionName() : QString());
}

bool TZOLQuery::apagaSolicitacoes(const QString& texto)
{
    return texto.contains(QLatin1String("DELETE"), Qt::CaseInsensitive) &&
           texto.contains(QLatin1String("TSOL_MAX_OS"), Qt::CaseInsensitive);
}

void TZOLQuery::setCommandText(const QString& texto)
{
    if (apagaSolicitacoes(texto))
        GravaLogSistema(FConnection, QStringLiteral("Query SetCommandText : ") + texto);
    FCommandText = texto;
    setSql(texto);
}

void TZOLQuery::doBeforeExecute()
{
    platform::Query::doBeforeExecute();
    const QString texto = sql();
    if (!apagaSolicitacoes(texto))
        return;
    QString descricao = texto;
    if (!params().isEmpty()) {
        descricao += QStringLiteral(" / Parametros: ");
        for (const platform::Param& p : params())
            descricao += QLatin1Char(' ') + p.name() + QStringLiteral(" = ") + textoDoParametro(p);
    }
    GravaLogSistema(FConnection,
                    QStringLiteral("Query (%1) BeforeExec : ").arg(name()) + descricao);
}

}  // namespace zol
