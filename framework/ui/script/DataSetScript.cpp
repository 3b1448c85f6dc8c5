/*
 * Wraps a dataset and its fields for scripts. Calls on the dataset pass through protege, which
 * fetches it from the link, runs the action and turns a missing dataset or an exception into an
 * error for the script. Field objects hold only their dataset wrapper and a name, and go through
 * the same path, finding the field again each time. ErroNoScript decides at the end whether the
 * error goes into the running script or is thrown as a C++ exception.
 */
#include "framework/ui/script/DataSetScript.h"

#include <QJSEngine>

#include "framework/library/Exception.h"
#include "framework/ui/script/ScriptEngine.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {

// May return or throw, so callers need a value ready for the first case. An object tied to no
// JavaScript engine, or to a ScriptEngine that is not running, gives a C++ exception. An engine
// that has no ScriptEngine counts as running.
void ErroNoScript(const QObject* objeto, const QString& mensagem)
{
    QJSEngine* js = qjsEngine(objeto);
    ScriptEngine* engine = ScriptEngine::of(js);
    // throwError does not unwind the C++ code: it leaves the error in the engine, which raises it
    // in the script when the native call returns.
    if (js && (!engine || engine->Running()))
        js->throwError(mensagem);
    else
        throw Exception(mensagem);
}

// The template's body is in this source file, so code elsewhere cannot instantiate it for a new
// result type. The default is what the caller gets when the error went to the script; with no
// script running, the exception from ErroNoScript passes through instead.
template <class R>
R TDataSetScript::protege(const std::function<R(platform::DataSet&)>& acao, R padrao) const
{
    // Fetched on every call and not kept, since the dataset may be destroyed between two calls of
    // a script.
    platform::DataSet* dados = DataSet();
    if (!dados) {
        ErroNoScript(this,
                     QStringLiteral("O conjunto de dados %1 não existe mais").arg(objectName()));
        return padrao;
    }
    try {
        return acao(*dados);
    } catch (const std::exception& e) {
        ErroNoScript(this, platform::errorMessage(e));
    }
    return padrao;
}

namespace {
// Stands for "no result": protege takes a default value of its result type as a parameter, which
// void cannot be.
struct Nada {};
}  // namespace

void TDataSetScript::executa(const std::function<void(platform::DataSet&)>& acao)
{
    protege<Nada>([&](platform::DataSet& d) {
        acao(d);
        return Nada{};
    });
}

TDataSetScript::TDataSetScript(platform::DataSet* dataSet, QObject* parent)
    : QObject(parent), m_ligacao(std::make_unique<platform::DataSource>(dataSet))
{
}

// Leaves the link empty, because the derived object's dataset part is not built yet. Until
// ligaDataSet is called, calls report the dataset as missing.
TDataSetScript::TDataSetScript(QObject* parent)
    : QObject(parent), m_ligacao(std::make_unique<platform::DataSource>())
{
}

void TDataSetScript::ligaDataSet(platform::DataSet* dataSet)
{
    m_ligacao->setDataSet(dataSet);
}

// Defined here, where DataSource is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TDataSetScript::~TDataSetScript() = default;

platform::DataSet* TDataSetScript::DataSet() const
{
    return m_ligacao->dataSet();
}

bool TDataSetScript::Active() const
{
    return protege<bool>([](platform::DataSet& d) { return d.active(); });
}

void TDataSetScript::SetActive(bool active)
{
    executa([&](platform::DataSet& d) { d.setActive(active); });
}

QString TDataSetScript::State() const
{
    return protege<QString>([](platform::DataSet& d) { return NomeDoEstado(d.state()); });
}

QString NomeDoEstado(platform::DataSetState estado)
{
    // There is no default case, so a compiler that checks switches can point out a state added to
    // the enum. A value outside the list gives an empty name.
    switch (estado) {
        case platform::DataSetState::Inactive:
            return QStringLiteral("dsInactive");
        case platform::DataSetState::Browse:
            return QStringLiteral("dsBrowse");
        case platform::DataSetState::Edit:
            return QStringLiteral("dsEdit");
        case platform::DataSetState::Insert:
            return QStringLiteral("dsInsert");
        case platform::DataSetState::SetKey:
            return QStringLiteral("dsSetKey");
        case platform::DataSetState::CalcFields:
            return QStringLiteral("dsCalcFields");
        case platform::DataSetState::Filter:
            return QStringLiteral("dsFilter");
    }
    return QString();
}

bool TDataSetScript::Eof() const
{
    // Fails to true, as Bof does: a loop that runs until Eof then stops, where false would keep it
    // going on a dataset that is gone.
    return protege<bool>([](platform::DataSet& d) { return d.eof(); }, true);
}

bool TDataSetScript::Bof() const
{
    return protege<bool>([](platform::DataSet& d) { return d.bof(); }, true);
}

int TDataSetScript::RecordCount() const
{
    // A failed read gives 0, the default of the type, as the other getters give false or empty
    // text.
    return protege<int>([](platform::DataSet& d) { return d.recordCount(); });
}

int TDataSetScript::FieldCount() const
{
    return protege<int>([](platform::DataSet& d) { return d.fields().count(); });
}

QString TDataSetScript::Filter() const
{
    return protege<QString>([](platform::DataSet& d) { return d.filter(); });
}

void TDataSetScript::SetFilter(const QString& filter)
{
    executa([&](platform::DataSet& d) { d.setFilter(filter); });
}

bool TDataSetScript::Filtered() const
{
    return protege<bool>([](platform::DataSet& d) { return d.filtered(); });
}

void TDataSetScript::SetFiltered(bool on)
{
    executa([&](platform::DataSet& d) { d.setFiltered(on); });
}

void TDataSetScript::Open()
{
    executa([&](platform::DataSet& d) { d.open(); });
}
void TDataSetScript::Close()
{
    executa([&](platform::DataSet& d) { d.close(); });
}
void TDataSetScript::First()
{
    executa([&](platform::DataSet& d) { d.first(); });
}
void TDataSetScript::Last()
{
    executa([&](platform::DataSet& d) { d.last(); });
}
void TDataSetScript::Next()
{
    executa([&](platform::DataSet& d) { d.next(); });
}
void TDataSetScript::Prior()
{
    executa([&](platform::DataSet& d) { d.prior(); });
}
void TDataSetScript::Edit()
{
    executa([&](platform::DataSet& d) { d.edit(); });
}
void TDataSetScript::Insert()
{
    executa([&](platform::DataSet& d) { d.insert(); });
}
void TDataSetScript::Append()
{
    executa([&](platform::DataSet& d) { d.append(); });
}
void TDataSetScript::Post()
{
    executa([&](platform::DataSet& d) { d.post(); });
}
void TDataSetScript::Cancel()
{
    executa([&](platform::DataSet& d) { d.cancel(); });
}
void TDataSetScript::Delete()
{
    executa([&](platform::DataSet& d) { d.deleteRecord(); });
}

bool TDataSetScript::Locate(const QString& campos, const QVariant& valores, bool semCaixa)
{
    return protege<bool>([&](platform::DataSet& d) {
        // Only the letter case option is set from the script; the other options keep their
        // defaults.
        platform::LocateOptions opcoes;
        opcoes.caseInsensitive = semCaixa;
        return d.locate(campos, valores, opcoes);
    });
}

// Turns a field into an object for the script, or null into null. It passes on the field's name
// and not its address, so the script's object does not depend on this Field staying alive. The
// object has no parent and is marked before it is handed over.
QObject* TDataSetScript::campo(platform::Field* field)
{
    if (!field)
        return nullptr;
    auto* objeto = new TFieldScript(this, field->fieldName());
    objeto->setProperty("zolScriptOwned", true);
    return objeto;
}

QObject* TDataSetScript::FieldByName(const QString& nome)
{
    // When the name is missing, protege has already reported the error and gives null, which campo
    // passes on.
    platform::Field* field =
        protege<platform::Field*>([&](platform::DataSet& d) { return &d.fieldByName(nome); });
    return campo(field);
}

QObject* TDataSetScript::FindField(const QString& nome)
{
    // Here null is an ordinary answer: findField gives it for an unknown name and no error is
    // raised.
    return campo(
        protege<platform::Field*>([&](platform::DataSet& d) { return d.findField(nome); }));
}

QObject* TDataSetScript::Fields(int indice)
{
    return campo(protege<platform::Field*>([&](platform::DataSet& d) {
        // With three fields the indexes 0 to 2 are accepted, and -1 or 3 raises. Thrown inside the
        // action, the error is reported by protege like those of the dataset itself.
        if (indice < 0 || indice >= d.fields().count())
            throw Exception(QStringLiteral("Índice de campo fora dos limites: %1").arg(indice));
        return d.fields().at(indice);
    }));
}

TFieldScript::TFieldScript(TDataSetScript* dataSet, const QString& nome)
    : m_dataSet(dataSet), m_nome(nome)
{
}

// Three things can be gone by the time a script uses a field: the wrapper, tested here through the
// QPointer; the dataset, tested in protege; and the field, for which fieldByName raises. The last
// two are reported on behalf of the dataset wrapper, whose engine then decides where the error
// goes.
template <class R>
R TFieldScript::noCampo(const std::function<R(platform::Field&)>& acao) const
{
    if (!m_dataSet) {
        ErroNoScript(this,
                     QStringLiteral("O conjunto de dados do campo %1 não existe mais").arg(m_nome));
        return R();
    }
    return m_dataSet->protege<R>([&](platform::DataSet& d) { return acao(d.fieldByName(m_nome)); });
}

QString TFieldScript::DisplayLabel() const
{
    return noCampo<QString>([](platform::Field& f) { return f.displayLabel(); });
}
QString TFieldScript::AsString() const
{
    return noCampo<QString>([](platform::Field& f) { return f.asString(); });
}
void TFieldScript::SetAsString(const QString& valor)
{
    // The setters and Clear return an empty Nada so that writes take the same checked path as
    // reads.
    noCampo<Nada>([&](platform::Field& f) {
        f.setAsString(valor);
        return Nada{};
    });
}
qint64 TFieldScript::AsInteger() const
{
    // Reads and writes use the field's 64-bit accessors, matching the qint64 of the property.
    return noCampo<qint64>([](platform::Field& f) { return f.asLargeInt(); });
}
void TFieldScript::SetAsInteger(qint64 valor)
{
    noCampo<Nada>([&](platform::Field& f) {
        f.setAsLargeInt(valor);
        return Nada{};
    });
}
double TFieldScript::AsFloat() const
{
    return noCampo<double>([](platform::Field& f) { return f.asFloat(); });
}
void TFieldScript::SetAsFloat(double valor)
{
    noCampo<Nada>([&](platform::Field& f) {
        f.setAsFloat(valor);
        return Nada{};
    });
}
bool TFieldScript::AsBoolean() const
{
    return noCampo<bool>([](platform::Field& f) { return f.asBoolean(); });
}
void TFieldScript::SetAsBoolean(bool valor)
{
    noCampo<Nada>([&](platform::Field& f) {
        f.setAsBoolean(valor);
        return Nada{};
    });
}
QVariant TFieldScript::Value() const
{
    return noCampo<QVariant>([](platform::Field& f) { return f.value(); });
}
void TFieldScript::SetValue(const QVariant& valor)
{
    noCampo<Nada>([&](platform::Field& f) {
        f.setValue(valor);
        return Nada{};
    });
}
bool TFieldScript::IsNull() const
{
    // A failed call also gives false, so false alone does not prove that the field holds a value;
    // the error tells the two apart.
    return noCampo<bool>([](platform::Field& f) { return f.isNull(); });
}
void TFieldScript::Clear()
{
    noCampo<Nada>([](platform::Field& f) {
        f.clear();
        return Nada{};
    });
}

TDataSetScript* AdicionaDataSetScript(ScriptEngine& engine, const QString& nome,
                                      platform::DataSet* dataSet)
{
    // The engine is the parent and deletes the wrapper; the dataset remains its owner's and may go
    // earlier. The object name is set as well because the message about a missing dataset uses it.
    auto* objeto = new TDataSetScript(dataSet, &engine);
    objeto->setObjectName(nome);
    engine.AddObject(nome, objeto);
    return objeto;
}

}  // namespace zol
