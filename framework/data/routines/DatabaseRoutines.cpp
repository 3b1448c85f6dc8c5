/*
 * Answers small questions about a database: whether a file matches its registered digest, a
 * company's UTC offset, a printable connection summary, and a row-limited select in the right
 * dialect. The two lookups each run a query of their own on the caller's connection. The select
 * routines pass their work on to the dialect module.
 */
#include "framework/data/routines/DatabaseRoutines.h"

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/TimeZone.h"
#include "platform/dataset/Field.h"

namespace zol {

bool VerificaArquivoAtualizado(TConnection* connection, const QString& pasta, const QString& nome)
{
    // The folder is put directly before the name, so pasta must end with its path separator.
    TZOLQuery query(connection);
    query.setSql(QStringLiteral("select MD5 from TARQ_VER where upper(ARQUIVO) = :pARQUIVO"));
    query.paramByName(QStringLiteral("pARQUIVO")).setAsString(nome.toUpper());
    query.open();
    const QString registrado =
        query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("MD5")).asString();
    return registrado == md5Arquivo(pasta + nome);
}

QString RetornaFusoHorario(TConnection* connection, const QString& estado, int codigoEmpresa)
{
    TZOLQuery query(connection);
    query.setSql(
        QStringLiteral("Select horario_verao from TEMPRESA where codigo = %1").arg(codigoEmpresa));
    query.open();
    // A missing company raises, whereas an existing one with a null switch counts as 0.
    if (query.isEmpty())
        throw Exception(QStringLiteral("Empresa %1 não encontrada: não há horario_verao para ler.")
                            .arg(codigoEmpresa));
    const platform::Field& verao = query.fieldByName(QStringLiteral("horario_verao"));
    return FusoHorarioEstado(estado, verao.isNull() ? 0 : verao.asInteger());
}

QString TipoBancoString(TQEPConnection* connection)
{
    if (!connection)
        return {};
    const TTipoBanco tipo = connection->TipoBanco();
    const TDriverParams& p = connection->Params();
    // Empty parts stay in the join, so a connection without a password shows two blanks in a row
    // after the user name.
    QStringList partes{TQEPConnection::TipoBancoToStr(tipo), p.value(QStringLiteral("User_Name")),
                       p.Password.isEmpty() ? QString() : QStringLiteral("******")};
    if (tipo == tbInterbase)
        partes << p.value(QStringLiteral("HostName"));
    partes << p.value(QStringLiteral("Database"));
    return partes.join(QLatin1Char(' '));
}

QString AjustaSelectFrist(TTipoBanco tipoBanco, const QString& select)
{
    return dialeto::ajustaSelectFirst(tipoBanco, select);
}

QString AjustaSelectFrist(int tipoBanco, const QString& select)
{
    // The range check precedes the cast and relies on tbInterbase being the lowest kind and tbODBC
    // the highest.
    if (tipoBanco < tbInterbase || tipoBanco > tbODBC)
        return select;
    return dialeto::ajustaSelectFirst(static_cast<TTipoBanco>(tipoBanco), select);
}

}  // namespace zol
