/*
 * Runs scripts in a QJSEngine and carries values and errors between them and the application.
 * Routines, variables and object members are kept in tables, and the JavaScript wrappers hold an
 * index into them and come back through one bridge object. Application objects reach scripts as
 * cached proxies and are unwrapped on their way back. Exceptions of the application's code become
 * script errors inside the bridge calls, while errors that end a script leave Execute and
 * CallFunction as ScriptError. Both go through run, which notes the data set edits begun meanwhile
 * and cancels them when the script fails.
 */
#include "framework/ui/script/ScriptEngine.h"

#include <QDateTime>
#include <QJSValueIterator>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <cmath>

#include "framework/library/Exception.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/StateWatch.h"

namespace zol {

// The one object through which the engine's JavaScript wrappers reach the routines and
// globals. Scripts never see it by name: each wrapper holds it in its closure.
class ScriptBridge : public QObject {
    Q_OBJECT
public:
    // The engine is the bridge's parent and deletes it, so m_engine stays valid for the bridge's
    // whole life.
    explicit ScriptBridge(ScriptEngine* engine) : QObject(engine), m_engine(engine) {}
    Q_INVOKABLE QJSValue call(int method, const QJSValue& arguments)
    {
        return m_engine->call(method, arguments);
    }
    Q_INVOKABLE QJSValue read(int variable) { return m_engine->read(variable); }
    // A null self answers false, so the proxy falls through to a plain lookup on its target. The
    // name must match in case, unlike the names in the proxy's three tables.
    Q_INVOKABLE bool isMethod(QObject* self, const QString& name)
    {
        return self && ScriptEngine::hasMethod(*self->metaObject(), name);
    }
    Q_INVOKABLE bool isProperty(QObject* self, const QString& name)
    {
        // Zero is a valid property index; only a negative one means that the name is unknown.
        return self && self->metaObject()->indexOfProperty(name.toUtf8().constData()) >= 0;
    }
    Q_INVOKABLE QJSValue invoke(QObject* self, const QString& name, const QJSValue& arguments)
    {
        return m_engine->invoke(self, name, arguments);
    }
    Q_INVOKABLE void writeMeta(QObject* self, const QString& name, const QJSValue& value)
    {
        m_engine->writeMeta(self, name, value);
    }
    // An object read from a Qt property arrives as a bare QObject. Passing it through
    // toScriptValue gives it its cached proxy, so that library members work on it and comparisons
    // by identity hold. Arrays and other values pass unchanged.
    Q_INVOKABLE QJSValue wrap(const QJSValue& value)
    {
        return value.isQObject() ? m_engine->toScriptValue(QVariant::fromValue(value.toQObject()))
                                 : value;
    }
    Q_INVOKABLE QJSValue readProperty(int property, QObject* self)
    {
        return m_engine->readObjectProperty(property, self);
    }
    Q_INVOKABLE void writeProperty(int property, QObject* self, const QJSValue& value)
    {
        m_engine->writeObjectProperty(property, self, value);
    }
    Q_INVOKABLE void write(int variable, const QJSValue& value)
    {
        m_engine->write(variable, value);
    }
    Q_INVOKABLE QJSValue readEvent(int event, QObject* self)
    {
        return m_engine->readEvent(event, self);
    }
    Q_INVOKABLE void writeEvent(int event, QObject* self, const QJSValue& value)
    {
        m_engine->writeEvent(event, self, value);
    }

private:
    ScriptEngine* m_engine;
};

namespace {

// What a script hears when it reaches an object that no longer exists (a window it kept
// after the library freed it, say).
QString objetoInexistente(const QString& membro)
{
    return QStringLiteral("%1: objeto inexistente").arg(membro);
}

// Reads a parameter's default. The order of the tests decides the type: 10 gives a qint64, 1.5 a
// double, '10' in quotes the text 10, nil an invalid variant, and anything else stays as trimmed
// text.
QVariant literal(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    if (t.compare(u"nil", Qt::CaseInsensitive) == 0 || t.compare(u"null", Qt::CaseInsensitive) == 0)
        return QVariant();
    // Without the length check an empty text would have no first character to read, and a lone
    // quote would match itself as both ends.
    if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return i;
    const double d = t.toDouble(&ok);
    if (ok)
        return d;
    return t;
}

}  // namespace

// Sorts a declared type name into the conversion that call applies. A name found in none of the
// lists, such as TForm or TComponent, means an object, so a new scalar type name must be added to
// a list or its arguments will be refused as non-objects.
ScriptParameter::Kind ScriptParameter::kind() const
{
    const QString t = type.trimmed().toLower();
    if (t.isEmpty() || t == u"variant" || t == u"olevariant")
        return Kind::Any;
    static const QStringList texts{"string", "ansistring", "widestring", "unicodestring",
                                   "char",   "widechar",   "ansichar"};
    static const QStringList integers{"integer",  "int64",  "longint",  "cardinal",
                                      "word",     "byte",   "smallint", "shortint",
                                      "longword", "uint64", "nativeint"};
    static const QStringList reals{"double", "real", "extended", "currency", "single", "float"};
    static const QStringList dates{"tdatetime", "tdate", "ttime"};
    if (texts.contains(t))
        return Kind::Text;
    if (integers.contains(t))
        return Kind::Integer;
    if (reals.contains(t))
        return Kind::Real;
    if (t == u"boolean")
        return Kind::Boolean;
    if (dates.contains(t))
        return Kind::DateTime;
    return Kind::Object;
}

// The base class keeps the text as UTF-8 for what(); m_message keeps the QString, so that call can
// hand it back to a script without converting it.
ScriptError::ScriptError(const QString& message, int line)
    : std::runtime_error(message.toStdString()), m_message(message), m_line(line)
{
}

// Splits a Pascal-style declaration into parameters. For "a, const b: Integer = 5" the names are
// "a, const b", the type is Integer and the default text is 5, which gives two parameters that
// both default to the integer 5. Text that does not fit raises std::invalid_argument.
std::vector<ScriptParameter> parseScriptParameters(const QString& text)
{
    std::vector<ScriptParameter> result;
    static const QRegularExpression nameRule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString& group : text.split(u';', Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only groups without characters. DefineObjectMethod puts "Self:
        // TObject; " in front of its text, so an object method without parameters leaves a group
        // of one space, which must be skipped here.
        if (group.trimmed().isEmpty())
            continue;
        const qsizetype colon = group.indexOf(u':');
        const QString names = colon < 0 ? group : group.left(colon);
        QString type = colon < 0 ? QString() : group.mid(colon + 1);
        QString defaultText;
        // A default is looked for only after the colon. An untyped "a = 1" keeps the sign in its
        // name and is refused by the name rule below.
        const qsizetype equals = type.indexOf(u'=');
        if (equals >= 0) {
            defaultText = type.mid(equals + 1).trimmed();
            type = type.left(equals);
        }
        type = type.trimmed();
        for (QString name : names.split(u',')) {
            name = name.trimmed();
            // "const" and "var" parameters read the same for a script; an event's handler
            // gives a "var" one back.
            bool byReference = false;
            // The space at the end of each modifier keeps a name such as "variavel" whole.
            for (const char* modifier : {"const ", "var ", "out "})
                if (name.startsWith(QLatin1String(modifier), Qt::CaseInsensitive)) {
                    // Of the three modifiers only "const " begins with c, so "var " and "out "
                    // mark the parameter as passed by reference.
                    byReference = modifier[0] != 'c';
                    name = name.mid(int(qstrlen(modifier))).trimmed();
                }
            if (!nameRule.match(name).hasMatch())
                throw std::invalid_argument("parameter text not understood: " + text.toStdString());
            ScriptParameter parameter{.name = name, .type = type, .byReference = byReference};
            if (equals >= 0) {
                parameter.hasDefault = true;
                parameter.defaultValue = literal(defaultText);
            }
            result.push_back(parameter);
        }
    }
    // Defaults must come last, because call counts the required parameters up to the first
    // default. "a: Integer = 1; b: Integer" is refused here.
    bool defaults = false;
    for (const ScriptParameter& p : result) {
        if (defaults && !p.hasDefault)
            throw std::invalid_argument("a parameter without default follows one with: " +
                                        text.toStdString());
        defaults = defaults || p.hasDefault;
    }
    return result;
}

// Builds the script-side makers first, since DefineMethod, DefineVariable and toScriptValue call
// them. The proxy looks names up in its tables by upper-case key, so library members ignore case,
// while the object's own methods and properties must match exactly. Functions made for the
// object's own methods are kept in "calls", so reading the same method twice gives the same
// function.
ScriptEngine::ScriptEngine(QObject* parent) : QObject(parent)
{
    // This property is what lets `of` find the ScriptEngine again from a bare QJSEngine.
    m_js.setProperty("zolScriptEngine", QVariant::fromValue<QObject*>(this));
    m_bridge = new ScriptBridge(this);
    // The engine owns the bridge as its parent, so the collector must not delete it as well.
    QJSEngine::setObjectOwnership(m_bridge, QJSEngine::CppOwnership);
    m_bridgeValue = m_js.newQObject(m_bridge);
    // Objects with methods of their classes' libraries travel as proxies; "__zolAlvo" gives
    // the object itself back to the application.
    m_routineMaker = m_js.evaluate(
        QStringLiteral("(function (bridge, index) {"
                       "  return function () {"
                       "    var a = Array.prototype.slice.call(arguments).map(function (v) {"
                       "      return v !== null && typeof v === 'object' && v.__zolAlvo !== "
                       "undefined ? v.__zolAlvo : v; });"
                       "    return bridge.call(index, a);"
                       "  };"
                       "})"));
    // Every object travels as a proxy: methods of the classes' libraries first, then their
    // properties and events, then the object's own meta-object, whose methods and properties are
    // called and written through the bridge, so that an error of the application's code
    // reaches the script as a script error naming what was called. "__zolAlvo" gives the
    // object itself back to the application.
    m_proxyMaker = m_js.evaluate(QStringLiteral(
        "(function (bridge, target, methods, properties, events) {"
        "  var own = function (table, key) {"
        "    return Object.prototype.hasOwnProperty.call(table, key.toUpperCase()); };"
        "  var unwrap = function (v) {"
        "    return v !== null && typeof v === 'object' && v.__zolAlvo !== undefined ? "
        "v.__zolAlvo : v; };"
        "  var calls = {};"
        "  return new Proxy(target, {"
        "    get: function (t, key) {"
        "      if (key === '__zolAlvo') return t;"
        "      if (typeof key !== 'string') return t[key];"
        "      if (own(methods, key)) return methods[key.toUpperCase()];"
        "      if (own(properties, key))"
        "        return bridge.readProperty(properties[key.toUpperCase()], t);"
        "      if (own(events, key)) return bridge.readEvent(events[key.toUpperCase()], t);"
        "      if (Object.prototype.hasOwnProperty.call(calls, key)) return calls[key];"
        "      if (bridge.isMethod(t, key)) {"
        "        calls[key] = function () {"
        "          return bridge.invoke(t, key, Array.prototype.slice.call(arguments).map(unwrap));"
        "        };"
        "        return calls[key];"
        "      }"
        "      var v = t[key];"
        "      return v !== null && typeof v === 'object' ? bridge.wrap(v) : v;"
        "    },"
        "    set: function (t, key, value) {"
        "      value = unwrap(value);"
        "      if (typeof key === 'string' && own(events, key))"
        "        bridge.writeEvent(events[key.toUpperCase()], t, value);"
        "      else if (typeof key === 'string' && own(properties, key))"
        "        bridge.writeProperty(properties[key.toUpperCase()], t, value);"
        "      else if (typeof key === 'string' && bridge.isProperty(t, key))"
        "        bridge.writeMeta(t, key, value);"
        "      else t[key] = value;"
        "      return true;"
        "    }"
        "  });"
        "})"));
    // Makes a global whose value is asked of the application at each read, so scripts see its
    // current state. Being configurable, it can be replaced by a later definition of the same
    // name.
    m_accessorMaker = m_js.evaluate(QStringLiteral(
        "(function (bridge, index, writable, name, target) {"
        "  Object.defineProperty(target, name, {"
        "    enumerable: true, configurable: true,"
        "    get: function () { return bridge.read(index); },"
        "    set: writable ? function (v) { bridge.write(index, v); }"
        "                  : function () { throw new TypeError(name + ' não pode ser alterado'); }"
        "  });"
        "})"));
}

// The order matters: first the handlers go back, then the destroyed connections are cut and the
// proxies dropped, and the collector runs last.
ScriptEngine::~ScriptEngine()
{
    removeHandlers();  // the objects that outlive the engine get their own handlers back
    // The objects the collector frees below must not reach the proxies, gone by then.
    for (QObject* object : m_proxies.keys())
        disconnect(object, &QObject::destroyed, this, nullptr);
    // The cached values keep their proxies alive, so the collection below could not free them
    // while they stay here.
    m_proxies.clear();
    // Libraries may hold objects the engine still wraps: the engine goes first.
    m_js.collectGarbage();
}

// A null library, or one whose name is already present in any case, is dropped without an error
// and its Init does not run.
void ScriptEngine::AddLibrary(std::unique_ptr<ScriptLibrary> library)
{
    if (!library || HasLibrary(library->LibraryName()))
        return;
    // Taken before the move, which leaves `library` null. The library is listed before its Init
    // runs, so an Init that adds libraries in turn cannot add this one again.
    ScriptLibrary& added = *library;
    m_libraries.push_back(std::move(library));
    added.Init(*this);
}

bool ScriptEngine::HasLibrary(const QString& name) const
{
    for (const auto& library : m_libraries)
        if (library->LibraryName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ScriptEngine::LibraryNames() const
{
    QStringList names;
    for (const auto& library : m_libraries)
        names << library->LibraryName();
    return names;
}

// The wrapper remembers only the routine's position in m_methods, so entries must not be removed
// or reordered. Defining a name again adds a new entry and points the global at it. Parameter text
// that cannot be read throws before anything is stored.
void ScriptEngine::DefineMethod(const QString& name, const QString& parameters, bool hasResult,
                                Routine routine)
{
    m_methods.push_back({name, parseScriptParameters(parameters), hasResult, std::move(routine)});
    const int index = int(m_methods.size()) - 1;
    defineGlobal(name, m_routineMaker.call({m_bridgeValue, index}));
}

// Turns an object method into an ordinary routine with the object as its first parameter, so that
// call checks both kinds alike. For obj.M(5) the list arrives as the object and 5, and the routine
// receives the object and a list holding only 5.
void ScriptEngine::DefineObjectMethod(const QMetaObject& type, const QString& name,
                                      const QString& parameters, bool hasResult,
                                      ObjectRoutine routine)
{
    m_methods.push_back({name,
                         parseScriptParameters(QStringLiteral("Self: TObject; ") + parameters),
                         hasResult, [routine = std::move(routine), name](const QVariantList& a) {
                             QObject* self = a.front().value<QObject*>();
                             // call accepts null for an object parameter, so the missing object
                             // has to be refused here, before the routine uses it.
                             if (!self)
                                 throw Exception(objetoInexistente(name));
                             return routine(self, a.mid(1));
                         }});
    // The entry keeps the address of the meta-object, which must therefore outlive the engine, as
    // a class's staticMetaObject does.
    m_objectMethods.push_back({&type, name, int(m_methods.size()) - 1});
    // Only the cache is emptied. A proxy that a script or a global already holds keeps its old
    // tables, so object methods should be defined before objects are handed over.
    m_proxies.clear();  // made again with the new method
}

// An empty `write` makes the property read-only; writeObjectProperty then refuses assignments to
// it.
void ScriptEngine::DefineObjectProperty(const QMetaObject& type, const QString& name,
                                        QMetaType valueType, ObjectRead read, ObjectWrite write)
{
    m_objectProperties.push_back({&type, name, valueType, std::move(read), std::move(write)});
    m_proxies.clear();  // made again with the new property
}

// Gives null for a null engine and for one that no ScriptEngine set up.
ScriptEngine* ScriptEngine::of(const QJSEngine* js)
{
    return js ? qobject_cast<ScriptEngine*>(js->property("zolScriptEngine").value<QObject*>())
              : nullptr;
}

// Runs a piece of script and cancels the edits begun during it if it fails. Runs can nest: an
// inner run entered with two edits noted has mark 2, so its failure cancels only the third and
// later ones. An inner success leaves its edits noted, and a later failure of the outer run
// cancels them too.
QJSValue ScriptEngine::run(const std::function<QJSValue()>& body)
{
    const size_t mark = m_edits.size();
    QJSValue result;
    {
        // The inner block ends this watch before cancelEdits changes states again. It also
        // restores m_running, so that the test for 0 below recognises the outermost run.
        const platform::StateWatch watch(
            [this](platform::DataSet& d, platform::DataSetState before,
                   platform::DataSetState after) { rememberEdit(d, before, after); });
        const QScopedValueRollback running(m_running, m_running + 1);
        result = body();
    }
    // An error raised with throwError may still be pending in the JavaScript engine rather than be
    // the result. Taking it here also clears it, so that it does not surface in the next
    // evaluation.
    if (m_js.hasError())
        result = m_js.catchError();
    if (result.isError())
        cancelEdits(mark);
    else if (m_running == 0)
        m_edits.clear();  // the outermost run succeeded: its edits are the application's
    return result;
}

void ScriptEngine::rememberEdit(platform::DataSet& dataSet, platform::DataSetState before,
                                platform::DataSetState after)
{
    // An edit the script found open is not its own to cancel.
    if (before != platform::DataSetState::Browse ||
        (after != platform::DataSetState::Edit && after != platform::DataSetState::Insert))
        return;
    // A data set is noted once, however often the script edits and posts it.
    for (const EditEntry& entry : m_edits)
        if (entry.dataSet->dataSet() == &dataSet)
            return;
    // The data set is kept through a DataSource instead of a bare pointer; cancelEdits asks the
    // DataSource for it again and skips a null answer.
    m_edits.push_back({std::make_unique<platform::DataSource>(&dataSet)});
}

// Cancels the edits noted from position `from` on. Going by index keeps the loop valid if m_edits
// grows while a cancel runs.
void ScriptEngine::cancelEdits(size_t from)
{
    for (size_t i = from; i < m_edits.size(); ++i) {
        platform::DataSet* dataSet = m_edits[i].dataSet->dataSet();
        // An edit that was already posted or cancelled has left both states, and there is nothing
        // more to undo.
        if (!dataSet || (dataSet->state() != platform::DataSetState::Edit &&
                         dataSet->state() != platform::DataSetState::Insert))
            continue;
        try {
            dataSet->cancel();
        } catch (const std::exception&) {
            // the script's own error is the one to report
        }
    }
    // Only the tail is removed, so the marks held by the runs still under way remain correct.
    m_edits.erase(m_edits.begin() + qsizetype(from), m_edits.end());
}

// The reader returns its own copy of the value, so later changes to the caller's variant do not
// reach scripts.
void ScriptEngine::DefineConstant(const QString& name, const QVariant& value)
{
    DefineVariable(name, [value] { return value; });
}

void ScriptEngine::DefineVariable(const QString& name, std::function<QVariant()> read,
                                  std::function<void(const QVariant&)> write)
{
    // Asked before `write` is moved into the table, since a moved-from std::function no longer
    // tells whether it held anything.
    const bool writable = bool(write);
    m_variables.push_back({name, std::move(read), std::move(write)});
    const int index = int(m_variables.size()) - 1;
    // Defining the accessor can itself fail, for example over a fixed global such as NaN, and the
    // failure is raised as a ScriptError.
    raiseIfError(m_accessorMaker.call({m_bridgeValue, index, writable, name, m_js.globalObject()}));
}

// A component without a name is skipped silently. The global takes the name the component has now
// and does not follow a later renaming.
void ScriptEngine::AddComponent(QObject* component)
{
    if (component && !component->objectName().isEmpty())
        AddObject(component->objectName(), component);
}

// A null object still defines the global, with the value null.
void ScriptEngine::AddObject(const QString& name, QObject* object)
{
    defineGlobal(name, toScriptValue(QVariant::fromValue(object)));
}

// JavaScript's own globals, such as Math, count as well.
bool ScriptEngine::HasGlobal(const QString& name) const
{
    return m_js.globalObject().hasOwnProperty(name);
}

// Line numbering starts at 1, so the line in a ScriptError counts from the first line of m_source.
// Running the source is also what defines the functions that CallFunction looks up.
void ScriptEngine::Execute()
{
    raiseIfError(run([this] { return m_js.evaluate(m_source, QStringLiteral("script"), 1); }));
}

bool ScriptEngine::HasFunction(const QString& name) const
{
    return m_js.globalObject().property(name).isCallable();
}

// Calls a function the script declared, so Execute must have run first; a name that is not
// callable throws. A script function that returns nothing gives an invalid variant.
QVariant ScriptEngine::CallFunction(const QString& name, const QVariantList& arguments)
{
    QJSValue function = m_js.globalObject().property(name);
    if (!function.isCallable())
        throw ScriptError(QStringLiteral("Rotina %1 não encontrada no script").arg(name));
    QJSValueList values;
    for (const QVariant& argument : arguments)
        values << toScriptValue(argument);
    // By the time the error is raised below, run has already cancelled the edits the function
    // began.
    const QJSValue result = run([&] { return function.call(values); });
    raiseIfError(result);
    return toVariant(result);
}

namespace {

// Values nested deeper than this (a list or an object that holds itself) stop as null.
constexpr int kProfundidadeDeValores = 64;

// An object made from the object literal (its prototype Object's, or none).
bool simples(const QJSValue& value)
{
    // For {} the prototype is Object's, which has none of its own, so the object counts as simple.
    // For one made with new F() the prototype is F's, whose own prototype is Object's, so it does
    // not.
    const QJSValue prototipo = value.prototype();
    return !prototipo.isObject() || !prototipo.prototype().isObject();
}

// Converts a script value to a variant, going into arrays and plain objects. Dates, arrays and
// proxies are objects in JavaScript too, so they must be recognised before the general object
// branch, which would walk them member by member.
QVariant paraVariant(const QJSValue& value, int depth)
{
    if (value.isUndefined() || value.isNull() || depth > kProfundidadeDeValores)
        return {};
    if (value.isQObject())
        return QVariant::fromValue(value.toQObject());
    // A proxy is not itself a QObject value; its hidden member gives the real object. On an
    // ordinary object the member is undefined and the test fails.
    if (value.isObject() && value.property(QStringLiteral("__zolAlvo")).isQObject())
        return QVariant::fromValue(value.property(QStringLiteral("__zolAlvo")).toQObject());
    if (value.isDate())
        return value.toDateTime();
    if (value.isArray()) {
        QVariantList list;
        const int length = value.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            list << paraVariant(value.property(quint32(i)), depth + 1);
        return list;
    }
    // A plain object's members as the application sees values, objects among them. An object
    // the engine converts to a value of its own (bytes from an ArrayBuffer, a wrapped Qt value)
    // keeps that value; one of a script's own constructor is walked as a plain one.
    if (value.isObject() && !value.isCallable() && !value.isRegExp() && !value.isError()) {
        if (!simples(value)) {
            QVariant proprio = value.toVariant();
            // A map is Qt's general conversion for objects, so it says nothing special about this
            // one. The object is then walked below, which turns nested proxies into objects.
            if (proprio.typeId() != QMetaType::QVariantMap)
                return proprio;
        }
        // QVariantMap sorts by key, so the order in which the script added the members is lost.
        QVariantMap map;
        for (QJSValueIterator member(value); member.next();)
            map.insert(member.name(), paraVariant(member.value(), depth + 1));
        return map;
    }
    // Numbers, texts and booleans, and also functions, regular expressions and errors, are left to
    // Qt's own conversion.
    return value.toVariant();
}

}  // namespace

QVariant ScriptEngine::toVariant(const QJSValue& value)
{
    return paraVariant(value, 0);
}

// The way back from toVariant. An invalid variant becomes undefined and a null object null. Lists
// and maps are converted member by member so that objects inside them get proxies too; other types
// are left to Qt.
QJSValue ScriptEngine::toScriptValue(const QVariant& value)
{
    if (!value.isValid())
        return QJSValue(QJSValue::UndefinedValue);
    // The flag is set for pointers to derived classes as well, such as QWidget*, and not only for
    // QObject* itself.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QObject* object = value.value<QObject*>();
        if (!object)
            return QJSValue(QJSValue::NullValue);
        // Objects the script did not make are the application's: the collector must never
        // delete them, parent or not (top-level windows have none).
        if (!object->property("zolScriptOwned").toBool())
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        if (const auto proxy = m_proxies.constFind(object); proxy != m_proxies.constEnd())
            return *proxy;
        QJSValue wrapper = m_js.newQObject(object);
        QJSValue methods = m_js.newObject();
        QJSValue properties = m_js.newObject();
        // Entries apply to the class they name and to those derived from it. When two that apply
        // share a name, the one defined later wins, even if its class is the less derived.
        for (const ObjectMethodEntry& entry : m_objectMethods)
            if (object->metaObject()->inherits(entry.type)) {
                QJSValue routine = m_routineMaker.call({m_bridgeValue, entry.method});
                QJSValue bind = routine.property(QStringLiteral("bind"));
                // Binding fixes the object as the first argument, which is where
                // DefineObjectMethod expects Self. The bare wrapper is used because call accepts
                // only real QObjects for an object parameter.
                methods.setProperty(entry.name.toUpper(),
                                    bind.callWithInstance(routine, {QJSValue(), wrapper}));
            }
        // The table stores the position in m_objectProperties, which the proxy hands back to
        // readProperty and writeProperty.
        for (size_t i = 0; i < m_objectProperties.size(); ++i)
            if (object->metaObject()->inherits(m_objectProperties[i].type))
                properties.setProperty(m_objectProperties[i].name.toUpper(), int(i));
        QJSValue events = m_js.newObject();
        for (size_t i = 0; i < m_objectEvents.size(); ++i)
            if (object->metaObject()->inherits(m_objectEvents[i].type))
                events.setProperty(m_objectEvents[i].name.toUpper(), int(i));
        QJSValue proxy = m_proxyMaker.call({m_bridgeValue, wrapper, methods, properties, events});
        // The same object is always the same proxy, as scripts compare objects by identity;
        // what the script made itself is left to the collector.
        if (!object->property("zolScriptOwned").toBool()) {
            m_proxies.insert(object, proxy);
            // A new object may be created at the address of a destroyed one. Without this removal
            // it would be given the dead object's proxy.
            connect(object, &QObject::destroyed, this,
                    [this, object] { m_proxies.remove(object); });
        }
        return proxy;
    }
    // Variant lists and maps are values and cannot contain themselves, so this recursion needs no
    // depth limit.
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        QJSValue array = m_js.newArray(uint(list.size()));
        for (int i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), toScriptValue(list[i]));
        return array;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QJSValue object = m_js.newObject();
        for (auto member = map.cbegin(); member != map.cend(); ++member)
            object.setProperty(member.key(), toScriptValue(member.value()));
        return object;
    }
    return m_js.toScriptValue(value);
}

// Entry point of the routine wrappers: checks the argument count, converts each argument by its
// parameter's kind and runs the routine. With parameters a, b = 5 and c = 6, one is required of
// three: no argument is refused with "1 a 3", and two arguments leave c to its default.
QJSValue ScriptEngine::call(int index, const QJSValue& arguments)
{
    const MethodEntry& method = m_methods[size_t(index)];
    const int given = arguments.property(QStringLiteral("length")).toInt();
    const int total = int(method.parameters.size());
    int required = 0;
    while (required < total && !method.parameters[size_t(required)].hasDefault)
        ++required;
    if (given < required || given > total) {
        // throwError only records the error and C++ carries on, so each refusal must be followed
        // by a return.
        m_js.throwError(
            QJSValue::TypeError,
            QStringLiteral("%1: esperados %2 parâmetros, recebidos %3")
                .arg(method.name)
                .arg(required == total ? QString::number(total)
                                       : QStringLiteral("%1 a %2").arg(required).arg(total))
                .arg(given));
        return {};
    }
    using Kind = ScriptParameter::Kind;
    QVariantList values;
    for (int i = 0; i < total; ++i) {
        const ScriptParameter& parameter = method.parameters[size_t(i)];
        const QJSValue argument =
            i < given ? arguments.property(quint32(i)) : toScriptValue(parameter.defaultValue);
        // Only reports the error; the caller still has to return, or the routine would run with a
        // list that is too short.
        auto refuse = [&](const char* expected) {
            m_js.throwError(QJSValue::TypeError,
                            QStringLiteral("%1: o parâmetro %2 espera %3")
                                .arg(method.name, parameter.name, QString::fromUtf8(expected)));
        };
        switch (parameter.kind()) {
            case Kind::Any:
                values << toVariant(argument);
                break;
            case Kind::Text:
                // toString would turn a missing value into the word "undefined" or "null", so both
                // become an empty text here.
                values << (argument.isUndefined() || argument.isNull() ? QString()
                                                                       : argument.toString());
                break;
            case Kind::Boolean:
                // Follows JavaScript's rule: any text that is not empty is true, even "False".
                values << argument.toBool();
                break;
            case Kind::Integer: {
                // Texts that read as numbers are accepted and null counts as 0, while undefined
                // gives NaN and is refused.
                const double number = argument.toNumber();
                if (!std::isfinite(number)) {
                    refuse("um número inteiro");
                    return {};
                }
                // Rounds instead of cutting off. In the default rounding mode halves go to the
                // even neighbour, so 2.5 gives 2 and 3.5 gives 4.
                values << qint64(std::nearbyint(number));
                break;
            }
            case Kind::Real: {
                const double number = argument.toNumber();
                if (!std::isfinite(number)) {
                    refuse("um número");
                    return {};
                }
                values << number;
                break;
            }
            case Kind::DateTime:
                // A script's Date is converted to the application's form; a number is taken to be
                // in that form already and passes unchanged.
                if (argument.isDate()) {
                    values << platform::fromQDateTime(argument.toDateTime());
                } else {
                    const double number = argument.toNumber();
                    if (!std::isfinite(number)) {
                        refuse("uma data");
                        return {};
                    }
                    values << number;
                }
                break;
            case Kind::Object:
                // nil is a valid object argument, so a routine must be ready for a null pointer.
                if (argument.isUndefined() || argument.isNull()) {
                    values << QVariant::fromValue<QObject*>(nullptr);
                } else if (argument.isQObject()) {
                    // The routine wrapper has already replaced proxies by their targets, so an
                    // application object arrives here as a plain QObject.
                    values << QVariant::fromValue(argument.toQObject());
                } else {
                    refuse("um objeto");
                    return {};
                }
                break;
        }
    }
    // A C++ exception must not travel through the JavaScript engine's own calls, so it is turned
    // into a script error here. The first two handlers use messages that are already QStrings; the
    // last one reads what() as UTF-8.
    try {
        const QVariant result = method.routine(values);
        // What a routine without a declared result returns is ignored, and the script sees
        // undefined.
        return method.hasResult ? toScriptValue(result) : QJSValue();
    } catch (const Exception& e) {
        m_js.throwError(e.message());
    } catch (const ScriptError& e) {
        m_js.throwError(e.message());
    } catch (const std::exception& e) {
        m_js.throwError(QString::fromUtf8(e.what()));
    }
    return {};
}

namespace {

// The value converted to a parameter's type; false when it cannot be.
bool convertTo(QVariant& value, QMetaType type)
{
    if (type.id() == QMetaType::QVariant)
        return true;
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        // nil becomes a null pointer of the parameter's exact type, which the call needs in order
        // to match.
        if (!value.isValid()) {
            value = QVariant(type, nullptr);
            return true;
        }
        QObject* object = value.value<QObject*>();
        if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return false;
        // Without this check an unrelated object would be handed over under the wrong pointer
        // type.
        if (object && !object->metaObject()->inherits(type.metaObject()))
            return false;
        // The stored pointer is read as one of the derived type. This works because moc requires
        // QObject to be the first base, so both have the same address.
        value = QVariant(type, &object);
        return true;
    }
    // A missing value becomes the type's default, such as 0 for an int or an empty QString.
    if (!value.isValid()) {
        value = QVariant(type);
        return true;
    }
    if (value.metaType() == type)
        return true;
    // A failed conversion can still change the value, so callers pass a copy they can discard.
    return value.convert(type);
}

}  // namespace

// Keeps signals, constructors and non-public members out of the scripts' reach.
bool ScriptEngine::callable(const QMetaMethod& method)
{
    return method.access() == QMetaMethod::Public &&
           (method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot);
}

// Calls a method through Qt's meta-object system. The values must already have the parameter types
// and number at most ten, which invoke ensures, because their raw data is passed without a check.
// An empty optional means the call itself failed; a method without result gives an invalid variant
// instead.
std::optional<QVariant> ScriptEngine::callMeta(QObject* self, const QMetaMethod& method,
                                               const QVariantList& values)
{
    // Entries left in their default state mean "no argument" to Qt, so shorter lists need no
    // special case.
    QGenericArgument parameters[10];
    for (int i = 0; i < values.size() && i < 10; ++i)
        parameters[i] =
            method.parameterMetaType(i).id() == QMetaType::QVariant
                ? QGenericArgument("QVariant", &values[i])
                : QGenericArgument(method.parameterMetaType(i).name(), values[i].constData());
    const QMetaType returnType = method.returnMetaType();
    const bool hasResult = returnType.isValid() && returnType.id() != QMetaType::Void;
    // A method that gives a variant writes it into the variant itself, not into one it holds.
    QVariant result =
        hasResult && returnType.id() != QMetaType::QVariant ? QVariant(returnType) : QVariant();
    const QGenericReturnArgument resultArgument =
        !hasResult ? QGenericReturnArgument()
        : returnType.id() == QMetaType::QVariant
            ? QGenericReturnArgument("QVariant", &result)
            : QGenericReturnArgument(returnType.name(), result.data());
    // A direct connection runs the method before this line returns, so the result is filled in and
    // exceptions reach the caller's handlers.
    if (!method.invoke(self, Qt::DirectConnection, resultArgument, parameters[0], parameters[1],
                       parameters[2], parameters[3], parameters[4], parameters[5], parameters[6],
                       parameters[7], parameters[8], parameters[9]))
        return std::nullopt;
    return result;
}

bool ScriptEngine::hasMethod(const QMetaObject& type, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (int i = 0; i < type.methodCount(); ++i) {
        const QMetaMethod method = type.method(i);
        if (callable(method) && method.name() == wanted)
            return true;
    }
    return false;
}

// Picks an overload by argument count and convertibility, and calls the first that fits. Once one
// has been called no other is tried, even if it fails, so a call cannot run twice.
QJSValue ScriptEngine::invoke(QObject* self, const QString& name, const QJSValue& arguments)
{
    // Error texts name the object as well when it has a name, in the form "object.method".
    const QString routine =
        (self && !self->objectName().isEmpty() ? self->objectName() + u'.' : QString()) + name;
    if (!self) {
        m_js.throwError(QJSValue::TypeError, objetoInexistente(name));
        return {};
    }
    const int given = arguments.property(QStringLiteral("length")).toInt();
    QVariantList values;
    for (int i = 0; i < given; ++i)
        values << toVariant(arguments.property(quint32(i)));
    const QByteArray wanted = name.toUtf8();
    const QMetaObject* type = self->metaObject();
    bool sameName = false;
    for (int m = type->methodCount() - 1; m >= 0; --m) {  // the most derived first
        const QMetaMethod method = type->method(m);
        if (!callable(method) || method.name() != wanted)
            continue;
        sameName = true;
        // moc lists a method with default arguments once more for each shorter form, so an exact
        // count also finds calls that leave those arguments out.
        if (method.parameterCount() != given || given > 10)
            continue;
        // Each candidate starts from the original values, since a rejected overload may have
        // converted some of them already.
        QVariantList converted = values;
        bool fits = true;
        for (int i = 0; i < given && fits; ++i)
            fits = convertTo(converted[i], method.parameterMetaType(i));
        if (!fits)
            continue;
        std::optional<QVariant> result;
        try {
            result = callMeta(self, method, converted);
            if (!result)
                m_js.throwError(QStringLiteral("%1: a chamada falhou").arg(routine));
        } catch (const Exception& e) {
            m_js.throwError(QStringLiteral("%1: %2").arg(routine, e.message()));
        } catch (const std::exception& e) {
            m_js.throwError(QStringLiteral("%1: %2").arg(routine, QString::fromUtf8(e.what())));
        }
        const QMetaType returnType = method.returnMetaType();
        const bool procedure = !returnType.isValid() || returnType.id() == QMetaType::Void;
        return result && !procedure ? toScriptValue(*result) : QJSValue();
    }
    // The two messages tell a wrong name from a wrong set of arguments.
    m_js.throwError(
        QJSValue::TypeError,
        sameName ? QStringLiteral("%1: parâmetros inválidos (%2 recebidos)").arg(routine).arg(given)
                 : QStringLiteral("%1 não existe").arg(routine));
    return {};
}

// Assigns a property of the object's own meta-object. The value goes through toVariant, then
// enumeration names, then convertTo, and a failure at any point becomes a script error naming the
// object and the property.
void ScriptEngine::writeMeta(QObject* self, const QString& name, const QJSValue& value)
{
    if (!self) {
        m_js.throwError(QJSValue::TypeError, objetoInexistente(name));
        return;
    }
    const QMetaObject* type = self->metaObject();
    const QMetaProperty property = type->property(type->indexOfProperty(name.toUtf8().constData()));
    const QString where =
        (self->objectName().isEmpty() ? QString() : self->objectName() + u'.') + name;
    // An unknown name gives an invalid property, which is not writable either, so it is refused
    // here too.
    if (!property.isWritable()) {
        m_js.throwError(QJSValue::TypeError, QStringLiteral("%1 não pode ser alterado").arg(where));
        return;
    }
    QVariant converted = toVariant(value);
    if (property.isEnumType() && converted.typeId() == QMetaType::QString) {
        bool ok = false;
        // keysToValue also reads several names joined by "|", as flag properties need. Text that
        // is no known name stays as it is and is left to convertTo.
        const int number = property.enumerator().keysToValue(converted.toString().toUtf8(), &ok);
        if (ok)
            converted = number;
    }
    if (!convertTo(converted, property.metaType())) {
        m_js.throwError(QJSValue::TypeError,
                        QStringLiteral("%1: o valor não serve para %2")
                            .arg(where, QString::fromUtf8(property.typeName())));
        return;
    }
    try {
        if (!property.write(self, converted))
            m_js.throwError(QJSValue::TypeError,
                            QStringLiteral("%1: o valor não serve para %2")
                                .arg(where, QString::fromUtf8(property.typeName())));
    } catch (const Exception& e) {
        m_js.throwError(QStringLiteral("%1: %2").arg(where, e.message()));
    } catch (const std::exception& e) {
        m_js.throwError(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(e.what())));
    }
}

// The index comes from the proxy's table. A null self is reported as an object that no longer
// exists, and an exception of the reader becomes a script error under the property's name.
QJSValue ScriptEngine::readObjectProperty(int index, QObject* self)
{
    const ObjectPropertyEntry& property = m_objectProperties[size_t(index)];
    if (!self) {
        m_js.throwError(QJSValue::TypeError, objetoInexistente(property.name));
        return {};
    }
    try {
        return toScriptValue(property.read(self));
    } catch (const std::exception& e) {
        m_js.throwError(QStringLiteral("%1: %2").arg(property.name, QString::fromUtf8(e.what())));
        return {};
    }
}

void ScriptEngine::writeObjectProperty(int index, QObject* self, const QJSValue& value)
{
    const ObjectPropertyEntry& property = m_objectProperties[size_t(index)];
    if (!self) {
        m_js.throwError(QJSValue::TypeError, objetoInexistente(property.name));
        return;
    }
    if (!property.write) {
        m_js.throwError(QJSValue::TypeError,
                        QStringLiteral("%1 não pode ser alterado").arg(property.name));
        return;
    }
    try {
        // The writer receives what toVariant gives, not a value converted to the declared type, so
        // it has to handle the types a script may assign.
        property.write(self, toVariant(value));
    } catch (const std::exception& e) {
        m_js.throwError(QStringLiteral("%1: %2").arg(property.name, QString::fromUtf8(e.what())));
    }
}

QJSValue ScriptEngine::read(int index)
{
    try {
        return toScriptValue(m_variables[size_t(index)].read());
    } catch (const std::exception& e) {
        m_js.throwError(QString::fromUtf8(e.what()));
        return {};
    }
}

void ScriptEngine::write(int index, const QJSValue& value)
{
    try {
        // The accessor calls this only when a writer was given, so the function held here is not
        // empty.
        m_variables[size_t(index)].write(toVariant(value));
    } catch (const std::exception& e) {
        m_js.throwError(QString::fromUtf8(e.what()));
    }
}

void ScriptEngine::defineGlobal(const QString& name, const QJSValue& value)
{
    m_js.globalObject().setProperty(name, value);
}

// Turns a script error into a C++ exception. A pending error takes precedence over the result and
// is cleared as it is taken; any other result passes silently.
void ScriptEngine::raiseIfError(const QJSValue& result)
{
    QJSValue error = result;
    if (m_js.hasError())
        error = m_js.catchError();
    if (!error.isError())
        return;
    throw ScriptError(error.property(QStringLiteral("message")).toString(),
                      error.property(QStringLiteral("lineNumber")).toInt());
}

}  // namespace zol

#include "ScriptEngine.moc"
