#include "framework/data/table/TableLog.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {
namespace {

const QString kUtilitario = QStringLiteral("UTILITARIO_ZOL");

QString textoDoValor(const QVariant& valor)
{
    return valor.isValid() && !valor.isNull() ? valor.toString() : QString();
}

}  // namespace

void GravaLogTabela(TTB& tabela, const QString& nomeTabela, const QString& chave,
                    const QString& operacao)
{
    if (XIgnoraLogZOL)
        return;
    QString log;
    for (const QString& nome : tabela._CamposLog()) {
        const platform::Field* campo = tabela.findField(nome);
        if (!campo)
            continue;
        const QVariant pendente = campo->value();
        const QVariant gravado = campo->oldValue();
        if (pendente == gravado)
            continue;
        log += campo->displayLabel() + QStringLiteral(": De ") + textoDoValor(pendente) +
               QStringLiteral("  Para (") + textoDoValor(gravado) + QStringLiteral(")\r\n");
    }
    if (log.isEmpty())
        return;

    TConnection& conexao = comandos::conexaoDe(tabela);
    const int codigo =
        comandos::contagem(conexao, {QStringLiteral("select count(*) as total from TLOG_ZOL"), {}});
    const platform::TDateTime agora = platform::now();
    TZOLQuery consulta(&conexao);
    consulta.setSql(QStringLiteral(
        "insert into TLOG_ZOL (COD_EMPRESA, TABELA, USUARIO, CODIGO, CHAVE_PRIMARIA, DATA, "
        "OPERACAO, HORA, LOG) values (:COD_EMPRESA, :TABELA, :USUARIO, :CODIGO, "
        ":CHAVE_PRIMARIA, :DATA, :OPERACAO, :HORA, :LOG)"));
    auto p = [&consulta](const QString& nome) -> platform::Param& {
        return consulta.paramByName(nome);
    };
    p(QStringLiteral("COD_EMPRESA")).setAsInteger(1);
    p(QStringLiteral("TABELA")).setAsString(nomeTabela.isEmpty() ? kUtilitario : nomeTabela);
    p(QStringLiteral("USUARIO")).setAsString(XUsuario.isEmpty() ? kUtilitario : XUsuario);
    p(QStringLiteral("CODIGO")).setAsInteger(codigo);
    p(QStringLiteral("CHAVE_PRIMARIA")).setAsString(chave);
    p(QStringLiteral("DATA")).setAsDate(agora);
    p(QStringLiteral("OPERACAO")).setAsString(operacao);
    p(QStringLiteral("HORA")).setAsTime(agora);
    p(QStringLiteral("LOG")).setAsMemo(log);
    consulta.execSql();
}

}  // namespace zol
