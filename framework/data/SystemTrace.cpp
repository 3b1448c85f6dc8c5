#include "framework/data/SystemTrace.h"

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Globals.h"
#include "framework/library/OpenScreens.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSetTypes.h"

namespace zol {
namespace {

QString nomeDaTela()
{
    const QString nome = activeScreenName();
    return nome.isEmpty() ? QStringLiteral("Não foi possível identificar a tela") : nome;
}

}  // namespace

QString DescricaoLogSistema(const QString& texto)
{
    return QStringLiteral("usuario : ") + XUsuario + QStringLiteral(" - Tela: ") + nomeDaTela() +
           QStringLiteral(" - ") + texto;
}

void GravaLogSistema(TQEPConnection* connection, const QString& texto)
{
    if (!connection)
        throw platform::DataSetError(
            QStringLiteral("Conexão não atribuída para gravar o log do sistema"));
    TZOLQuery query(connection);
    query.setSql(
        QStringLiteral("INSERT INTO TLOG_SISTEMA (DATA, DESCRICAO) VALUES (:pData, :pDescricao)"));
    query.paramByName(QStringLiteral("pData")).setAsDateTime(platform::now());
    query.paramByName(QStringLiteral("pDescricao"))
        .setAsString(DescricaoLogSistema(texto).left(kTamanhoDescricaoLog));
    query.execSql();
}

}  // namespace zol
