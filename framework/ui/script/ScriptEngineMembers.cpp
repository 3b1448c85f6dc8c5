// The members scripts reach on an object, listed from the tables the proxies read, for the
// routines that take members by name (SetarPropriedade, ValorPropriedade, ExecutarMetodo).

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>

#include "framework/library/Exception.h"
#include "framework/ui/script/ScriptEngine.h"

namespace zol {
namespace {

// The type a parameter declared as scripts are told it ("string", "TDateTime") takes.
QMetaType tipoDoParametro(const ScriptParameter& parametro)
{
    switch (parametro.kind()) {
        case ScriptParameter::Kind::Any:
            return QMetaType::fromType<QVariant>();
        case ScriptParameter::Kind::Text:
            return QMetaType::fromType<QString>();
        case ScriptParameter::Kind::Integer:
            return QMetaType::fromType<qint64>();
        case ScriptParameter::Kind::Real:
        case ScriptParameter::Kind::DateTime:
            return QMetaType::fromType<double>();
        case ScriptParameter::Kind::Boolean:
            return QMetaType::fromType<bool>();
        // Leaves the switch for the return below it. With no default case, the compiler can warn
        // when a kind is added and not handled here.
        case ScriptParameter::Kind::Object:
            break;
    }
    return QMetaType::fromType<QObject*>();
}

}  // namespace

// Properties defined on the engine come first, then the Qt ones from the object's own class up to
// its base classes. The two groups are not compared, so a name can occur in both; a search from
// the front meets the engine's definition first.
std::vector<ScriptEngine::PropertyMember> ScriptEngine::PropertiesOf(const QObject& object) const
{
    std::vector<PropertyMember> members;
    QHash<QString, size_t> position;  // by upper-case name: a later definition replaces
    for (const ObjectPropertyEntry& entry : m_objectProperties) {
        if (!object.metaObject()->inherits(entry.type))
            continue;
        PropertyMember member{.name = entry.name,
                              .type = entry.valueType,
                              .writable = bool(entry.write),
                              .read = entry.read,
                              .write = entry.write};
        // The map holds indexes, which stay right when the vector reallocates. With "Caption" at 0
        // and "Color" at 1, a later "CAPTION" overwrites entry 0 and the list keeps its length and
        // order.
        const QString key = entry.name.toUpper();
        if (const auto found = position.constFind(key); found != position.constEnd())
            members[*found] = std::move(member);
        else {
            // The size before push_back is the index the new member is about to take, so these two
            // lines must stay in this order.
            position.insert(key, members.size());
            members.push_back(std::move(member));
        }
    }
    // Starting at propertyOffset takes just what each class declares itself; starting at 0 would
    // list inherited properties again at every level. A property redeclared in a derived class is
    // still listed for both classes, the derived one first.
    for (const QMetaObject* type = object.metaObject(); type; type = type->superClass())
        for (int i = type->propertyOffset(); i < type->propertyCount(); ++i) {
            const QMetaProperty property = type->property(i);
            members.push_back(
                {.name = QString::fromLatin1(property.name()),
                 .type = property.metaType(),
                 .enumerator = property.isEnumType() ? property.enumerator() : QMetaEnum(),
                 .declaredBy = type,
                 .writable = property.isWritable(),
                 .read = [property](QObject* self) { return property.read(self); },
                 .write =
                     [property](QObject* self, const QVariant& value) {
                         // QMetaProperty::write reports failure by returning false, so it is
                         // turned into an exception here. A read-only Qt property also carries
                         // this function and throws when it is called, while a read-only engine
                         // property has an empty one: check `writable` before calling `write`.
                         if (!property.write(self, value))
                             throw Exception(QStringLiteral("%1: valor inválido")
                                                 .arg(QString::fromLatin1(property.name())));
                     }});
        }
    return members;
}

// The engine's methods come first, newest definition first, followed by the Qt methods class by
// class. `named` covers the first group alone, so Qt overloads are each listed, and a Qt method
// may share its name with an engine one.
std::vector<ScriptEngine::MethodMember> ScriptEngine::MethodsOf(const QObject& object) const
{
    std::vector<MethodMember> members;
    QSet<QString> named;
    // The proxies take a class's last definition of a name: so do these.
    for (auto entry = m_objectMethods.rbegin(); entry != m_objectMethods.rend(); ++entry) {
        if (!object.metaObject()->inherits(entry->type) || named.contains(entry->name.toUpper()))
            continue;
        named.insert(entry->name.toUpper());
        const MethodEntry& method = m_methods[size_t(entry->method)];
        MethodMember member{.name = entry->name};
        // A routine with the parameters (object, A, B) is listed as taking two, A and B; `call`
        // below puts the object back in front before running it.
        for (size_t i = 1; i < method.parameters.size(); ++i) {  // the object itself is first
            member.parameterTypes << tipoDoParametro(method.parameters[i]);
            member.parameterTypeNames << method.parameters[i].type.trimmed().toLatin1();
        }
        // The routine is copied into the member, so the list stays usable if m_methods grows
        // afterwards. The number of arguments is not checked at this point, unlike in the Qt
        // methods' call.
        member.call = [routine = method.routine](QObject* self, const QVariantList& arguments) {
            QVariantList values{QVariant::fromValue(self)};
            values << arguments;
            return routine(values);
        };
        members.push_back(std::move(member));
    }
    for (const QMetaObject* type = object.metaObject(); type; type = type->superClass())
        for (int i = type->methodOffset(); i < type->methodCount(); ++i) {
            const QMetaMethod method = type->method(i);
            if (!callable(method))
                continue;
            MethodMember member{.name = QString::fromLatin1(method.name())};
            for (int p = 0; p < method.parameterCount(); ++p) {
                member.parameterTypes << method.parameterMetaType(p);
                member.parameterTypeNames << method.parameterTypeName(p);
            }
            member.call = [method](QObject* self, const QVariantList& arguments) {
                const QString nome = QString::fromLatin1(method.name());
                // The count must match exactly, and more than ten arguments are refused even when
                // the method declares that many.
                if (arguments.size() != method.parameterCount() || arguments.size() > 10)
                    throw Exception(QStringLiteral("%1: parâmetros inválidos").arg(nome));
                // An empty optional means that the call failed. An invalid QVariant inside it is
                // an ordinary result and is handed on.
                const std::optional<QVariant> result = callMeta(self, method, arguments);
                if (!result)
                    throw Exception(QStringLiteral("%1: a chamada falhou").arg(nome));
                return *result;
            };
            members.push_back(std::move(member));
        }
    return members;
}

}  // namespace zol
