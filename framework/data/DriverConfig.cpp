#include "framework/data/DriverConfig.h"

namespace zol {
namespace {

QString entreChaves(const QString& valor)
{
    QString texto = valor;
    texto.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + texto + QLatin1Char('}');
}

QString stringOdbc(const QList<std::pair<QString, QString>>& atributos)
{
    QStringList partes;
    for (const auto& [nome, valor] : atributos)
        if (!valor.isEmpty())
            partes << nome + QLatin1Char('=') + entreChaves(valor);
    return partes.join(QLatin1Char(';'));
}

QString firebirdDatabase(const TAlias& alias)
{
    const QString arquivo = alias.Path + alias.DataBase;
    return alias.HostName.isEmpty() ? arquivo : alias.HostName + QLatin1Char(':') + arquivo;
}

}  // namespace

QString TDriverParams::value(const QString& nome) const
{
    if (nome.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
        return Password.reveal();
    for (const auto& [n, v] : Itens)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

TDriverParams montaParametrosDriver(const TAlias& alias)
{
    TDriverParams p;
    p.Password = alias.Password;
    const QString user = alias.UserName;
    switch (alias.TipoBanco) {
        case tbInterbase:
            p.DriverName = QStringLiteral("FB");
            p.Itens = {{QStringLiteral("CharacterSet"), QStringLiteral("UTF8")},
                       {QStringLiteral("User_Name"), user},
                       {QStringLiteral("Database"), firebirdDatabase(alias)}};
            break;
        case tbSQLServer:
            p.DriverName = QStringLiteral("MSSQL");
            p.Itens = {{QStringLiteral("User_Name"), user},
                       {QStringLiteral("Database"), alias.DataBase},
                       {QStringLiteral("Server"), alias.HostName},
                       {QStringLiteral("SchemaOverride"), QStringLiteral("sa.dbo")},
                       {QStringLiteral("Prepare SQL"), QStringLiteral("False")},
                       {QStringLiteral("ConnectTimeout"), QStringLiteral("60")},
                       {QStringLiteral("Mars_Connection"), QStringLiteral("True")},
                       {QStringLiteral("HostName"), alias.HostName},
                       {QStringLiteral("BlobSize"), QStringLiteral("-1")},
                       {QStringLiteral("ErrorResourceFile"), QString()},
                       {QStringLiteral("LocaleCode"), QStringLiteral("0000")},
                       {QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommitted")}};
            break;
        case tbODBC:
            p.DriverName = QStringLiteral("ODBC");
            p.Itens = {{QStringLiteral("User_Name"), user},
                       {QStringLiteral("Database"), alias.DataBase},
                       {QStringLiteral("DataSource"), alias.HostName}};
            break;
        case tbMySQL:
            p.DriverName = QStringLiteral("MySQL");
            p.Itens = {{QStringLiteral("User_Name"), user},
                       {QStringLiteral("Database"), alias.DataBase},
                       {QStringLiteral("Server"), alias.HostName}};
            break;
        case tbOracle:
            p.DriverName = QStringLiteral("Ora");
            p.Itens = {{QStringLiteral("User_Name"), user},
                       {QStringLiteral("Database"), alias.DataBase},
                       {QStringLiteral("Server"), alias.HostName}};
            break;
    }
    return p;
}

QString mensagemSemDriver(TTipoBanco tipoBanco)
{
    return QStringLiteral("Não há driver de banco de dados para o tipo %1 neste sistema.")
        .arg(TipoBancoToStr(tipoBanco));
}

QSqlDatabase criaConexaoSql(const TAlias& alias, const QString& connectionName)
{
    if (const SqlConnectionFactory& fabrica = sqlConnectionFactoryHook().get())
        return fabrica(alias, connectionName);
    const QString senha = alias.Password.reveal();
    switch (alias.TipoBanco) {
        case tbInterbase: {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
            QString host = alias.HostName;
            if (const qsizetype barra = host.indexOf(QLatin1Char('/')); barra > 0) {
                db.setPort(host.mid(barra + 1).toInt());
                host.truncate(barra);
            }
            db.setHostName(host);
            db.setDatabaseName(alias.Path + alias.DataBase);
            db.setUserName(alias.UserName);
            db.setPassword(senha);
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            return db;
        }
        case tbMySQL: {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
            QStringList opcoes{QStringLiteral("CLIENT_FOUND_ROWS=1")};
            const QString host = alias.HostName;
            if (host.startsWith(QLatin1Char('/'))) {
                opcoes << QStringLiteral("UNIX_SOCKET=") + host;
            } else if (const qsizetype doisPontos = host.lastIndexOf(QLatin1Char(':'));
                       doisPontos > 0) {
                db.setHostName(host.left(doisPontos));
                db.setPort(host.mid(doisPontos + 1).toInt());
            } else {
                db.setHostName(host);
            }
            db.setDatabaseName(alias.DataBase);
            db.setUserName(alias.UserName);
            db.setPassword(senha);
            db.setConnectOptions(opcoes.join(QLatin1Char(';')));
            return db;
        }
        case tbSQLServer: {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
            db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};") +
                               stringOdbc({{QStringLiteral("SERVER"), alias.HostName},
                                           {QStringLiteral("DATABASE"), alias.DataBase},
                                           {QStringLiteral("UID"), alias.UserName},
                                           {QStringLiteral("PWD"), senha}}) +
                               QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8"));
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=60"));
            return db;
        }
        case tbODBC: {
            // The driver writes "DSN=" in front of a name that carries no DRIVER or SERVER.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
            const QString resto = stringOdbc({{QStringLiteral("DATABASE"), alias.DataBase},
                                              {QStringLiteral("UID"), alias.UserName},
                                              {QStringLiteral("PWD"), senha}});
            db.setDatabaseName(entreChaves(alias.HostName) +
                               (resto.isEmpty() ? QString() : QLatin1Char(';') + resto));
            return db;
        }
        case tbOracle:
            break;
    }
    return {};
}

platform::Hook<SqlConnectionFactory>& sqlConnectionFactoryHook()
{
    static platform::Hook<SqlConnectionFactory> hook;
    return hook;
}

}  // namespace zol
