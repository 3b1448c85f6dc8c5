#include "framework/data/schema/ChangeHistory.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/schema/SchemaSupport.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Codes.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {
namespace {

const QString kUtilitario = QStringLiteral("UTILITARIO_ZOL");

// An empty text stays an empty text: a null byte array would be bound as NULL.
QByteArray bytesDoTexto(const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

QString textoDoValor(const QVariant& valor)
{
    return valor.isValid() && !valor.isNull() ? valor.toString() : QString();
}

}  // namespace

void RegistraHistoricoAlteracao(TTB& tabela, const QString& pAlteracao,
                                const QString& pCampoAlterado, const QString& pInfoAnterior,
                                const QString& pInfoNova, const QString& pObs)
{
    TConnection& conexao = estrutura::conexaoDe(tabela);
    TZOLQuery consulta(&conexao);
    consulta.setSql(dialeto::insereHistoricoAlteracao(conexao.TipoBanco()));
    auto p = [&consulta](const QString& nome) -> platform::Param& {
        return consulta.paramByName(nome);
    };
    p(QStringLiteral("ID")).setAsString(CodigoGUID());
    p(QStringLiteral("TABELA_LINK")).setAsString(tabela.TabelaSemDB());
    p(QStringLiteral("TABELA_INDICE_PRIMARIO")).setAsString(tabela.RetornaValoresIndicePrimario());
    p(QStringLiteral("COD_USUARIO")).setAsInteger(XCodUsuario);
    p(QStringLiteral("NOME_USUARIO")).setAsString(XUsuario);
    p(QStringLiteral("DATA_ALTERACAO")).setAsDateTime(platform::now());
    p(QStringLiteral("ALTERACAO")).setAsString(pAlteracao);
    p(QStringLiteral("CAMPO_ALTERADO")).setAsString(pCampoAlterado);
    p(QStringLiteral("INFO_ANTERIOR")).setAsBlob(bytesDoTexto(pInfoAnterior));
    p(QStringLiteral("INFO_NOVA")).setAsBlob(bytesDoTexto(pInfoNova));
    p(QStringLiteral("OBS")).setAsBlob(bytesDoTexto(pObs));
    consulta.execSql();
}

void ApagaHistoricoAlteracao(TTB& tabela)
{
    TZOLQuery consulta(&estrutura::conexaoDe(tabela));
    consulta.setSql(
        QStringLiteral("delete from thistorico_alteracoes where tabela_link = :tabela_link and "
                       "tabela_indice_primario =:tabela_indice_primario"));
    consulta.paramByName(QStringLiteral("tabela_link")).setAsString(tabela.TabelaSemDB());
    consulta.paramByName(QStringLiteral("tabela_indice_primario"))
        .setAsString(tabela.RetornaValoresIndicePrimario());
    consulta.execSql();
}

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

    TConnection& conexao = estrutura::conexaoDe(tabela);
    const int codigo = estrutura::contagem(
        conexao, {QStringLiteral("select count(*) as total from TLOG_ZOL"), {}});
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
