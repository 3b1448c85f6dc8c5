// Codes per company and table from the counters of TGENERAT, and the repair of an insert
// the database refused for its key: a new code from the table's maximum, the counter set
// to it, and the record posted again.

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/data/table/TableSqlBuilder.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// A counter is identified by a company and a key text, worked out by empresaContador and
// chaveContador from the current record and its master. IncrementoGenerico takes the next code
// with that pair, and devolveCodigo and the key repair use it again so that they reach the same
// counter. When the database refuses a numbered record for its key, doOnReconcileError hands over
// to reparaViolacaoDeChave, which finds a free code with maximoParaReparo, corrects the counter
// and posts again. Ultimo uses the stored counter as a shortcut to the record with the highest
// code.
bool temCampoEmpresa(const QString& tabela)
{
    return TQEPConnection::PosCampo(tabela, QStringLiteral("cod_empresa")) >= 0 ||
           TQEPConnection::PosCampo(tabela, QStringLiteral("u_cod_empresa")) >= 0;
}

}  // namespace

// With _Thread on, only the table's own connection will do; otherwise the global XConexao comes
// first and the table's own is the fallback. It raises instead of giving null, so callers use the
// reference without a check.
TConnection& TTB::conexaoContador() const
{
    TConnection* conexao =
        _Thread ? FConnection.data() : (XConexao ? XConexao : FConnection.data());
    if (!conexao)
        throw Exception(QStringLiteral("Connection não definido para ") + name());
    return *conexao;
}

// _IgnoraEmpresaIncremento moves only the main code to company 1; the _AutoInc counter still
// follows the record. A company field that is absent, null or 0 counts as company 1, so no counter
// is kept under company 0.
int TTB::empresaContador(bool pAutoInc) const
{
    if (!pAutoInc && _IgnoraEmpresaIncremento)
        return 1;
    const platform::Field* campo = findField(NomeCampoCodEmpresa());
    const int empresa = campo && !campo->isNull() ? campo->asInteger() : 0;
    return empresa == 0 ? 1 : empresa;
}

// For _AutoInc the key is the table name followed by the field, so PEDIDO.DB with _AutoInc ITEM
// gives PEDIDOITEM. The main code uses the table name plus the master's primary-index values,
// which gives each master record a numbering of its own unless _IngoraRelacionamentoIncremento is
// on.
QString TTB::chaveContador(bool pAutoInc) const
{
    if (pAutoInc)
        return TabelaSemDB() + _AutoInc;
    QString chave = TabelaSemDB();
    if (MasterSource() && !_IngoraRelacionamentoIncremento)
        if (TTB* m = mestreTTB())
            chave += m->RetornaValoresIndicePrimario();
    return chave;
}

// Gives -1 when no field is configured for the requested code, and 0 when the table has no company
// field or the counter yields none. DepoisIncremento runs in neither case, so it only hears of
// codes really produced.
int TTB::IncrementoGenerico(bool pAutoInc)
{
    const QString campo = pAutoInc ? _AutoInc : AutoIncremento;
    if (campo.trimmed().isEmpty())
        return -1;
    try {
        int codigo = 0;
        if (_AutoIncrementoRelacionado) {
            // This way reads no counter: with 41 as the highest code under the table's conditions
            // the result is 42, and with no rows Maximo gives 0 and the first code is 1.
            codigo = Maximo(AutoIncremento).toInt() + 1;
        } else {
            if (!temCampoEmpresa(TabelaSemDB()))
                return 0;
            codigo = TCodigosTabela::proximo(conexaoContador(), empresaContador(pAutoInc),
                                             chaveContador(pAutoInc));
            if (codigo == 0)
                return 0;
        }
        if (DepoisIncremento)
            DepoisIncremento(codigo);
        return codigo;
    } catch (const std::exception& erro) {
        // DepoisIncremento runs inside the try as well, so an exception from that handler reaches
        // the caller with this same prefix.
        throw Exception(QStringLiteral("Error Message: ") + platform::errorMessage(erro));
    }
}

// The record that held the table's last code gives it back when it goes.
void TTB::devolveCodigo()
{
    if (AutoIncremento.trimmed().isEmpty() || !temCampoEmpresa(TabelaSemDB()))
        return;
    const platform::Field* campo = findField(AutoIncremento);
    if (!campo || campo->isNull())
        return;
    TConnection* conexao = XConexao ? XConexao : FConnection.data();
    if (!conexao)
        return;
    // Company, key and code are all read from the current record and its master, so this has to
    // run while the record being removed is still the current one.
    TCodigosTabela::devolve(*conexao, empresaContador(false), chaveContador(false),
                            campo->asInteger());
    FechaMensagem();
}

void TTB::ArrumaIncrementos()
{
    if (AutoIncremento.trimmed().isEmpty())
        return;
    TConnection& conexao = conexaoContador();
    const int empresa = empresaContador(false);
    const QString chave = TabelaSemDB();
    std::optional<int> valor;
    // The maximum is read only when a counter is already there; a highest code of 41 then stores
    // 42. Otherwise valor stays empty and grava receives no number.
    if (TCodigosTabela::contador(conexao, empresa, chave)) {
        TZOLQuery maximo(&conexao);
        // A field name cannot be a bound parameter, so nomeDoDicionario checks it before it is
        // joined to the SQL, while the company is bound.
        maximo.setSql(QStringLiteral("select max(") + nomeDoDicionario(AutoIncremento) +
                      QStringLiteral(") as maximo from ") + TabelaSemDB() +
                      QStringLiteral(" where cod_empresa = :cod_empresa"));
        maximo.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
        maximo.open();
        valor = maximo.fieldByName(QStringLiteral("maximo")).asInteger() + 1;
    }
    TCodigosTabela::grava(conexao, empresa, chave, valor);
}

void TTB::Ultimo(bool Usar_Filtro2)
{
    if (AutoIncremento.trimmed().isEmpty())
        return;
    const QString campo = nomeDoDicionario(AutoIncremento);
    int empresa = 1;
    // The company comes from the master's cod_empresa, or from its codigo when it lacks that
    // field; without a master it stays 1.
    if (const platform::DataSet* m = mestre()) {
        if (const platform::Field* f = m->findField(QStringLiteral("cod_empresa")))
            empresa = f->asInteger();
        else if (const platform::Field* codigo = m->findField(QStringLiteral("codigo")))
            empresa = codigo->asInteger();
    }
    const QString filtro2 = Usar_Filtro2 && !_Filtro2.trimmed().isEmpty()
                                ? QStringLiteral(" and ") + _Filtro2
                                : QString();
    auto maximo = [&](const QString& sql) {
        TZOLQuery consulta(FConnection);
        consulta.setSql(sql + filtro2);
        consulta.paramByName(QStringLiteral("cod_Empresa")).setAsInteger(empresa);
        // _Filtro2 may hold placeholders made by ParametroCondicao, whose values live in the SQL
        // builder, so they must be bound here as well.
        FSql.parametros().vincula(consulta.params());
        consulta.open();
        return consulta.fieldByName(QStringLiteral("ultimo")).value();
    };
    TZOLQuery contador(FConnection);
    contador.setSql(QStringLiteral(
        "select * from TGENERAT where cod_empresa = :cod_Empresa and tabela = :tabela"));
    contador.paramByName(QStringLiteral("cod_Empresa")).setAsInteger(empresa);
    contador.paramByName(QStringLiteral("tabela")).setAsString(TabelaSemDB() + AutoIncremento);
    contador.open();
    QVariant ultimo;
    if (!contador.isEmpty()) {
        const QVariant valor = contador.fieldByName(QStringLiteral("VALOR")).value();
        contador.close();
        // The counter may point at a code that has no record, so its value settles the matter only
        // if positioning on it succeeds; otherwise the real maximum is queried.
        if (posicionaComCondicao(campo + QStringLiteral(" = :") + nomeParametro(valor), true))
            return;
        ultimo =
            maximo(QStringLiteral("select max(") + campo + QStringLiteral(") as ultimo from ") +
                   TabelaSemDB() + QStringLiteral("  where cod_empresa = :cod_Empresa"));
    } else {
        // Without a counter row the table may be empty, and coalesce then gives 0 instead of null,
        // so the condition below compares with a number.
        ultimo = maximo(QStringLiteral("select coalesce(max(") + campo +
                        QStringLiteral("),0) as ultimo from ") + TabelaSemDB() +
                        QStringLiteral(" where cod_empresa = :cod_Empresa "));
    }
    posicionaComCondicao(campo + QStringLiteral(" = :") + nomeParametro(ultimo), true);
}

// ---------------------------------------------------------------- reconciling

void TTB::doOnReconcileError(const platform::ReconcileError& error, platform::UpdateKind kind,
                             platform::ReconcileAction& action)
{
    // The kind of error is told from its text alone, in upper case so that letter case does not
    // matter. A key error worded without either phrase is reported like any other error.
    const QString mensagem = error.message.toUpper();
    const bool violacaoDeChave = mensagem.contains(QLatin1String("PRIMARY")) ||
                                 mensagem.contains(QLatin1String("KEY VIOLATION"));
    // Only a numbered field can take a free value: a key given by hand would be refused again
    // at every new post.
    const bool numerado = !AutoIncremento.trimmed().isEmpty() || !_AutoInc.trimmed().isEmpty();
    if (!violacaoDeChave || !numerado) {
        EmTransacao = false;
        if (onReconcileError)
            onReconcileError(*this, error, kind, action);
        else
            MsgErro(error.message, QStringLiteral("Erro"));
        return;
    }
    reparaViolacaoDeChave();
}

// Finds the highest code within the scope in which it is numbered: the company when the master is
// ignored, the master's record when the table is linked to one, or else the whole table.
int TTB::maximoParaReparo(const QString& campo, TZOLQuery& consulta)
{
    QString sql = QStringLiteral("select max(") + nomeDoDicionario(campo) +
                  QStringLiteral(") as maximo from ") + TabelaSemDB();
    QList<std::pair<QString, QString>> pares;
    if (_IngoraRelacionamentoIncremento) {
        sql += QStringLiteral(" where cod_empresa = :cod_empresa");
    } else if (MasterSource() && !MasterFields.isEmpty() && !FIndexFieldNames.isEmpty()) {
        // Each pair joins a detail field to a master field, and the parameter is named after the
        // detail field: PEDIDO paired with CODIGO gives "PEDIDO = :PEDIDO", which vinculaMestre
        // fills from the master.
        pares = sqltabela::paresMestreDetalhe(FIndexFieldNames, MasterFields);
        QStringList condicoes;
        for (const auto& [detalhe, campoMestre] : pares)
            condicoes << detalhe + QStringLiteral(" = :") + detalhe;
        sql += QStringLiteral(" where  ") + condicoes.join(QStringLiteral(" and "));
    }
    consulta.close();
    consulta.setSql(sql);
    // The parameter exists only when one of the conditions above names cod_empresa, hence the
    // lookup that may find nothing.
    if (platform::Param* p = consulta.params().find(QStringLiteral("cod_empresa")))
        p->setAsInteger(empresaContador(false));
    vinculaMestre(consulta.params(), pares, mestre());
    consulta.open();
    const int maximo = consulta.fieldByName(QStringLiteral("maximo")).asInteger();
    consulta.close();
    return maximo;
}

void TTB::reparaViolacaoDeChave()
{
    xExecutandoReconcile = true;
    // Lowers the flag on every way out, including an exception from the queries or from the second
    // post.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{xExecutandoReconcile};

    TZOLQuery consulta(FConnection);
    // Both new values are read before the record is touched; a highest code of 41 makes 42 the
    // value to try. A field that is not configured gets 0, which is never written to the record.
    const int novo =
        AutoIncremento.trimmed().isEmpty() ? 0 : maximoParaReparo(AutoIncremento, consulta) + 1;
    const int novoAutoInc =
        _AutoInc.trimmed().isEmpty() ? 0 : maximoParaReparo(_AutoInc, consulta) + 1;

    // The counter is corrected before the new post, since one left behind the table's maximum
    // would hand out codes already in use. Without a company field or a connection this step is
    // skipped, but the record is still renumbered and posted.
    if (temCampoEmpresa(TabelaSemDB()) && FConnection) {
        // The counter is read on `leitura`, or on the connection of its own when that is null.
        auto acertaContador = [&](const QString& chave, int valor, TConnection* leitura,
                                  const QString& prefixoErro) {
            try {
                TCodigosTabela::acertaAposViolacao(*FConnection, leitura, empresaContador(false),
                                                   chave, valor);
            } catch (const std::exception& erro) {
                throw Exception(prefixoErro + platform::errorMessage(erro));
            }
        };
        if (!AutoIncremento.trimmed().isEmpty())
            acertaContador(chaveContador(false), novo, nullptr, QStringLiteral("Erro: "));
        if (!_AutoInc.trimmed().isEmpty())
            acertaContador(chaveContador(true), novoAutoInc, FConnection,
                           QStringLiteral("Error Message: "));
    }

    edit();
    if (!AutoIncremento.trimmed().isEmpty())
        fieldByName(AutoIncremento).setAsInteger(novo);
    if (!_AutoInc.trimmed().isEmpty())
        fieldByName(_AutoInc).setAsInteger(novoAutoInc);
    if (DepoisIncremento)
        DepoisIncremento(novo);
    EmTransacao = true;
    const bool aplicaAntes = _AplicaUpdates;
    // The post must reach the database at once even when the screen has switched automatic
    // applying off, so the setting is forced on and then restored, whether the post succeeds or
    // raises.
    _AplicaUpdates = true;
    try {
        post();
    } catch (...) {
        _AplicaUpdates = aplicaAntes;
        throw;
    }
    _AplicaUpdates = aplicaAntes;
}

}  // namespace zol
