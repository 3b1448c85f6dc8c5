#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "framework/data/Dialect.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/SystemTrace.h"
#include "framework/data/TransactionScope.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlTransactions.h"

namespace zol {
namespace {

// A statement that is nothing but a commit, the only text a Firebird connection skips.
bool soCommit(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    return t.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0;
}

bool traceDeExecucao(const QString& texto)
{
    return TZOLQuery::apagaSolicitacoes(texto) &&
           !texto.contains(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive) &&
           !texto.contains(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
}

bool textoIgual(const QVariant& valor, const QString& nome)
{
    return valor.typeId() == QMetaType::QString &&
           valor.toString().trimmed().toUpper() == nome.toUpper();
}

// The LIKE pattern of a field-name listing ("%" any run, "_" one character).
bool casaPadrao(const QString& nome, const QString& padrao)
{
    if (padrao.isEmpty())
        return true;
    QString expressao;
    for (const QChar c : padrao) {
        if (c == QLatin1Char('%'))
            expressao += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            expressao += QLatin1Char('.');
        else
            expressao += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expressao),
                              QRegularExpression::CaseInsensitiveOption)
        .match(nome)
        .hasMatch();
}

}  // namespace

QVariant TQEPConnection::valorUnico(const QString& sql,
                                    const QList<std::pair<QString, QVariant>>& parametros)
{
    TZOLQuery query(this);
    query.setSql(sql);
    for (const auto& [nome, valor] : parametros)
        query.paramByName(nome).setValue(valor);
    query.open();
    if (query.isEmpty() || query.fieldCount() == 0)
        return {};
    return query.fields().at(0)->value();
}

void TQEPConnection::StartTransaction()
{
    platform::sqltransaction::begin(FConnectionName);
}

void TQEPConnection::StartTransactionZOL()
{
    if (TipoBanco() != tbInterbase)
        StartTransaction();
}

void TQEPConnection::Commit()
{
    platform::sqltransaction::commit(FConnectionName);
}

void TQEPConnection::Rollback()
{
    platform::sqltransaction::rollback(FConnectionName);
}

bool TQEPConnection::InTransaction() const
{
    return platform::sqltransaction::active(FConnectionName);
}

void TQEPConnection::ExecuteDirect(const QString& SQL)
{
    if (TipoBanco() == tbInterbase && soCommit(SQL))
        return;
    platform::Query query;
    query.setConnectionName(FConnectionName);
    query.setSql(SQL);
    executaDireto(query, SQL);
}

void TQEPConnection::ExecuteDirect(platform::Query& pQuery)
{
    executaDireto(pQuery, pQuery.sql());
}

void TQEPConnection::executaDireto(platform::Query& query, const QString& texto)
{
    try {
        TransactionScope transacao(*this);
        if (traceDeExecucao(texto))
            GravaLogSistema(this, QStringLiteral("Conn (%1)Execute Direct : ").arg(Name()) + texto);
        query.execSql();
        transacao.finish();
    } catch (const std::exception&) {
        if (FExibeMsgErroExecuteDirect)
            throw;
    }
}

void TQEPConnection::CriaFuncaoBuscaFonetica()
{
    const TTipoBanco tipo = TipoBanco();
    if (valorUnico(dialeto::existeFuncaoFonetica(tipo)).isValid())
        return;
    ExecuteDirect(dialeto::criaFuncaoFonetica(tipo));
}

bool TQEPConnection::ExisteTabela(const QString& pNomeTabela)
{
    const SqlComParametros consulta = dialeto::existeTabela(TipoBanco(), pNomeTabela);
    return textoIgual(valorUnico(consulta.sql, consulta.parametros), pNomeTabela);
}

bool TQEPConnection::ExisteCampo(const QString& pNomeTabela, const QString& pNomeCampo)
{
    const SqlComParametros consulta = dialeto::existeCampo(TipoBanco(), pNomeTabela, pNomeCampo);
    return textoIgual(valorUnico(consulta.sql, consulta.parametros), pNomeCampo);
}

void TQEPConnection::GetTableNames(QStringList& List, bool pForceRefresh)
{
    const TTipoBanco tipo = TipoBanco();
    if (tipo == tbOracle) {
        TZOLQuery query(this);
        query.setSql(dialeto::tabelasOracle());
        query.open();
        List.clear();
        for (query.first(); !query.eof(); query.next()) {
            const QString nome = query.fieldByName(QStringLiteral("TABLE_NAME")).asString();
            const QChar inicial = nome.isEmpty() ? QChar() : nome.at(0).toUpper();
            if (inicial == u'B' || inicial == u'C' || inicial == u'S' || inicial == u'T')
                List << nome;
        }
        query.close();
        ExecuteDirect(QStringLiteral("commit"));
        return;
    }
    if (!xListaTabelas || pForceRefresh) {
        auto nomes = std::make_unique<QStringList>();
        TZOLQuery query(this);
        query.setSql(dialeto::nomesTabelas(tipo));
        query.open();
        for (query.first(); !query.eof(); query.next())
            *nomes << query.fieldByName(QStringLiteral("NomeTabela")).asString().trimmed();
        xListaTabelas = std::move(nomes);
    }
    List = *xListaTabelas;
}

void TQEPConnection::GetFieldNames(const QString&, const QString&, const QString& pTabela,
                                   const QString& pPattern, QStringList& pListCampos)
{
    QSqlDatabase db = platform::sqldriver::openDatabase(FConnectionName);
    const QSqlRecord registro = db.record(pTabela);
    pListCampos.clear();
    for (int i = 0; i < registro.count(); ++i)
        if (casaPadrao(registro.fieldName(i), pPattern))
            pListCampos << registro.fieldName(i);
}

namespace {

// A statement on a connection of its own, made from the same alias, so that the caller's
// transaction is not touched; that connection goes afterwards.
QString textoEmConexaoSeparada(const TAlias& alias, const QString& origem, const QString& sql,
                               const QString& coluna)
{
    static int contador = 0;
    const QString nome = QStringLiteral("%1_separada_%2").arg(origem).arg(++contador);
    QString resultado, erro;
    {
        QSqlDatabase db = criaConexaoSql(alias, nome);
        if (!db.isValid()) {
            erro = mensagemSemDriver(alias.TipoBanco);
        } else if (!db.open()) {
            erro = platform::sqldriver::messageOf(db.lastError());
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                erro = platform::sqldriver::messageOf(query.lastError()) + QLatin1Char('\n') + sql;
            else if (query.next())
                resultado = query.value(coluna).toString();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    if (!erro.isEmpty())
        throw platform::DataSetError(erro);
    return resultado;
}

}  // namespace

bool TQEPConnection::ModeloDeRecuperacaoSimples(TQEPConnection& pConnection,
                                                const QString& pNomeBanco)
{
    const QString sql = dialeto::modeloRecuperacao(pConnection.TipoBanco(), pNomeBanco);
    if (sql.isEmpty())
        return false;
    return textoEmConexaoSeparada(pConnection.FAlias, pConnection.FConnectionName, sql,
                                  QStringLiteral("recovery_model_desc"))
        .toUpper()
        .contains(QLatin1String("SIM"));
}

bool TQEPConnection::is_read_committed_snapshot_on(TQEPConnection& pConnection,
                                                   const QString& pNomeBanco)
{
    const QString sql = dialeto::snapshotLeituraConfirmada(pConnection.TipoBanco(), pNomeBanco);
    if (sql.isEmpty())
        return false;
    static const QStringList verdadeiros{QStringLiteral("1"), QStringLiteral("SIM"),
                                         QStringLiteral("YES"), QStringLiteral("TRUE"),
                                         QStringLiteral("VERDADEIRO")};
    return verdadeiros.contains(
        textoEmConexaoSeparada(pConnection.FAlias, pConnection.FConnectionName, sql,
                               QStringLiteral("is_read_committed_snapshot_on"))
            .toUpper());
}

void TQEPConnection::Execute()
{
    MsgInfo(QStringLiteral("nao usar"), 396, 860);
}

}  // namespace zol
