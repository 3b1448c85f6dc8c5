/*
 * Adds and removes change history rows, each with a single parameterised statement on the
 * connection of the table passed in. Both routines identify the record by the same pair,
 * TabelaSemDB and RetornaValoresIndicePrimario, read at the moment of the call. The table must
 * therefore stand on the record concerned, and the two must keep building the pair alike, or a
 * deletion would miss the rows written earlier.
 */
#include "framework/data/schema/ChangeHistory.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Codes.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Params.h"

namespace zol {
namespace {

// An empty text stays an empty text: a null byte array would be bound as NULL.
QByteArray bytesDoTexto(const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

}  // namespace

void RegistraHistoricoAlteracao(TTB& tabela, const QString& pAlteracao,
                                const QString& pCampoAlterado, const QString& pInfoAnterior,
                                const QString& pInfoNova, const QString& pObs)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    TZOLQuery consulta(&conexao);
    consulta.setSql(dialeto::insereHistoricoAlteracao(conexao.TipoBanco()));
    // Hands back the query's own parameter by reference, so each setter below fills the statement
    // directly.
    auto p = [&consulta](const QString& nome) -> platform::Param& {
        return consulta.paramByName(nome);
    };
    p(QStringLiteral("ID")).setAsString(CodigoGUID());
    p(QStringLiteral("TABELA_LINK")).setAsString(tabela.TabelaSemDB());
    p(QStringLiteral("TABELA_INDICE_PRIMARIO")).setAsString(tabela.RetornaValoresIndicePrimario());
    // The user comes from process-wide globals, not from the caller, so they have to be set before
    // a history row is written.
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
    TZOLQuery consulta(&comandos::conexaoDe(tabela));
    // Every history row of the record goes, whatever its date or user. The count of deleted rows
    // is not looked at, so a record without history passes silently.
    consulta.setSql(
        QStringLiteral("delete from thistorico_alteracoes where tabela_link = :tabela_link and "
                       "tabela_indice_primario =:tabela_indice_primario"));
    consulta.paramByName(QStringLiteral("tabela_link")).setAsString(tabela.TabelaSemDB());
    consulta.paramByName(QStringLiteral("tabela_indice_primario"))
        .setAsString(tabela.RetornaValoresIndicePrimario());
    consulta.execSql();
}

}  // namespace zol
