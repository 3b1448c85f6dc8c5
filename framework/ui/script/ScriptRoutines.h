#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// Offering a C++ routine to scripts without writing its conversions by hand: the
// arguments arrive converted by the engine to the declared parameter types, and here to
// the routine's own.
namespace script_detail {

template <class T>
std::decay_t<T> argumento(const QVariant& valor)
{
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, QVariant>)
        return valor;
    else if constexpr (std::is_same_v<U, QChar>)
        return valor.toString().isEmpty() ? QChar() : valor.toString().front();
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<QObject, std::remove_pointer_t<U>>)
        return qobject_cast<U>(valor.value<QObject*>());
    else if constexpr (std::is_same_v<U, bool>)
        return valor.toBool();
    else if constexpr (std::is_integral_v<U>)
        return static_cast<U>(valor.toLongLong());
    else if constexpr (std::is_floating_point_v<U>)
        return static_cast<U>(valor.toDouble());
    else
        return valor.value<U>();
}

template <class R>
QVariant resultado(R&& valor)
{
    using U = std::decay_t<R>;
    if constexpr (std::is_same_v<U, QVariant>)
        return valor;
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<QObject, std::remove_pointer_t<U>>)
        return QVariant::fromValue<QObject*>(valor);
    else if constexpr (std::is_same_v<U, QChar>)
        return QString(valor);
    else
        return QVariant::fromValue(std::forward<R>(valor));
}

}  // namespace script_detail

template <class R, class... A>
void DefineRotina(ScriptEngine& engine, const QString& nome, const QString& parametros,
                  R (*rotina)(A...))
{
    if (parseScriptParameters(parametros).size() != sizeof...(A))
        throw std::logic_error("parameter text does not match the routine: " + nome.toStdString());
    engine.DefineMethod(
        nome, parametros, !std::is_void_v<R>, [rotina](const QVariantList& a) -> QVariant {
            return [&]<std::size_t... I>(std::index_sequence<I...>)->QVariant
            {
                if constexpr (std::is_void_v<R>) {
                    rotina(script_detail::argumento<A>(a[I])...);
                    return {};
                } else {
                    return script_detail::resultado(rotina(script_detail::argumento<A>(a[I])...));
                }
            }
            (std::index_sequence_for<A...>{});
        });
}

// A routine whose arguments need more than the conversions DefineRotina makes (objects
// of the application, lists, in/out arguments): the body receives them as the engine
// converted them to the declared types and gives back the result.
inline void DefineFuncao(ScriptEngine& engine, const QString& nome, const QString& parametros,
                         std::function<QVariant(const QVariantList&)> corpo)
{
    engine.DefineMethod(nome, parametros, true, std::move(corpo));
}

// The same for a routine without a result.
inline void DefineProcedimento(ScriptEngine& engine, const QString& nome, const QString& parametros,
                               std::function<void(const QVariantList&)> corpo)
{
    engine.DefineMethod(nome, parametros, false, [corpo = std::move(corpo)](const QVariantList& a) {
        corpo(a);
        return QVariant();
    });
}

// A global the script reads and writes.
template <class T>
void DefineGlobal(ScriptEngine& engine, const QString& nome, T& global)
{
    engine.DefineVariable(
        nome, [&global] { return script_detail::resultado(global); },
        [&global](const QVariant& valor) { global = script_detail::argumento<T>(valor); });
}

template <class T>
void DefineGlobalSomenteLeitura(ScriptEngine& engine, const QString& nome, const T& global)
{
    engine.DefineVariable(nome, [&global] { return script_detail::resultado(global); });
}

}  // namespace zol
