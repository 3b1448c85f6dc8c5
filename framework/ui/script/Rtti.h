#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <type_traits>

#include "framework/library/AnsiText.h"
#include "platform/core/Registry.h"

class QMetaEnum;

namespace zol {

class ScriptEngine;

// Scripts reach components by name and set, read and call their properties and methods by
// the names the rest of the script surface gives them: the members of the engine's script
// libraries (Left, Caption, Font, DataSource ...) and of the application's own classes. The
// toolkit's own names (Qt's size, echoMode ...) are a last resort, after the sub-objects, so
// that a name scripts mean for a sub-object (Size for the font) is not taken by the toolkit.
//
// Names of components, forms, properties and methods compare as NomesIguais does: trimmed,
// without the accents of the library's table and without regard to case.

inline bool NomesIguais(const QString& a, const QString& b)
{
    return TextosIguais(a, b);
}

// A method's result as scripts receive it.
class TValueWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value CONSTANT)
public:
    explicit TValueWrapper(const QVariant& value, QObject* parent = nullptr);
    QVariant Value() const { return m_value; }
    Q_INVOKABLE bool IsEmpty() const { return !m_value.isValid(); }
    Q_INVOKABLE QString AsString() const;
    Q_INVOKABLE qint64 AsInteger() const;
    Q_INVOKABLE double AsExtended() const;
    Q_INVOKABLE bool AsBoolean() const;
    Q_INVOKABLE QObject* AsObject() const;
    Q_INVOKABLE QString ToString() const { return AsString(); }

private:
    QVariant m_value;
};

// The component `nome` that `dono` holds (itself excluded), searched through its whole
// tree; null when none.
QObject* ComponenteDoDono(QObject* dono, const QString& nome);

// A component path: a name looked up in `dono`, or a form name, "." and the name of a
// component of that form (the form being one of the application's top-level windows).
QObject* LocalizaComponente(QObject* dono, const QString& caminho);

// Sets a property (or a property of one of the object's sub-objects: "Font.Size", or a
// name only a sub-object has) from its text. True when a property was set.
bool SetaPropriedade(const ScriptEngine& motor, QObject* dono, QObject* objeto,
                     const QString& propriedade, const QString& valor);

// A property's text converted to its type; `dono` resolves component names. Numbers that
// do not read give 0; reals read with the regional settings.
QVariant TextoParaValor(QObject* dono, QMetaType tipo, const QMetaEnum* enumeracao,
                        const QString& texto);

// A value as the text scripts see: booleans "True"/"False", reals with the regional
// decimal separator, enumerations by name, components by name.
QString ValorParaTexto(const QVariant& valor, const QMetaEnum* enumeracao = nullptr);

// The routines of the script library "zol.RTTI.Script", on the names `motor` gives scripts.
void CriarComponente(QObject* pOnwer, const QString& PClasse, const QString& pNome,
                     const QString& pParent);
void SetarPropriedade(const ScriptEngine& motor, QObject* pParentForm, const QString& pObjeto,
                      const QString& pPropriedade, const QString& pValor);
// The property's value when the component has one by that name, else the result of the
// first method of that name taking as many parameters as `Args` lists (split at "," and
// ";"). Raises "method %s not found".
QVariant ExecutarMetodo(const ScriptEngine& motor, QObject* pFormPrincipal,
                        const QString& MethodName, const QString& pComponent, const QString& Args);
QString ValorPropriedade(const ScriptEngine& motor, QObject* pParentForm, const QString& pObjeto,
                         const QString& Propriedade);

// Classes that scripts may create by name, each with the owner it is created for: the
// toolkit's classes that screens are made of, always, and those registered here while
// their registrations live.
using FabricaComponente = std::function<QObject*(QObject* dono)>;
platform::Registry<FabricaComponente>& registroClassesComponente();
template <class T>
FabricaComponente FabricaDe()
{
    return [](QObject* dono) -> QObject* {
        if constexpr (std::is_base_of_v<QWidget, T>)
            return new T(qobject_cast<QWidget*>(dono));
        else
            return new T(dono);
    };
}

}  // namespace zol
