// Codes per company and table from the counters of TGENERAT, and the repair of an insert
// the database refused for its key: a new code from the table's maximum, the counter set
// to it, and the record posted again.

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

const QString kLeContador =
    QStringLiteral("SELECT * FROM TGENERAT WHERE COD_EMPRESA = :COD_EMPRESA AND TABELA = :TABELA");
const QString kAtualizaContador = QStringLiteral(
    "UPDATE TGENERAT SET  VALOR = :VALOR WHERE COD_EMPRESA = :COD_EMPRESA AND TABELA = :TABELA");
const QString kInsereContador = QStringLiteral(
    "INSERT INTO TGENERAT (COD_EMPRESA,TABELA,VALOR) VALUES (:COD_EMPRESA, :TABELA, 1)");

// Writes to a counter are tried this many times before the error is given up.
constexpr int kTentativasContador = 3;

bool temCampoEmpresa(const QString& tabela)
{
    return TQEPConnection::PosCampo(tabela, QStringLiteral("cod_empresa")) >= 0 ||
           TQEPConnection::PosCampo(tabela, QStringLiteral("u_cod_empresa")) >= 0;
}

// The counter row of (company, key): its value, or nothing when there is no row.
std::optional<int> leContador(TConnection* conexao, int empresa, const QString& chave)
{
    TZOLQuery consulta(conexao);
    consulta.setSql(kLeContador);
    consulta.paramByName(QStringLiteral("COD_EMPRESA")).setAsInteger(empresa);
    consulta.paramByName(QStringLiteral("TABELA")).setAsString(chave);
    consulta.open();
    if (consulta.isEmpty())
        return std::nullopt;
    return consulta.fieldByName(QStringLiteral("VALOR")).asInteger();
}

// One write to TGENERAT, committed at once so that the other users see the counter.
void gravaContador(TConnection* conexao, const QString& sql, int empresa, const QString& chave,
                   std::optional<int> valor)
{
    TZOLQuery comando(conexao);
    comando.setSql(sql);
    comando.paramByName(QStringLiteral("COD_EMPRESA")).setAsInteger(empresa);
    comando.paramByName(QStringLiteral("TABELA")).setAsString(chave);
    if (valor)
        comando.paramByName(QStringLiteral("VALOR")).setAsInteger(*valor);
    const bool iniciada = !conexao->InTransaction();
    if (iniciada)
        conexao->StartTransaction();
    try {
        comando.execSql();
    } catch (...) {
        if (iniciada)
            conexao->Rollback();
        throw;
    }
    conexao->Commit();
}

// A connection of its own on the table's alias: the counter is set apart from whatever
// the table's connection is doing.
std::unique_ptr<TConnection> conexaoPropria(TConnection& modelo)
{
    auto conexao = std::make_unique<TConnection>();
    conexao->set_CarregarTabelasSistema(false);
    conexao->set_Alias(modelo._Alias());
    conexao->setAutoCommit(true);
    conexao->set_ExibeMsgErroExecuteDirect(true);
    conexao->Open();
    if (!conexao->Connected())
        throw Exception(QStringLiteral("Não foi possível abrir uma conexão para o alias ") +
                        modelo._Alias());
    return conexao;
}

}  // namespace

TConnection* TTB::conexaoContador() const
{
    if (_Thread)
        return FConnection;
    return XConexao ? XConexao : FConnection.data();
}

int TTB::empresaContador(bool pAutoInc) const
{
    if (!pAutoInc && _IgnoraEmpresaIncremento)
        return 1;
    const platform::Field* campo = findField(NomeCampoCodEmpresa());
    const int empresa = campo && !campo->isNull() ? campo->asInteger() : 0;
    return empresa == 0 ? 1 : empresa;
}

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

int TTB::IncrementoGenerico(bool pAutoInc)
{
    const QString campo = pAutoInc ? _AutoInc : AutoIncremento;
    if (campo.trimmed().isEmpty())
        return -1;
    try {
        int codigo = 0;
        if (_AutoIncrementoRelacionado) {
            codigo = Maximo(AutoIncremento).toInt() + 1;
        } else {
            if (!temCampoEmpresa(TabelaSemDB()))
                return 0;
            codigo = proximoCodigo(pAutoInc);
            if (codigo == 0)
                return 0;
        }
        if (DepoisIncremento)
            DepoisIncremento(codigo);
        return codigo;
    } catch (const std::exception& erro) {
        throw Exception(QStringLiteral("Error Message: ") + platform::errorMessage(erro));
    }
}

int TTB::proximoCodigo(bool pAutoInc)
{
    for (int tentativa = 1;; ++tentativa) {
        TConnection* conexao = conexaoContador();
        if (!conexao)
            throw Exception(QStringLiteral("Connection não definido para ") + name());
        const int empresa = empresaContador(pAutoInc);
        const QString chave = chaveContador(pAutoInc);
        try {
            if (const std::optional<int> valor = leContador(conexao, empresa, chave)) {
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
            if (tentativa >= kTentativasContador)
                throw;
        }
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
    const int empresa = empresaContador(false);
    const QString chave = chaveContador(false);
    const std::optional<int> valor = leContador(conexao, empresa, chave);
    if (valor && *valor == campo->asInteger()) {
        TZOLQuery comando(conexao);
        comando.setSql(
            QStringLiteral("Update TGENERAT set  valor = :valor where cod_empresa = :cod_empresa "
                           "and tabela = :tabela"));
        comando.paramByName(QStringLiteral("valor")).setAsInteger(*valor - 1);
        comando.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
        comando.paramByName(QStringLiteral("tabela")).setAsString(chave);
        const bool iniciada = !conexao->InTransaction();
        if (iniciada)
            conexao->StartTransaction();
        try {
            comando.execSql();
        } catch (...) {
            if (iniciada)
                conexao->Rollback();
            throw;
        }
        if (iniciada && conexao->AutoCommit())
            conexao->Commit();
    }
    FechaMensagem();
}

void TTB::ArrumaIncrementos()
{
    if (AutoIncremento.trimmed().isEmpty())
        return;
    TConnection* conexao = conexaoContador();
    const int empresa = empresaContador(false);
    const QString chave = TabelaSemDB();
    if (leContador(conexao, empresa, chave)) {
        TZOLQuery maximo(conexao);
        maximo.setSql(QStringLiteral("select max(") + AutoIncremento +
                      QStringLiteral(") as maximo from ") + TabelaSemDB() +
                      QStringLiteral(" where cod_empresa = :cod_empresa"));
        maximo.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
        maximo.open();
        const int valor = maximo.fieldByName(QStringLiteral("maximo")).asInteger() + 1;
        gravaContador(conexao, kAtualizaContador, empresa, chave, valor);
    } else {
        gravaContador(conexao, kInsereContador, empresa, chave, std::nullopt);
    }
}

void TTB::Ultimo(bool Usar_Filtro2)
{
    if (AutoIncremento.trimmed().isEmpty())
        return;
    int empresa = 1;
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
        for (const auto& [nome, valor] : xParametrosCondicao)
            if (platform::Param* p = consulta.params().find(nome))
                p->setValue(valor);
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
        if (posicionaComCondicao(AutoIncremento + QStringLiteral(" = :") + nomeParametro(valor),
                                 true))
            return;
        ultimo = maximo(QStringLiteral("select max(") + AutoIncremento +
                        QStringLiteral(") as ultimo from ") + TabelaSemDB() +
                        QStringLiteral("  where cod_empresa = :cod_Empresa"));
    } else {
        ultimo = maximo(QStringLiteral("select coalesce(max(") + AutoIncremento +
                        QStringLiteral("),0) as ultimo from ") + TabelaSemDB() +
                        QStringLiteral(" where cod_empresa = :cod_Empresa "));
    }
    posicionaComCondicao(AutoIncremento + QStringLiteral(" = :") + nomeParametro(ultimo), true);
}

// ---------------------------------------------------------------- reconciling

void TTB::doOnReconcileError(const platform::ReconcileError& error, platform::UpdateKind kind,
                             platform::ReconcileAction& action)
{
    const QString mensagem = error.message.toUpper();
    if (!mensagem.contains(QLatin1String("PRIMARY")) &&
        !mensagem.contains(QLatin1String("KEY VIOLATION"))) {
        EmTransacao = false;
        if (onReconcileError)
            onReconcileError(*this, error, kind, action);
        else
            MsgErro(error.message, QStringLiteral("Erro"));
        return;
    }
    reparaViolacaoDeChave();
}

int TTB::maximoParaReparo(const QString& campo, TZOLQuery& consulta)
{
    QString sql =
        QStringLiteral("select max(") + campo + QStringLiteral(") as maximo from ") + TabelaSemDB();
    QList<std::pair<QString, QString>> pares;
    if (_IngoraRelacionamentoIncremento) {
        sql += QStringLiteral(" where cod_empresa = :cod_empresa");
    } else if (MasterSource() && !MasterFields.isEmpty() && !FIndexFieldNames.isEmpty()) {
        pares = sqltabela::paresMestreDetalhe(FIndexFieldNames, MasterFields);
        QStringList condicoes;
        for (const auto& [detalhe, campoMestre] : pares)
            condicoes << detalhe + QStringLiteral(" = :") + detalhe;
        sql += QStringLiteral(" where  ") + condicoes.join(QStringLiteral(" and "));
    }
    consulta.close();
    consulta.setSql(sql);
    if (platform::Param* p = consulta.params().find(QStringLiteral("cod_empresa")))
        p->setAsInteger(empresaContador(false));
    preencheParametrosMestre(consulta.params(), pares);
    consulta.open();
    const int maximo = consulta.fieldByName(QStringLiteral("maximo")).asInteger();
    consulta.close();
    return maximo;
}

void TTB::reparaViolacaoDeChave()
{
    xExecutandoReconcile = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{xExecutandoReconcile};

    TZOLQuery consulta(FConnection);
    const int novo =
        AutoIncremento.trimmed().isEmpty() ? 0 : maximoParaReparo(AutoIncremento, consulta) + 1;
    const int novoAutoInc =
        _AutoInc.trimmed().isEmpty() ? 0 : maximoParaReparo(_AutoInc, consulta) + 1;

    if (temCampoEmpresa(TabelaSemDB()) && FConnection) {
        // The counter is read on `leitura`, or on the connection of its own when that is null.
        auto acertaContador = [&](const QString& chave, int valor, TConnection* leitura,
                                  const QString& prefixoErro) {
            try {
                const int empresa = empresaContador(false);
                std::unique_ptr<TConnection> propria = conexaoPropria(*FConnection);
                if (leContador(leitura ? leitura : propria.get(), empresa, chave)) {
                    TZOLQuery comando(propria.get());
                    comando.setSql(QStringLiteral("Update TGENERAT set valor = :valor where "
                                                  "(cod_empresa = :cod_empresa)") +
                                   QStringLiteral(" and (tabela = :tabela)"));
                    comando.paramByName(QStringLiteral("valor")).setAsInteger(valor);
                    comando.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
                    comando.paramByName(QStringLiteral("tabela")).setAsString(chave);
                    propria->ExecuteDirect(comando);
                    FechaMensagem();
                } else {
                    propria = conexaoPropria(*FConnection);
                    TZOLQuery comando(propria.get());
                    comando.setSql(
                        QStringLiteral("insert into TGENERAT (cod_empresa,tabela,valor) values "
                                       "(:cod_empresa,:tabela,:valor)"));
                    comando.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
                    comando.paramByName(QStringLiteral("tabela")).setAsString(chave);
                    comando.paramByName(QStringLiteral("valor")).setAsInteger(valor);
                    propria->ExecuteDirect(comando);
                }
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
