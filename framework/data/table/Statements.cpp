/*
 * Runs the table code's statements and lets their failures reach the caller. A query gets its text
 * first, then its parameter values, and is opened last; the counting function goes through the
 * same path with a query of its own.
 */
#include "framework/data/table/Statements.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"

namespace zol::comandos {

TConnection& conexaoDe(const TTB& tabela)
{
    if (!tabela.Connection())
        throw Exception(QStringLiteral("Connection não definido para ") + tabela.name());
    return *tabela.Connection();
}

void executaComErro(TConnection& conexao, const QString& sql)
{
    // The switch belongs to the connection and outlives this call, so its old value is put back on
    // both ways out, before the exception travels on.
    const bool antes = conexao._ExibeMsgErroExecuteDirect();
    conexao.set_ExibeMsgErroExecuteDirect(true);
    try {
        conexao.ExecuteDirect(sql);
    } catch (...) {
        conexao.set_ExibeMsgErroExecuteDirect(antes);
        throw;
    }
    conexao.set_ExibeMsgErroExecuteDirect(antes);
}

void preparaSql(TZOLQuery& consulta, const QString& sql)
{
    consulta.setSql(QString());
    consulta.setSql(sql);
}

void abre(TZOLQuery& consulta, const QString& sql,
          const QList<std::pair<QString, QVariant>>& parametros)
{
    preparaSql(consulta, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.paramByName(nome).setValue(valor);
    consulta.open();
}

void abre(TZOLQuery& consulta, const SqlComParametros& instrucao)
{
    abre(consulta, instrucao.sql, instrucao.parametros);
}

int contagem(TConnection& conexao, const SqlComParametros& instrucao)
{
    TZOLQuery consulta(&conexao);
    abre(consulta, instrucao);
    // The column check guards the access to field 0 below.
    if (consulta.isEmpty() || consulta.fieldCount() == 0)
        return 0;
    return consulta.fields().at(0)->asInteger();
}

}  // namespace zol::comandos
