/*
 * Hands out record codes from counter rows in TGENERAT and makes unique text codes. The next
 * number is found by reading the row and writing back one more, or by inserting the row when there
 * is none. Counter writes normally run on the caller's connection and are committed at once;
 * giving a code back leaves the caller's transaction open, and the repair after a refused key uses
 * a separate connection. The last text code is the only state an object keeps.
 */
#include "framework/data/table/TableCodes.h"

#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/TransactionScope.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Codes.h"
#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

const QString kLeContador =
    QStringLiteral("SELECT * FROM TGENERAT WHERE COD_EMPRESA = :COD_EMPRESA AND TABELA = :TABELA");
const QString kAtualizaContador = QStringLiteral(
    "UPDATE TGENERAT SET  VALOR = :VALOR WHERE COD_EMPRESA = :COD_EMPRESA AND TABELA = :TABELA");
// The starting value 1 is part of the statement, so it has no VALOR parameter and gravaContador
// must be called without a value for it.
const QString kInsereContador = QStringLiteral(
    "INSERT INTO TGENERAT (COD_EMPRESA,TABELA,VALOR) VALUES (:COD_EMPRESA, :TABELA, 1)");

// Writes to a counter are tried this many times before the error is given up.
constexpr int kTentativasContador = 3;

// Runs a statement on TGENERAT, touching only a transaction it starts itself. A counter's
// new value is committed at once (`sempre`), so that the other users see it; otherwise only a
// transaction started here is committed, and only when the connection commits by itself.
void executaNoContador(TConnection& conexao, TZOLQuery& comando, bool sempre)
{
    // If execSql throws, neither commit below is reached.
    TransactionScope transacao(conexao, TransactionScope::Reach::OwnOnly);
    comando.execSql();
    if (sempre)
        transacao.commitNow();
    else
        transacao.finish();
}

// `valor` must be given exactly when `sql` has a VALOR parameter, as it is the only one set
// conditionally.
void gravaContador(TConnection& conexao, const QString& sql, int empresa, const QString& chave,
                   std::optional<int> valor)
{
    TZOLQuery comando(&conexao);
    comando.setSql(sql);
    comando.paramByName(QStringLiteral("COD_EMPRESA")).setAsInteger(empresa);
    comando.paramByName(QStringLiteral("TABELA")).setAsString(chave);
    if (valor)
        comando.paramByName(QStringLiteral("VALOR")).setAsInteger(*valor);
    executaNoContador(conexao, comando, true);
}

// A connection of its own on the alias of `modelo`: the counter is set apart from whatever
// `modelo` is doing.
std::unique_ptr<TConnection> conexaoPropria(TConnection& modelo)
{
    auto conexao = std::make_unique<TConnection>();
    // The settings are made before Open, which needs the alias.
    conexao->set_CarregarTabelasSistema(false);
    conexao->set_Alias(modelo._Alias());
    conexao->setAutoCommit(true);
    conexao->set_ExibeMsgErroExecuteDirect(true);
    conexao->Open();
    // Open may return without a connection and without throwing, so the state is tested before the
    // connection is handed out.
    if (!conexao->Connected())
        throw Exception(QStringLiteral("Não foi possível abrir uma conexão para o alias ") +
                        modelo._Alias());
    return conexao;
}

}  // namespace

// Codes are drawn until one sorts after the last, so those from one object rise strictly as text.
// Another object keeps its own last code and is not compared.
QString TCodigosTabela::novoCodigoGUID()
{
    QString codigo = CodigoGUID();
    while (codigo <= FUltimoCodigoGerado)
        codigo = CodigoGUID();
    FUltimoCodigoGerado = codigo;
    return codigo;
}

// No row and a counter at 0 are different answers: nothing for the first, 0 for the second.
// proximo inserts on one and updates on the other.
std::optional<int> TCodigosTabela::contador(TConnection& conexao, int empresa, const QString& chave)
{
    TZOLQuery consulta(&conexao);
    consulta.setSql(kLeContador);
    consulta.paramByName(QStringLiteral("COD_EMPRESA")).setAsInteger(empresa);
    consulta.paramByName(QStringLiteral("TABELA")).setAsString(chave);
    consulta.open();
    if (consulta.isEmpty())
        return std::nullopt;
    return consulta.fieldByName(QStringLiteral("VALOR")).asInteger();
}

// A counter at 41 is written as 42 and 42 is returned. Each attempt reads the counter again, so if
// an insert fails because another user made the row meanwhile, the next attempt finds that row at
// 1 and returns 2.
int TCodigosTabela::proximo(TConnection& conexao, int empresa, const QString& chave)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            if (const std::optional<int> valor = contador(conexao, empresa, chave)) {
                const int codigo = *valor + 1;
                gravaContador(conexao, kAtualizaContador, empresa, chave, codigo);
                return codigo;
            }
            // Products of other companies are numbered by hand.
            if (chave == QLatin1String("TPRO_PRO") && empresa != 1)
                return 0;
            gravaContador(conexao, kInsereContador, empresa, chave, std::nullopt);
            return 1;
        } catch (const std::exception&) {
            // The last failure goes to the caller unchanged; earlier ones are dropped and the loop
            // starts over.
            if (tentativa >= kTentativasContador)
                throw;
        }
    }
}

// A value selects the update, which changes nothing when the row does not exist; no value selects
// the insert, which starts it at 1.
void TCodigosTabela::grava(TConnection& conexao, int empresa, const QString& chave,
                           std::optional<int> valor)
{
    gravaContador(conexao, valor ? kAtualizaContador : kInsereContador, empresa, chave, valor);
}

// With the counter at 42, giving back 42 sets it to 41, while giving back 40 changes nothing,
// because 41 and 42 have been handed out since.
void TCodigosTabela::devolve(TConnection& conexao, int empresa, const QString& chave, int codigo)
{
    const std::optional<int> valor = contador(conexao, empresa, chave);
    if (!valor || *valor != codigo)
        return;
    TZOLQuery comando(&conexao);
    comando.setSql(
        QStringLiteral("Update TGENERAT set  valor = :valor where cod_empresa = :cod_empresa and "
                       "tabela = :tabela"));
    comando.paramByName(QStringLiteral("valor")).setAsInteger(*valor - 1);
    comando.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
    comando.paramByName(QStringLiteral("tabela")).setAsString(chave);
    // Not forced to commit: inside a transaction of the caller the step back stays part of it and
    // is undone if that work is rolled back.
    executaNoContador(conexao, comando, false);
}

void TCodigosTabela::acertaAposViolacao(TConnection& modelo, TConnection* leitura, int empresa,
                                        const QString& chave, int valor)
{
    std::unique_ptr<TConnection> propria = conexaoPropria(modelo);
    const bool existe = contador(leitura ? *leitura : *propria, empresa, chave).has_value();
    // The new connection is opened before the assignment closes the old one, and the insert then
    // runs on it.
    if (!existe)
        propria = conexaoPropria(modelo);
    TZOLQuery comando(propria.get());
    // Unlike kInsereContador, this insert takes the value, so a missing counter starts at `valor`
    // and not at 1.
    comando.setSql(existe ? QStringLiteral("Update TGENERAT set valor = :valor where "
                                           "(cod_empresa = :cod_empresa) and (tabela = :tabela)")
                          : QStringLiteral("insert into TGENERAT (cod_empresa,tabela,valor) "
                                           "values (:cod_empresa,:tabela,:valor)"));
    comando.paramByName(QStringLiteral("valor")).setAsInteger(valor);
    comando.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
    comando.paramByName(QStringLiteral("tabela")).setAsString(chave);
    propria->ExecuteDirect(comando);
    if (existe)
        FechaMensagem();
}

}  // namespace zol
