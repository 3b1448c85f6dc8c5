// The engine's side of the events scripts handle: which function a script gave an object's
// event, putting it on and taking it off, and running it when the object raises the event.

#include <algorithm>

#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"

namespace zol {

// The position an event gets in m_objectEvents is the number writeEvent and raiseEvent index by,
// and each stored handler keeps that number. Appending leaves the earlier numbers valid; inserting
// or reordering would point existing handlers at the wrong event.
void ScriptEngine::DefineObjectEvent(const QMetaObject& type, const QString& name,
                                     const QString& parameters, EventInstall install)
{
    m_objectEvents.push_back({&type, name, parseScriptParameters(parameters), std::move(install)});
    m_proxies.clear();  // made again with the new event
}

// An entry whose object is gone holds null, which would compare equal to a null `self`; the last
// test keeps such a stale entry from being returned.
QJSValue ScriptEngine::readEvent(int event, QObject* self)
{
    for (const HandlerEntry& handler : m_handlers)
        if (handler.event == event && handler.object == self && self)
            return handler.function;
    return QJSValue(QJSValue::NullValue);
}

// All checks come before the old handler is taken off, so a value that is refused throws into the
// script and leaves the present handler working. Null or undefined takes the handler off and puts
// none in its place.
void ScriptEngine::writeEvent(int event, QObject* self, const QJSValue& value)
{
    const QString& name = m_objectEvents[size_t(event)].name;
    if (!self) {
        m_js.throwError(QJSValue::TypeError, QStringLiteral("%1: objeto inexistente").arg(name));
        return;
    }
    QJSValue function = value;
    if (value.isString()) {
        // A name is looked up once, here. If the script later gives that global name another
        // function, the event goes on calling the one found now.
        function = m_js.globalObject().property(value.toString());
        if (!function.isCallable()) {
            m_js.throwError(QJSValue::TypeError,
                            QStringLiteral("%1: rotina %2 não encontrada no script")
                                .arg(name, value.toString()));
            return;
        }
    } else if (!value.isCallable() && !value.isNull() && !value.isUndefined()) {
        m_js.throwError(QJSValue::TypeError,
                        QStringLiteral("%1: espera uma função do script").arg(name));
        return;
    }
    // The handler the object had goes back before another one goes on, so handlers never
    // pile up; handlers of objects that are gone are forgotten on the way.
    std::erase_if(m_handlers, [&](HandlerEntry& handler) {
        if (!handler.object)
            return true;
        if (handler.object != self || handler.event != event)
            return false;
        handler.remove();
        return true;
    });
    if (!function.isCallable())
        return;
    // The installed call carries this number and not a pointer to the entry, because m_handlers
    // moves its entries as it grows and shrinks. Numbers are not reused, so a late call from a
    // handler already taken off finds no entry in raiseEvent and does nothing.
    const int id = ++m_lastHandler;
    // The call is held on the object's side and may outlive the engine; the guarded pointer then
    // makes it do nothing.
    const QPointer<ScriptEngine> engine(this);
    std::function<void()> remove =
        m_objectEvents[size_t(event)].install(self, [engine, id](QVariantList& arguments) {
            if (engine)
                engine->raiseEvent(id, arguments);
        });
    m_handlers.push_back({id, self, event, function, std::move(remove)});
}

namespace {

// The value a "var" parameter takes back, in the kind of the parameter.
QVariant devolvido(const ScriptParameter& parameter, const QVariant& value)
{
    switch (parameter.kind()) {
        // A value that doesn't convert becomes the type's default: the text "abc" given back for
        // an Integer parameter yields 0. Kinds without a case here go back unconverted.
        case ScriptParameter::Kind::Boolean:
            return value.toBool();
        case ScriptParameter::Kind::Text:
            return value.toString();
        case ScriptParameter::Kind::Integer:
            return value.toInt();
        default:
            return value;
    }
}

}  // namespace

void ScriptEngine::raiseEvent(int id, QVariantList& arguments)
{
    const auto handler = std::find_if(m_handlers.begin(), m_handlers.end(),
                                      [id](const HandlerEntry& h) { return h.id == id; });
    if (handler == m_handlers.end())
        return;
    // The parameters and the function are copied before the call because the script may assign or
    // clear events while it runs, which changes m_handlers and invalidates `handler`. Nothing
    // after the call may use that iterator.
    const std::vector<ScriptParameter> parameters =
        m_objectEvents[size_t(handler->event)].parameters;
    QJSValue function = handler->function;
    QJSValueList values;
    for (const QVariant& argument : arguments)
        values << toScriptValue(argument);
    const QJSValue result = run([&] { return function.call(values); });
    try {
        raiseIfError(result);
    } catch (const ScriptError& e) {
        MostraErroScript(e);
        // After a script error the arguments stay as the object passed them.
        return;
    }
    // A handler gives back "var" values through its result. With a single one, a plain result is
    // enough: for "Sender; pNomeCampo; var pFiltroAdicional", returning "X = 1" puts that text in
    // arguments[2]. With two or more, the result must be an object with a property per parameter,
    // spelled exactly as the parameter's name.
    const auto changed = std::count_if(parameters.begin(), parameters.end(),
                                       [](const ScriptParameter& p) { return p.byReference; });
    for (size_t i = 0; i < parameters.size() && i < size_t(arguments.size()); ++i) {
        if (!parameters[i].byReference)
            continue;
        QJSValue value;
        if (result.isObject() && !result.isQObject() && !result.isArray() &&
            result.hasOwnProperty(parameters[i].name))
            value = result.property(parameters[i].name);
        else if (changed == 1 && !result.isObject())
            value = result;
        // A handler that returns nothing yields undefined, which leaves the argument unchanged
        // rather than emptying it.
        if (!value.isUndefined() && !value.isNull())
            arguments[qsizetype(i)] = devolvido(parameters[i], toVariant(value));
    }
}

void ScriptEngine::removeHandlers()
{
    // Entries of destroyed objects are dropped without calling their removal, since there is
    // nothing left to detach from.
    for (HandlerEntry& handler : m_handlers)
        if (handler.object)
            handler.remove();
    m_handlers.clear();
}

}  // namespace zol
