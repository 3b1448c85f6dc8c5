#pragma once

#include <QHash>
#include <QJSEngine>
#include <QList>
#include <QMetaEnum>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {
class DataSet;
class DataSource;
}  // namespace platform

namespace zol {

// What a script did wrong: the engine's message and, when it knows it, the line.
class ScriptError : public std::runtime_error {
public:
    ScriptError(const QString& message, int line = 0);
    const QString& message() const { return m_message; }
    int line() const { return m_line; }

private:
    QString m_message;
    int m_line = 0;
};

// One parameter of a routine as scripts see it: "pView: integer = 0".
struct ScriptParameter {
    QString name;
    QString type;  // as written ("string", "TComponent"); empty means any value
    bool hasDefault = false;
    QVariant defaultValue;
    bool byReference = false;  // "var" or "out": an event's handler may give it back changed

    // The kind of value the type takes: what a script's argument is converted to.
    enum class Kind { Any, Text, Integer, Real, Boolean, DateTime, Object };
    Kind kind() const;
};

// Reads a parameter text in the routines' declaration form
// ("pNome: string; pCarregar: boolean = true; a, b: integer"). Raises std::invalid_argument
// for a text it cannot read.
std::vector<ScriptParameter> parseScriptParameters(const QString& text);

class ScriptEngine;

// A set of routines, constants and globals that an application offers to scripts under
// one name. The engine calls Init once, when the library is added.
class ScriptLibrary {
public:
    virtual ~ScriptLibrary() = default;
    virtual QString LibraryName() const = 0;
    virtual void Init(ScriptEngine& engine) = 0;
};

// The script engine a screen hosts. Scripts are JavaScript run by QJSEngine with no
// extension installed: they reach only what the application puts here (routines of the
// libraries, constants, globals, components and objects), never files, processes or the
// network by themselves.
class ScriptEngine : public QObject {
    Q_OBJECT
public:
    using Routine = std::function<QVariant(const QVariantList& arguments)>;

    explicit ScriptEngine(QObject* parent = nullptr);
    ~ScriptEngine() override;

    // Init runs at once; a second library of the same name is ignored.
    void AddLibrary(std::unique_ptr<ScriptLibrary> library);
    bool HasLibrary(const QString& name) const;
    QStringList LibraryNames() const;  // in the order they were added

    // A global routine. `parameters` is the declaration text scripts are told
    // (parseScriptParameters): calls with fewer arguments than the parameters without a
    // default, or with more than all of them, are refused; missing ones take their
    // default; each argument is converted to its parameter's type (string, integer,
    // real kinds, boolean; class types take an object or null). A routine without a result
    // gives the script `undefined`. An exception of the routine becomes a script error
    // with its message.
    void DefineMethod(const QString& name, const QString& parameters, bool hasResult,
                      Routine routine);
    // A method scripts call on every object of a class (and its descendants) besides the
    // object's own properties, invokable methods and slots: grid.CriaCampo('NOME'). The
    // routine receives the object first, then the arguments as DefineMethod converts them.
    using ObjectRoutine = std::function<QVariant(QObject* self, const QVariantList& arguments)>;
    void DefineObjectMethod(const QMetaObject& type, const QString& name, const QString& parameters,
                            bool hasResult, ObjectRoutine routine);
    // A property scripts read and write on every object of a class besides its meta-object
    // properties, for values the meta-object cannot carry (the data source of a control).
    // `valueType` is what it holds (QObject* for an object). No write: read-only.
    using ObjectRead = std::function<QVariant(QObject* self)>;
    using ObjectWrite = std::function<void(QObject* self, const QVariant& value)>;
    void DefineObjectProperty(const QMetaObject& type, const QString& name, QMetaType valueType,
                              ObjectRead read, ObjectWrite write = {});
    // An event scripts handle on every object of a class: `botao.OnClick = function (Sender)
    // { ... }`, or the name of a function of the source; null takes the handler off again.
    // `parameters` declares what the handler receives ("Sender: TObject; var pFiltro:
    // string"); a "var" parameter comes back from the handler's result: the value itself
    // when it is the only one, else the member of that name of the object it returns
    // (nothing, or no such member, leaves it as it was). `install` puts the engine's call on
    // the object's event, the handler the object already had running after the script's, and
    // returns what takes it off and gives that handler back. A handler that fails is shown in
    // the library's error box and the event goes on as if it had not run.
    using EventCall = std::function<void(QVariantList& arguments)>;
    using EventInstall = std::function<std::function<void()>(QObject* self, EventCall call)>;
    void DefineObjectEvent(const QMetaObject& type, const QString& name, const QString& parameters,
                           EventInstall install);

    // What scripts reach on an object by name, from the same tables the objects' proxies
    // read: the members the classes' libraries add (in the order they were defined, a later
    // definition of a name replacing an earlier one), then the object's own meta-object (its
    // class's before those it inherits). The RTTI routines resolve names through these.
    struct PropertyMember {
        QString name;
        QMetaType type;
        QMetaEnum enumerator;                     // valid for an enumeration or a set
        const QMetaObject* declaredBy = nullptr;  // the meta-object's class; null: a library's
        bool writable = false;
        ObjectRead read;
        ObjectWrite write;  // raises for a value it cannot take
    };
    struct MethodMember {
        QString name;
        QList<QMetaType> parameterTypes;
        QList<QByteArray> parameterTypeNames;  // as declared ("TDateTime", "QString")
        std::function<QVariant(QObject* self, const QVariantList& arguments)> call;  // raises
    };
    std::vector<PropertyMember> PropertiesOf(const QObject& object) const;
    std::vector<MethodMember> MethodsOf(const QObject& object) const;
    void DefineConstant(const QString& name, const QVariant& value);  // read-only global
    void DefineVariable(const QString& name, std::function<QVariant()> read,
                        std::function<void(const QVariant&)> write = {});  // no write: read-only
    // The component under its object name; the object stays the application's.
    void AddComponent(QObject* component);
    void AddObject(const QString& name, QObject* object);
    bool HasGlobal(const QString& name) const;

    void SetSourceCode(const QString& source) { m_source = source; }
    const QString& SourceCode() const { return m_source; }
    // Runs the source code (its top level), which also defines its functions.
    void Execute();
    bool HasFunction(const QString& name) const;
    // Calls a function the source defined (event handlers of screens). Raises ScriptError.
    QVariant CallFunction(const QString& name, const QVariantList& arguments = {});

    // Script values as the application sees them: objects as QObject*, arrays as lists.
    static QVariant toVariant(const QJSValue& value);
    QJSValue toScriptValue(const QVariant& value);

    QJSEngine& jsEngine() { return m_js; }
    // The engine that runs `js`, when it is one of ours.
    static ScriptEngine* of(const QJSEngine* js);
    // A script is running (Execute or CallFunction has not returned yet).
    bool Running() const { return m_running > 0; }

private:
    friend class ScriptBridge;
    struct MethodEntry {
        QString name;
        std::vector<ScriptParameter> parameters;
        bool hasResult = false;
        Routine routine;
    };
    struct ObjectMethodEntry {
        const QMetaObject* type = nullptr;
        QString name;
        int method = -1;  // in m_methods, the object being its first argument
    };
    struct ObjectPropertyEntry {
        const QMetaObject* type = nullptr;
        QString name;
        QMetaType valueType;
        ObjectRead read;
        ObjectWrite write;
    };
    struct ObjectEventEntry {
        const QMetaObject* type = nullptr;
        QString name;
        std::vector<ScriptParameter> parameters;
        EventInstall install;
    };
    // A script's function on an object's event.
    struct HandlerEntry {
        int id = 0;
        QPointer<QObject> object;
        int event = -1;  // in m_objectEvents
        QJSValue function;
        std::function<void()> remove;
    };
    // A dataset the running script took from browsing into edit or insert (through the
    // dataset, a data source, a bound control or a library routine): when the script
    // fails, the edit is cancelled, so a failed script never leaves a record half-edited.
    struct EditEntry {
        std::unique_ptr<platform::DataSource> dataSet;  // empty once the dataset is gone
    };
    struct VariableEntry {
        QString name;
        std::function<QVariant()> read;
        std::function<void(const QVariant&)> write;
    };

    // Runs script code, noting the edits it starts; a failure cancels them.
    QJSValue run(const std::function<QJSValue()>& body);
    void rememberEdit(platform::DataSet& dataSet, platform::DataSetState before,
                      platform::DataSetState after);
    void cancelEdits(size_t from);
    QJSValue call(int method, const QJSValue& arguments);
    QJSValue read(int variable);
    void write(int variable, const QJSValue& value);
    void defineGlobal(const QString& name, const QJSValue& value);
    void raiseIfError(const QJSValue& result);
    static bool hasMethod(const QMetaObject& type, const QString& name);
    // The methods scripts may call on an object: public invokable methods and slots.
    static bool callable(const QMetaMethod& method);
    // Calls `method` on `self` with values already of its parameters' types: its result
    // (invalid for a procedure), or nothing when the meta-object refuses the call.
    static std::optional<QVariant> callMeta(QObject* self, const QMetaMethod& method,
                                            const QVariantList& values);
    QJSValue invoke(QObject* self, const QString& name, const QJSValue& arguments);
    void writeMeta(QObject* self, const QString& name, const QJSValue& value);
    QJSValue readObjectProperty(int property, QObject* self);
    void writeObjectProperty(int property, QObject* self, const QJSValue& value);
    QJSValue readEvent(int event, QObject* self);
    void writeEvent(int event, QObject* self, const QJSValue& value);
    void raiseEvent(int handler, QVariantList& arguments);
    void removeHandlers();

    QJSEngine m_js;
    QObject* m_bridge = nullptr;
    QJSValue m_bridgeValue;
    QJSValue m_routineMaker;
    QJSValue m_accessorMaker;
    QJSValue m_proxyMaker;
    std::vector<ObjectMethodEntry> m_objectMethods;
    std::vector<ObjectPropertyEntry> m_objectProperties;
    std::vector<ObjectEventEntry> m_objectEvents;
    std::vector<HandlerEntry> m_handlers;
    int m_lastHandler = 0;
    std::vector<EditEntry> m_edits;
    QHash<QObject*, QJSValue> m_proxies;
    std::vector<std::unique_ptr<ScriptLibrary>> m_libraries;
    std::vector<MethodEntry> m_methods;
    std::vector<VariableEntry> m_variables;
    QString m_source;
    int m_running = 0;
};

}  // namespace zol
