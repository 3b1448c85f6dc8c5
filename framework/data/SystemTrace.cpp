#include "framework/data/SystemTrace.h"

#include <QApplication>
#include <QWidget>

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSetTypes.h"

namespace zol {
namespace {

QString nomeDaTela()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QWidget* tela = app ? QApplication::activeWindow() : nullptr;
    if (!tela)
        return QStringLiteral("Não foi possível identificar a tela");
    return tela->objectName().isEmpty() ? QString::fromLatin1(tela->metaObject()->className())
                                        : tela->objectName();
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
