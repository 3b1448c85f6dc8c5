/*
 * Lets scripts make components, set and read their properties and call their methods by name, with
 * the values passed as text. An object is found by walking the child tree of an owner, its members
 * come from the lists ScriptEngine gives, and TextoParaValor and ValorParaTexto convert between
 * text and typed values. Setting may descend into sub-objects, while reading and calling look at
 * the named component alone. An unknown class or component throws when creating or calling;
 * setting one quietly does nothing and reading one gives empty text. Creation draws on a
 * process-wide class registry that is filled on first use.
 */
#include "framework/ui/script/Rtti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "framework/library/Exception.h"
#include "framework/library/Numbers.h"
#include "framework/ui/script/FrameworkLibraries.h"
#include "framework/ui/script/PlatformLibraries.h"
#include "framework/ui/script/ScriptEngine.h"
#include "platform/core/DateTimeFormat.h"

namespace zol {
namespace {

using Propriedade = ScriptEngine::PropertyMember;

// Sub-object searches follow object properties; a chain that comes back to where it
// started must not recurse forever.
constexpr int kProfundidadeMaxima = 8;

// True for pointer types to QObject classes, whose text form is a component name and not a literal
// value.
bool ehObjeto(QMetaType tipo)
{
    return tipo.flags().testFlag(QMetaType::PointerToQObject);
}

// A property of the toolkit's own classes (Qt's QObject, QWidget, QLineEdit ...): its name
// is the toolkit's (size, echoMode), not one of those scripts are given.
bool daBibliotecaGrafica(const Propriedade& p)
{
    // With no declaring class known, the property counts as one of the names given to scripts, so
    // it is matched in the first pass.
    if (!p.declaredBy)
        return false;
    const QByteArray classe(p.declaredBy->className());
    // The second letter must be a capital: "QLineEdit" passes, "Quadro" does not, and a namespaced
    // "zol::QPainel" fails already on its first letter.
    return classe.size() > 1 && classe[0] == 'Q' && QChar(classe[1]).isUpper() &&
           !classe.contains("::");
}

// Searches just one of the two groups, chosen by daBiblioteca, so callers decide the precedence
// between them. Within a group the first match in list order wins.
std::optional<Propriedade> procura(const std::vector<Propriedade>& lista, const QString& nome,
                                   bool daBiblioteca)
{
    for (const Propriedade& p : lista)
        if (daBibliotecaGrafica(p) == daBiblioteca && NomesIguais(p.name, nome))
            return p;
    return std::nullopt;
}

// The names scripts are given first, then the toolkit's.
std::optional<Propriedade> procuraQualquer(const std::vector<Propriedade>& lista,
                                           const QString& nome)
{
    if (auto p = procura(lista, nome, false))
        return p;
    return procura(lista, nome, true);
}

// The owner of a component for look-ups by name: the window that holds a widget, the
// parent of anything else.
QObject* donoDe(QObject* objeto)
{
    // A widget that is its own window falls through to its parent, otherwise it would be named as
    // its own owner.
    if (auto* widget = qobject_cast<QWidget*>(objeto); widget && widget->window() != widget)
        return widget->window();
    return objeto->parent();
}

// Gives no value for an unknown key, which keeps it apart from a key whose value is 0.
std::optional<int> valorDaChave(const QMetaEnum& enumeracao, const QString& nome)
{
    for (int i = 0; i < enumeracao.keyCount(); ++i)
        if (QString::fromLatin1(enumeracao.key(i)).compare(nome.trimmed(), Qt::CaseInsensitive) ==
            0)
            return enumeracao.value(i);
    return std::nullopt;
}

// Reads a set written as names between optional brackets. With keys akLeft = 1 and akTop = 2,
// "[akLeft, akTop]" gives 1 | 2 = 3, and "[]" gives 0. One unknown name rejects the whole text, so
// a set is not applied in part.
std::optional<int> valorDoConjunto(const QMetaEnum& enumeracao, QString texto)
{
    texto = texto.trimmed();
    if (texto.startsWith(u'[') && texto.endsWith(u']'))
        texto = texto.mid(1, texto.size() - 2);
    int valor = 0;
    for (const QString& nome : texto.split(u',', Qt::SkipEmptyParts)) {
        const auto elemento = valorDaChave(enumeracao, nome);
        if (!elemento)
            return std::nullopt;
        valor |= *elemento;
    }
    return valor;
}

// The value of `tipo` whose storage holds the given object: null when it is none of that
// class.
QVariant objetoComoValor(QMetaType tipo, QObject* objeto)
{
    // The class check has to come before the pointer is stored under `tipo`: later readers take
    // the stored type at its word.
    if (objeto && tipo.metaObject() && !objeto->metaObject()->inherits(tipo.metaObject()))
        objeto = nullptr;
    // The variant is built from the address of the pointer, so even a null object yields a valid
    // variant of the right type. That is how a property gets cleared.
    return QVariant(tipo, &objeto);
}

// Three outcomes: true, false, or no value for any other text, so that a caller can refuse a word
// it cannot read instead of taking it as False.
std::optional<bool> booleano(const QString& texto)
{
    if (NomesIguais(texto, QStringLiteral("True")))
        return true;
    if (NomesIguais(texto, QStringLiteral("False")))
        return false;
    return std::nullopt;
}

// Declared ahead because this function and setaPropriedadeObjeto call each other.
bool setaPropriedade(const ScriptEngine& motor, QObject* dono, QObject* objeto, const QString& nome,
                     const QString& valor, int profundidade);

// Writes the text to the property: a class-typed one takes the component the text names
// (none clears it), any other the text converted to its type. A setter that refuses the
// value says nothing to the script: the result is false.
bool grava(QObject* dono, QObject* objeto, const Propriedade& p, const QString& valor)
{
    if (!p.writable)
        return false;
    QVariant convertido;
    if (ehObjeto(p.type)) {
        // The path form is accepted here, so a name such as "Form2.Edit1" can point to a component
        // in another window.
        convertido = objetoComoValor(p.type, LocalizaComponente(dono, valor));
    } else {
        convertido = TextoParaValor(donoDe(objeto), p.type,
                                    p.enumerator.isValid() ? &p.enumerator : nullptr, valor);
        // Text that names no enum key or no boolean stops here and leaves the property as it was.
        // An integer property behaves differently: "abc" converts to 0 and that 0 is written.
        if (!convertido.isValid())
            return false;
    }
    try {
        p.write(objeto, convertido);
        return true;
    } catch (...) {
        return false;
    }
}

// A class-typed property of `objeto` used as a sub-object, when it is writable and holds
// an object: the name is set there.
bool setaPropriedadeObjeto(const ScriptEngine& motor, QObject* dono, QObject* objeto,
                           const Propriedade& sub, const QString& nome, const QString& valor,
                           int profundidade)
{
    // The starting object has depth 0 and each hop adds 1, so an object at depth 8 can still be
    // written to but its own sub-objects are not entered.
    if (!ehObjeto(sub.type) || !sub.writable || profundidade >= kProfundidadeMaxima)
        return false;
    QObject* alvo = nullptr;
    try {
        alvo = sub.read(objeto).value<QObject*>();
    } catch (...) {
        return false;
    }
    // `dono` goes down unchanged: component names in the value are still looked up from the
    // original owner, not from the sub-object.
    return alvo && setaPropriedade(motor, dono, alvo, nome, valor, profundidade + 1);
}

// Tries in turn the object's own script name, a dotted path, the sub-objects, and last the
// toolkit's name. The result tells whether a value was written, and a null object gives false.
bool setaPropriedade(const ScriptEngine& motor, QObject* dono, QObject* objeto, const QString& nome,
                     const QString& valor, int profundidade)
{
    if (!objeto)
        return false;
    const std::vector<Propriedade> lista = motor.PropertiesOf(*objeto);
    // A match here is final: if the write is refused, no sub-object of the same property name is
    // tried in its place.
    if (const auto alvo = procura(lista, nome, false))
        return grava(dono, objeto, *alvo, valor);
    // Splits at the first dot and lets recursion take the rest: "Font.Size" finds Font here, then
    // sets Size on the object it holds. An unknown first part ends the search.
    if (const qsizetype ponto = nome.indexOf(u'.'); ponto >= 0) {
        if (const auto sub = procuraQualquer(lista, nome.left(ponto)))
            return setaPropriedadeObjeto(motor, dono, objeto, *sub, nome.mid(ponto + 1), valor,
                                         profundidade);
        return false;
    }
    // A plain name is tried on the sub-objects depth first, in list order. The first one that
    // accepts the value ends the loop, while a failed write moves on to the next.
    for (const Propriedade& sub : lista)
        if (setaPropriedadeObjeto(motor, dono, objeto, sub, nome, valor, profundidade))
            return true;
    // The toolkit's own name, for the object itself only: a sub-object's would be another
    // object's setting.
    if (profundidade == 0)
        if (const auto alvo = procura(lista, nome, true))
            return grava(dono, objeto, *alvo, valor);
    return false;
}

// Splits the argument text at commas and semicolons. Leading spaces are dropped and trailing ones
// stay: "a, b ;c" gives "a", "b " and "c".
QStringList argumentos(const QString& texto)
{
    // Blank text must mean no arguments: splitting it would give one empty argument and match
    // methods with one parameter.
    if (texto.trimmed().isEmpty())
        return {};
    static const QRegularExpression separadores(QStringLiteral("[,;]"));
    QStringList lista;
    // Empty parts are kept, so "1,,2" is three arguments; ExecutarMetodo picks the method by this
    // count.
    for (const QString& parte : texto.split(separadores)) {
        qsizetype inicio = 0;
        while (inicio < parte.size() && parte[inicio].isSpace())
            ++inicio;
        lista << parte.mid(inicio);
    }
    return lista;
}

std::optional<QMetaEnum> enumeracaoDoTipo(QMetaType tipo)
{
    if (!tipo.flags().testFlag(QMetaType::IsEnumeration) || !tipo.metaObject())
        return std::nullopt;
    QString nome = QString::fromLatin1(tipo.name());
    // Cuts the scope off, since the class lists its enums by bare name: "zol::TGrade::Modo"
    // becomes "Modo". Without a colon, lastIndexOf gives -1 and the whole name stays.
    nome = nome.mid(nome.lastIndexOf(u':') + 1);
    const QMetaObject* classe = tipo.metaObject();
    const int indice = classe->indexOfEnumerator(nome.toLatin1().constData());
    if (indice < 0)
        return std::nullopt;
    return classe->enumerator(indice);
}

// Converts one argument of a method call. Dates and enums are handled here because parameters come
// with a type and its name but no enumerator; the remaining types go to TextoParaValor.
QVariant ArgumentoParaValor(QObject* formulario, QMetaType tipo, const QByteArray& nomeTipo,
                            const QString& texto)
{
    // The type name is compared by its ending, so a qualified "platform::TDateTime" also takes
    // this branch.
    if (nomeTipo.endsWith("TDateTime") || tipo == QMetaType::fromType<QDateTime>() ||
        tipo == QMetaType::fromType<QDate>() || tipo == QMetaType::fromType<QTime>()) {
        // Text that is no date counts as 0.0, so a date argument is always passed with some value.
        const platform::TDateTime valor = platform::parseDateTime(texto).value_or(0.0);
        if (tipo == QMetaType::fromType<QDateTime>())
            return platform::toQDateTime(valor);
        if (tipo == QMetaType::fromType<QDate>())
            return platform::toQDate(valor);
        if (tipo == QMetaType::fromType<QTime>())
            return platform::toQDateTime(valor).time();
        return valor;
    }
    if (const auto enumeracao = enumeracaoDoTipo(tipo)) {
        const auto valor = valorDaChave(*enumeracao, texto);
        if (!valor)
            return {};
        // Starts from the enum type's zero value, so the variant keeps the exact parameter type
        // that ExecutarMetodo compares. The size check keeps the int write within the enum's
        // storage.
        QVariant resultado(tipo);
        if (tipo.sizeOf() == sizeof(int))
            *static_cast<int*>(resultado.data()) = *valor;
        return resultado;
    }
    // Only a plain component name below the form is looked up here, not the "Form.Component" path
    // that property values accept.
    if (ehObjeto(tipo))
        return objetoComoValor(tipo, ComponenteDoDono(formulario, texto));
    return TextoParaValor(formulario, tipo, nullptr, texto);
}

}  // namespace

TValueWrapper::TValueWrapper(const QVariant& value, QObject* parent)
    : QObject(parent), m_value(value)
{
    // Made for the script: its collector may free it.
    setProperty("zolScriptOwned", true);
}

QString TValueWrapper::AsString() const
{
    // No enumerator is passed, so the value's own type decides the format.
    return ValorParaTexto(m_value);
}

qint64 TValueWrapper::AsInteger() const
{
    // The variant's own conversion applies: a value that has no integer form gives 0.
    return m_value.toLongLong();
}

double TValueWrapper::AsExtended() const
{
    return m_value.toDouble();
}

bool TValueWrapper::AsBoolean() const
{
    return m_value.toBool();
}

QObject* TValueWrapper::AsObject() const
{
    // The type is checked first, so a wrapped number or text gives null.
    return ehObjeto(m_value.metaType()) ? m_value.value<QObject*>() : nullptr;
}

// Walks the tree depth first: each child is compared before its descendants, and those before the
// next sibling. If names repeat, the first in that order wins, so a match deep inside the first
// child beats one in the second child itself. `dono` itself is not compared.
QObject* ComponenteDoDono(QObject* dono, const QString& nome)
{
    // A blank name is refused up front, as it could otherwise match the first child that has no
    // name.
    if (!dono || nome.trimmed().isEmpty())
        return nullptr;
    for (QObject* filho : dono->children()) {
        if (NomesIguais(filho->objectName(), nome))
            return filho;
        if (QObject* achado = ComponenteDoDono(filho, nome))
            return achado;
    }
    return nullptr;
}

// A name without a dot is searched below `dono`. With one, the first part names a top-level window
// and `dono` plays no part; what follows the first dot is taken as a single component name.
QObject* LocalizaComponente(QObject* dono, const QString& caminho)
{
    const qsizetype ponto = caminho.indexOf(u'.');
    if (ponto < 0)
        return ComponenteDoDono(dono, caminho);
    const QString formulario = caminho.left(ponto);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;  // a program without windows has no forms to look in
    // The first window with that name settles the result, even when the component is not in it.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (NomesIguais(janela->objectName(), formulario))
            return ComponenteDoDono(janela, caminho.mid(ponto + 1));
    return nullptr;
}

bool SetaPropriedade(const ScriptEngine& motor, QObject* dono, QObject* objeto,
                     const QString& propriedade, const QString& valor)
{
    // Depth 0 marks the object the script named, the only one on which the toolkit's own names may
    // be set directly.
    return setaPropriedade(motor, dono, objeto, propriedade, valor, 0);
}

// An invalid result means that the text does not fit the type. Numbers do not use it: unreadable
// text gives 0, as does an empty one.
QVariant TextoParaValor(QObject* dono, QMetaType tipo, const QMetaEnum* enumeracao,
                        const QString& texto)
{
    if (enumeracao && enumeracao->isValid()) {
        const auto valor = enumeracao->isFlag() ? valorDoConjunto(*enumeracao, texto)
                                                : valorDaChave(*enumeracao, texto);
        // Enum values leave as plain int, not as the enum type.
        return valor ? QVariant(*valor) : QVariant();
    }
    switch (tipo.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            bool ok = false;
            const qint64 valor = texto.trimmed().toLongLong(&ok);
            // Parsed at 64 bits first, then converted, so that the variant ends up with exactly
            // the type asked for.
            QVariant resultado(ok ? valor : 0);
            resultado.convert(tipo);
            return resultado;
        }
        case QMetaType::QString:
        case QMetaType::QVariant:
            return texto;
        case QMetaType::QByteArray:
            return texto.toUtf8();
        case QMetaType::QChar:
            return texto.isEmpty() ? QChar() : texto.front();
        case QMetaType::Double:
        case QMetaType::Float: {
            QVariant resultado(TryStrToFloat(texto).value_or(0.0));
            resultado.convert(tipo);
            return resultado;
        }
        case QMetaType::Bool: {
            const auto valor = booleano(texto);
            // Unlike the numbers, a word other than True or False is reported as invalid and not
            // turned into a default.
            return valor ? QVariant(*valor) : QVariant();
        }
        default:
            break;
    }
    // A component that is not found gives a valid null pointer of the type, not an invalid
    // variant.
    if (ehObjeto(tipo))
        return objetoComoValor(tipo, ComponenteDoDono(dono, texto));
    QVariant resultado(texto);
    return resultado.convert(tipo) ? resultado : QVariant();
}

// The way back from TextoParaValor: enum keys, sets, booleans and objects come out in the form
// that function reads.
QString ValorParaTexto(const QVariant& valor, const QMetaEnum* enumeracao)
{
    if (!valor.isValid())
        return {};
    if (enumeracao && enumeracao->isValid()) {
        const int numero = valor.toInt();
        // Qt joins the keys with a bar, so "akLeft|akTop" becomes "[akLeft,akTop]", the form
        // valorDoConjunto splits again.
        if (enumeracao->isFlag())
            return u'[' + QString::fromLatin1(enumeracao->valueToKeys(numero)).replace(u'|', u',') +
                   u']';
        return QString::fromLatin1(enumeracao->valueToKey(numero));
    }
    switch (valor.typeId()) {
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The point
            // then becomes the configured separator, so with a comma 1.5 reads "1,5".
            return QString::number(valor.toDouble(), 'g', 15)
                .replace(u'.', platform::formatSettings().decimalSeparator);
        case QMetaType::QDateTime:
            return platform::formatDateTime(QStringLiteral("c"),
                                            platform::fromQDateTime(valor.toDateTime()));
        case QMetaType::QDate:
            return platform::formatDateTime(QStringLiteral("ddddd"),
                                            platform::fromQDate(valor.toDate()));
        default:
            break;
    }
    if (ehObjeto(valor.metaType())) {
        const QObject* objeto = valor.value<QObject*>();
        return objeto ? objeto->objectName() : QString();
    }
    // Covers enums that arrive without an enumerator, as from TValueWrapper::AsString. A number
    // that matches no key gives empty text.
    if (const auto lista = enumeracaoDoTipo(valor.metaType()))
        return QString::fromLatin1(lista->valueToKey(*static_cast<const int*>(valor.constData())));
    return valor.toString();
}

void CriarComponente(QObject* pOnwer, const QString& PClasse, const QString& pNome,
                     const QString& pParent)
{
    // The class is looked up before anything is made, so an unknown name throws with nothing
    // created.
    const FabricaComponente* fabrica = registroClassesComponente().find(PClasse.trimmed());
    if (!fabrica)
        throw Exception(QStringLiteral("Classe %1 não encontrada").arg(PClasse));
    QObject* componente = (*fabrica)(pOnwer);
    componente->setObjectName(pNome);
    // Without a parent name the component stays where its factory put it, which is the way for
    // objects that are not widgets, such as QTimer.
    if (pParent.isEmpty())
        return;
    auto* controle = qobject_cast<QWidget*>(componente);
    // The search runs below pOnwer, so the owner's own name is not found here; an empty pParent is
    // how to leave the component directly on the owner.
    auto* pai = qobject_cast<QWidget*>(ComponenteDoDono(pOnwer, pParent));
    if (!controle || !pai)
        throw Exception(
            QStringLiteral("Conversão de tipo inválida: %1 não é um controle").arg(pParent));
    // Ownership moves from pOnwer to `pai`, but look-ups from pOnwer still reach the control,
    // since `pai` lies below it. Qt hides a widget when its parent changes, so showing it must
    // come after this.
    controle->setParent(pai);
    controle->setVisible(true);  // a control placed on a parent shows with it
}

void SetarPropriedade(const ScriptEngine& motor, QObject* pParentForm, const QString& pObjeto,
                      const QString& pPropriedade, const QString& pValor)
{
    // The result is dropped: a missing component, an unknown property or a refused value leaves
    // the script running without notice.
    SetaPropriedade(motor, pParentForm, ComponenteDoDono(pParentForm, pObjeto), pPropriedade,
                    pValor);
}

// Serves both property reads and method calls. Exceptions from the getter or the method itself
// pass on to the caller.
QVariant ExecutarMetodo(const ScriptEngine& motor, QObject* pFormPrincipal,
                        const QString& MethodName, const QString& pComponent, const QString& Args)
{
    const QStringList textos = argumentos(Args);
    QObject* componente = ComponenteDoDono(pFormPrincipal, pComponent);
    if (!componente)
        throw Exception(QStringLiteral("Componente %1 não encontrado").arg(pComponent));
    // Properties come before methods: if the name is a property, its value is returned and the
    // arguments are ignored.
    if (const auto valor = procuraQualquer(motor.PropertiesOf(*componente), MethodName))
        return valor->read(componente);

    const std::vector<ScriptEngine::MethodMember> metodos = motor.MethodsOf(*componente);
    // Overloads are told apart by argument count alone; among those with the same name and count,
    // the first listed is called.
    const auto metodo = std::find_if(metodos.begin(), metodos.end(), [&](const auto& m) {
        return NomesIguais(m.name, MethodName) && m.parameterTypes.size() == textos.size();
    });
    // A wrong argument count, or more than ten arguments, gives the same message as an unknown
    // name.
    if (metodo == metodos.end() || textos.size() > 10)
        throw Exception(QStringLiteral("method %1 not found").arg(MethodName));

    QVariantList valores;
    for (int i = 0; i < textos.size(); ++i) {
        const QMetaType tipo = metodo->parameterTypes[i];
        QVariant valor =
            ArgumentoParaValor(pFormPrincipal, tipo, metodo->parameterTypeNames[i], textos[i]);
        // Each value must have exactly the parameter's type before the call. For a bool parameter,
        // "maybe" converts to nothing and is passed as false; a QVariant parameter takes the text
        // as it is.
        if (tipo.id() != QMetaType::QVariant && (!valor.isValid() || valor.metaType() != tipo))
            valor = QVariant(tipo);  // what no text gives: the type's empty value
        valores << valor;
    }
    return metodo->call(componente, valores);
}

// Empty text stands for a missing component, an unknown property or a failed read, as well as for
// a value that is really empty. Neither dotted names nor sub-objects are searched, unlike when
// setting.
QString ValorPropriedade(const ScriptEngine& motor, QObject* pParentForm, const QString& pObjeto,
                         const QString& Propriedade)
{
    QObject* componente = ComponenteDoDono(pParentForm, pObjeto);
    if (!componente)
        return {};
    const auto valor = procuraQualquer(motor.PropertiesOf(*componente), Propriedade);
    if (!valor)
        return {};
    try {
        // The enumerator goes along so that enum and set properties read as key names and not as
        // numbers.
        return ValorParaTexto(valor->read(componente),
                              valor->enumerator.isValid() ? &valor->enumerator : nullptr);
    } catch (const std::exception&) {
        return {};  // a value that cannot be read reads as the empty value
    }
}

// Both statics are built once, on the first call. The reference returned is to the live registry,
// so classes added later are found by CriarComponente too.
platform::Registry<FabricaComponente>& registroClassesComponente()
{
    // The toolkit's own classes that screens are made of, for the life of the process.
    static platform::Registry<FabricaComponente> registro{
        {QStringLiteral("QLabel"), FabricaDe<QLabel>()},
        {QStringLiteral("QLineEdit"), FabricaDe<QLineEdit>()},
        {QStringLiteral("QPushButton"), FabricaDe<QPushButton>()},
        {QStringLiteral("QCheckBox"), FabricaDe<QCheckBox>()},
        {QStringLiteral("QComboBox"), FabricaDe<QComboBox>()},
        {QStringLiteral("QGroupBox"), FabricaDe<QGroupBox>()},
        {QStringLiteral("QFrame"), FabricaDe<QFrame>()},
        {QStringLiteral("QSpinBox"), FabricaDe<QSpinBox>()},
        {QStringLiteral("QPlainTextEdit"), FabricaDe<QPlainTextEdit>()},
        {QStringLiteral("QTextEdit"), FabricaDe<QTextEdit>()},
        {QStringLiteral("QTimer"), FabricaDe<QTimer>()},
    };
    // The framework's classes and the platform's with a counterpart here, likewise.
    static const std::vector<platform::Registry<FabricaComponente>::Registration> permanentes = [] {
        std::vector<platform::Registry<FabricaComponente>::Registration> r;
        // The functions called here must not come back to registroClassesComponente, whose static
        // is still being initialised. The registrations are kept in a static declared after the
        // registry, so at exit they are destroyed first, while the registry still exists.
        for (const auto& [nome, fabrica] : ClassesScriptFramework() + ClassesScriptPlataforma())
            r.push_back(registro.add(nome, fabrica));
        return r;
    }();
    return registro;
}

}  // namespace zol
