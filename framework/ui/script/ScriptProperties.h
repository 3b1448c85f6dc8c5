#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <type_traits>

#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/script/WatchedSettings.h"

namespace zol {

// A setting the objects of class T keep in a member (of T or of a base of T), offered to
// scripts as a property of that name: booleans, numbers and texts.
template <class T, class C, class V>
void DefinePropriedadeMembro(ScriptEngine& engine, const QString& nome, V C::*membro)
{
    static_assert(std::is_base_of_v<C, T>);
    engine.DefineObjectProperty(
        T::staticMetaObject, nome, QMetaType::fromType<V>(),
        [membro](QObject* self) { return QVariant::fromValue(static_cast<T*>(self)->*membro); },
        [membro](QObject* self, const QVariant& valor) {
            static_cast<T*>(self)->*membro = valor.value<V>();
        });
}

// A setting read and written through the class's own functions (`ler` and `gravar` take
// the object and the value as V).
template <class T, class V, class Ler, class Gravar>
void DefinePropriedadeAcessores(ScriptEngine& engine, const QString& nome, Ler ler, Gravar gravar)
{
    engine.DefineObjectProperty(
        T::staticMetaObject, nome, QMetaType::fromType<V>(),
        [ler](QObject* self) { return QVariant::fromValue<V>(ler(*static_cast<T*>(self))); },
        [gravar](QObject* self, const QVariant& valor) {
            gravar(*static_cast<T*>(self), valor.value<V>());
        });
}

// A setting that holds a table, read and written through `ler` and `gravar` (the object and
// the table): scripts see the table's own object, and give one (anything else is refused).
// The setting lets go of the table when it is destroyed.
template <class T, class Ler, class Gravar>
void DefinePropriedadeTabela(ScriptEngine& engine, const QString& nome, Ler ler, Gravar gravar)
{
    engine.DefineObjectProperty(
        T::staticMetaObject, nome, QMetaType::fromType<QObject*>(),
        [ler](QObject* self) {
            TTB* tabela = ler(*static_cast<T*>(self));
            return QVariant::fromValue(tabela ? dynamic_cast<QObject*>(tabela) : nullptr);
        },
        [nome, ler, gravar](QObject* self, const QVariant& valor) {
            QObject* objeto = valor.value<QObject*>();
            TTB* tabela = TabelaDoObjeto(objeto);
            T& dono = *static_cast<T*>(self);
            gravar(dono, tabela);
            VigiaAjuste(self, nome, tabela ? objeto : nullptr, [&dono, ler, gravar, tabela] {
                if (ler(dono) == tabela)
                    gravar(dono, nullptr);
            });
        });
}

// The same for a table kept in a member.
template <class T, class C>
void DefinePropriedadeTabela(ScriptEngine& engine, const QString& nome, TTB* C::*membro)
{
    DefinePropriedadeTabela<T>(
        engine, nome, [membro](T& o) { return o.*membro; },
        [membro](T& o, TTB* tabela) { o.*membro = tabela; });
}

}  // namespace zol
