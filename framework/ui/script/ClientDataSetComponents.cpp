#include "framework/ui/script/ClientDataSetComponents.h"

#include "framework/data/QEPConnection.h"
#include "framework/library/Exception.h"
#include "platform/core/ErrorMessage.h"

namespace zol {
namespace {

// Runs what a script asked of `objeto`; an error reaches the script naming the object.
template <class F>
auto paraScript(const QObject* objeto, F&& acao) -> decltype(acao())
{
    using R = decltype(acao());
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
    ligaDataSet(static_cast<TZOLQuery*>(this));
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& novo) { setName(novo); });
}

TZOLQueryComponente::~TZOLQueryComponente() = default;

QObject* TZOLQueryComponente::conexao() const
{
    return Connection();
}

void TZOLQueryComponente::setConexao(QObject* conexao)
{
    paraScript(this, [&] {
        auto* c = qobject_cast<TQEPConnection*>(conexao);
        if (conexao && !c)
            throw Exception(
                QStringLiteral("O objeto %1 não é uma conexão").arg(conexao->objectName()));
        setConnection(c);
    });
}

void TZOLQueryComponente::setSQL(const QString& texto)
{
    paraScript(this, [&] { setCommandText(texto); });
}

QObject* TZOLQueryComponente::ParamByName(const QString& nome)
{
    if (!paraScript(this, [&] { return &params().byName(nome); }))
        return nullptr;
    auto* parametro = new TParamScript(this, nome);
    parametro->setProperty("zolScriptOwned", true);
    return parametro;
}

int TZOLQueryComponente::ExecSQL()
{
    return paraScript(this, [&] { return execSql(); });
}

TParamScript::TParamScript(TZOLQueryComponente* query, const QString& nome)
    : m_query(query), m_nome(nome)
{
}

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
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& novo) { setName(novo); });
}

void TDataSetProviderComponente::setQuery(QObject* query)
{
    paraScript(this, [&] {
        auto* q = qobject_cast<TZOLQueryComponente*>(query);
        if (query && !q)
            throw Exception(
                QStringLiteral("O objeto %1 não é uma consulta").arg(query->objectName()));
        if (m_query)
            disconnect(m_query, &QObject::destroyed, this, nullptr);
        m_query = q;
        setDataSet(q);
        // A query that goes first leaves the provider without one, never with a dangling one.
        if (q)
            connect(q, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    });
}

void TDataSetProviderComponente::setModo(int modo)
{
    paraScript(this, [&] {
        if (modo < int(platform::UpdateMode::WhereAll) ||
            modo > int(platform::UpdateMode::WhereKeyOnly))
            throw Exception(QStringLiteral("UpdateMode inválido: %1").arg(modo));
        setUpdateMode(platform::UpdateMode(modo));
    });
}

void TDataSetProviderComponente::setPermiteComando(bool permite)
{
    platform::ProviderOptions opcoes = options();
    opcoes.allowCommandText = permite;
    setOptions(opcoes);
}

// ---------------------------------------------------------------- the client dataset

TClientDataSetComponente::TClientDataSetComponente(QObject* owner) : TDataSetScript(owner)
{
    ligaDataSet(static_cast<platform::ClientDataSet*>(this));
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& novo) { setName(novo); });
}

TClientDataSetComponente::~TClientDataSetComponente() = default;

void TClientDataSetComponente::openCursor()
{
    // The provider of that name among the owner's components, when there is one: a
    // client without a name keeps the provider it was given (or none).
    if (!m_providerName.isEmpty()) {
        QObject* dono = parent();
        auto* provedor = dono ? dono->findChild<TDataSetProviderComponente*>(
                                    m_providerName, Qt::FindDirectChildrenOnly)
                              : nullptr;
        if (!provedor)
            throw Exception(
                QStringLiteral("%1: provedor %2 não encontrado").arg(objectName(), m_providerName));
        // A provider whose query went away reads nothing.
        if (!provedor->dataSet())
            throw Exception(QStringLiteral("%1: o provedor %2 não tem consulta")
                                .arg(objectName(), m_providerName));
        m_provider = provedor;
        setProvider(provedor);
    } else if (provider() && !m_provider) {
        setProvider(nullptr);  // the provider component it had is gone
    }
    platform::ClientDataSet::openCursor();
}

int TClientDataSetComponente::ChangeCount() const
{
    return paraScript(this, [&] { return changeCount(); });
}

void TClientDataSetComponente::exigeProvedor() const
{
    if (provider() && !m_provider)
        throw Exception(QStringLiteral("%1: o provedor não existe mais").arg(objectName()));
}

int TClientDataSetComponente::ApplyUpdates(int MaxErrors)
{
    return paraScript(this, [&] {
        exigeProvedor();
        return applyUpdates(MaxErrors);
    });
}

void TClientDataSetComponente::CancelUpdates()
{
    paraScript(this, [&] { cancelUpdates(); });
}

void TClientDataSetComponente::RevertRecord()
{
    paraScript(this, [&] { revertRecord(); });
}

void TClientDataSetComponente::MergeChangeLog()
{
    paraScript(this, [&] { mergeChangeLog(); });
}

void TClientDataSetComponente::RefreshRecord()
{
    paraScript(this, [&] {
        exigeProvedor();
        refreshRecord();
    });
}

int TClientDataSetComponente::GetNextPacket()
{
    return paraScript(this, [&] { return getNextPacket(); });
}

}  // namespace zol
