/*
 * Lets scripts build the chain from query to provider to client dataset out of named components.
 * Each link is checked for its type when set, and the provider and the client follow the
 * destruction of the object they read from, so that they drop it in time. The client finds its
 * provider by name at each opening, then leaves the reading to its base class. Parameters are
 * handed out as small objects that look up their query's parameter again on every use. Property
 * reads that fail are reported through ErroNoScript, while other errors mostly leave as
 * exceptions.
 */
#include "framework/ui/script/ClientDataSetComponents.h"

#include "framework/data/QEPConnection.h"
#include "framework/library/Exception.h"
#include "framework/ui/script/Rtti.h"
#include "platform/core/ErrorMessage.h"

namespace zol {
namespace {

// Runs a property read a script asked of `objeto`: the engine reads properties itself, so
// an error must reach the script from here, naming the object. Methods and property writes
// let their errors go: the engine names the object and the member.
template <class F>
auto paraScript(const QObject* objeto, F&& acao) -> decltype(acao())
{
    using R = decltype(acao());
    // With a script running, ErroNoScript returns after leaving the error in the engine, so a
    // value is still needed below; with none running, it throws and the default is not reached.
    try {
        return acao();
    } catch (const std::exception& e) {
        ErroNoScript(objeto,
                     QStringLiteral("%1: %2").arg(objeto->objectName(), platform::errorMessage(e)));
    }
    if constexpr (!std::is_void_v<R>)
        return R();
}

}  // namespace

// ---------------------------------------------------------------- the query

TZOLQueryComponente::TZOLQueryComponente(QObject* owner) : TDataSetScript(owner)
{
    // The script base is built before the query base, so the binding has to wait for the
    // constructor body, when the dataset part exists. On destruction the query part goes first,
    // while the link that watches it is still alive.
    ligaDataSet(static_cast<TZOLQuery*>(this));
    NomeSegueObjeto(this);
}

TZOLQueryComponente::~TZOLQueryComponente() = default;

QObject* TZOLQueryComponente::conexao() const
{
    return Connection();
}

void TZOLQueryComponente::setConexao(QObject* conexao)
{
    // The cast gives null for null too, so testing the argument as well lets a script clear the
    // connection while an object of another type is refused.
    auto* c = qobject_cast<TQEPConnection*>(conexao);
    if (conexao && !c)
        throw Exception(QStringLiteral("O objeto %1 não é uma conexão").arg(conexao->objectName()));
    setConnection(c);
}

void TZOLQueryComponente::setSQL(const QString& texto)
{
    setCommandText(texto);
}

QObject* TZOLQueryComponente::ParamByName(const QString& nome)
{
    params().byName(nome);  // raises for a name the SQL lacks
    // The object keeps the name and not the parameter's address, so it does not depend on the
    // parameter list staying as it is now. It has no parent; the mark is set before the script
    // receives it.
    auto* parametro = new TParamScript(this, nome);
    parametro->setProperty("zolScriptOwned", true);
    return parametro;
}

int TZOLQueryComponente::ExecSQL()
{
    return execSql();
}

TParamScript::TParamScript(TZOLQueryComponente* query, const QString& nome)
    : m_query(query), m_nome(nome)
{
}

// The one way to the parameter for reads, writes and Clear. A destroyed query is noticed through
// the QPointer, and a name that a later SQL text no longer has raises in byName; both end in
// ErroNoScript.
template <class R>
R TParamScript::noParametro(const std::function<R(platform::Param&)>& acao) const
{
    if (!m_query) {
        ErroNoScript(this,
                     QStringLiteral("A consulta do parâmetro %1 não existe mais").arg(m_nome));
        return R();
    }
    return paraScript(m_query.data(), [&] { return acao(m_query->params().byName(m_nome)); });
}

namespace {
// Result type for actions that have nothing to return, so that writes can share the template with
// reads.
struct Nada {};
}  // namespace

QVariant TParamScript::Value() const
{
    return noParametro<QVariant>([](platform::Param& p) { return p.value(); });
}
void TParamScript::SetValue(const QVariant& valor)
{
    noParametro<Nada>([&](platform::Param& p) {
        p.setValue(valor);
        return Nada{};
    });
}
QString TParamScript::AsString() const
{
    return noParametro<QString>([](platform::Param& p) { return p.asString(); });
}
void TParamScript::SetAsString(const QString& valor)
{
    noParametro<Nada>([&](platform::Param& p) {
        p.setAsString(valor);
        return Nada{};
    });
}
qint64 TParamScript::AsInteger() const
{
    // Converted by QVariant: a null value or text that is no number reads as 0, without an error.
    return noParametro<qint64>([](platform::Param& p) { return p.value().toLongLong(); });
}
void TParamScript::SetAsInteger(qint64 valor)
{
    noParametro<Nada>([&](platform::Param& p) {
        p.setAsInteger(valor);
        return Nada{};
    });
}
double TParamScript::AsFloat() const
{
    return noParametro<double>([](platform::Param& p) { return p.value().toDouble(); });
}
void TParamScript::SetAsFloat(double valor)
{
    noParametro<Nada>([&](platform::Param& p) {
        p.setAsFloat(valor);
        return Nada{};
    });
}
void TParamScript::Clear()
{
    noParametro<Nada>([](platform::Param& p) {
        p.clear();
        return Nada{};
    });
}

// ---------------------------------------------------------------- the provider

TDataSetProviderComponente::TDataSetProviderComponente(QObject* owner) : QObject(owner)
{
    NomeSegueObjeto(this);
}

void TDataSetProviderComponente::setQuery(QObject* query)
{
    // The type is checked before anything changes, so a refused object leaves the provider with
    // the query it had.
    auto* q = qobject_cast<TZOLQueryComponente*>(query);
    if (query && !q)
        throw Exception(QStringLiteral("O objeto %1 não é uma consulta").arg(query->objectName()));
    // Without this, destroying the former query later would take the new one away from the
    // provider. It also keeps setting the same query twice from adding a second connection.
    if (m_query)
        disconnect(m_query, &QObject::destroyed, this, nullptr);
    m_query = q;
    setDataSet(q);
    // A query that goes first leaves the provider without one, never with a dangling one.
    if (q)
        connect(q, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
}

void TDataSetProviderComponente::setModo(int modo)
{
    // The check takes WhereAll and WhereKeyOnly as the two ends of the enum; a mode added outside
    // them would be refused until the limits change.
    if (modo < int(platform::UpdateMode::WhereAll) ||
        modo > int(platform::UpdateMode::WhereKeyOnly))
        throw Exception(QStringLiteral("UpdateMode inválido: %1").arg(modo));
    setUpdateMode(platform::UpdateMode(modo));
}

void TDataSetProviderComponente::setPermiteComando(bool permite)
{
    // The options are read, changed and set as a whole, so the others keep their values.
    platform::ProviderOptions opcoes = options();
    opcoes.allowCommandText = permite;
    setOptions(opcoes);
}

// ---------------------------------------------------------------- the client dataset

TClientDataSetComponente::TClientDataSetComponente(QObject* owner) : TDataSetScript(owner)
{
    ligaDataSet(static_cast<platform::ClientDataSet*>(this));
    NomeSegueObjeto(this);
}

TClientDataSetComponente::~TClientDataSetComponente() = default;

void TClientDataSetComponente::openCursor()
{
    // The provider of that name among the owner's components, found as FindComponent finds
    // it, when there is one: a client without a name keeps the provider it was given.
    if (!m_providerName.isEmpty()) {
        // A component of that name that is not a provider also gives null here and is reported as
        // not found.
        auto* provedor =
            qobject_cast<TDataSetProviderComponente*>(ComponenteDoDono(parent(), m_providerName));
        if (!provedor)
            throw Exception(
                QStringLiteral("%1: provedor %2 não encontrado").arg(objectName(), m_providerName));
        // A provider whose query went away reads nothing.
        if (!provedor->dataSet())
            throw Exception(QStringLiteral("%1: o provedor %2 não tem consulta")
                                .arg(objectName(), m_providerName));
        usaProvedor(provedor);
    }
    // The base opening comes last, once the provider is bound; the errors above leave before it.
    platform::ClientDataSet::openCursor();
}

// Expects a provider that is not null. The QPointer empties itself when its provider is destroyed,
// so a later provider still counts as new, even at the same address, and clears the lost flag.
void TClientDataSetComponente::usaProvedor(TDataSetProviderComponente* provedor)
{
    if (m_provider == provedor)
        return;
    // The former provider's destruction must no longer reach this client, or it would unset the
    // new provider and mark it as lost.
    if (m_provider)
        disconnect(m_provider, &QObject::destroyed, this, nullptr);
    m_provider = provedor;
    m_provedorPerdido = false;
    setProvider(provedor);
    // A provider that goes first leaves the client without one, never with a dangling one.
    connect(provedor, &QObject::destroyed, this, [this] {
        setProvider(nullptr);
        m_provedorPerdido = true;
    });
}

int TClientDataSetComponente::ChangeCount() const
{
    return paraScript(this, [&] { return changeCount(); });
}

void TClientDataSetComponente::exigeProvedor() const
{
    // The flag is set only when a provider bound in usaProvedor is destroyed. A client that was
    // never bound there passes, and the base class deals with its provider.
    if (m_provedorPerdido)
        throw Exception(QStringLiteral("o provedor não existe mais"));
}

int TClientDataSetComponente::ApplyUpdates(int MaxErrors)
{
    // Checked first, so the script reads that the provider is gone before the base class tries to
    // write.
    exigeProvedor();
    return applyUpdates(MaxErrors);
}

void TClientDataSetComponente::CancelUpdates()
{
    cancelUpdates();
}

void TClientDataSetComponente::RevertRecord()
{
    revertRecord();
}

void TClientDataSetComponente::MergeChangeLog()
{
    mergeChangeLog();
}

void TClientDataSetComponente::RefreshRecord()
{
    exigeProvedor();
    refreshRecord();
}

int TClientDataSetComponente::GetNextPacket()
{
    return getNextPacket();
}

}  // namespace zol
