#include "framework/ui/script/Rtti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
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
#include <cmath>
#include <optional>

#include "framework/library/Exception.h"
#include "framework/library/Numbers.h"
#include "platform/core/DateTimeFormat.h"

namespace zol {
namespace {

// Sub-object searches follow object properties; a chain that comes back to where it
// started must not recurse forever.
constexpr int kProfundidadeMaxima = 8;

std::optional<QMetaProperty> propriedade(const QMetaObject* tipo, const QString& nome)
{
    const QString procurado = nome.trimmed();
    // The class's own properties before those it inherits.
    for (const QMetaObject* classe = tipo; classe; classe = classe->superClass())
        for (int i = classe->propertyOffset(); i < classe->propertyCount(); ++i)
            if (QString::fromLatin1(classe->property(i).name())
                    .compare(procurado, Qt::CaseInsensitive) == 0)
                return classe->property(i);
    return std::nullopt;
}

QList<QMetaProperty> propriedades(const QMetaObject* tipo)
{
    QList<QMetaProperty> lista;
    for (const QMetaObject* classe = tipo; classe; classe = classe->superClass())
        for (int i = classe->propertyOffset(); i < classe->propertyCount(); ++i)
            lista << classe->property(i);
    return lista;
}

bool ehObjeto(QMetaType tipo)
{
    return tipo.flags().testFlag(QMetaType::PointerToQObject);
}

// The owner of a component for look-ups by name: the window that holds a widget, the
// parent of anything else.
QObject* donoDe(QObject* objeto)
{
    if (auto* widget = qobject_cast<QWidget*>(objeto); widget && widget->window() != widget)
        return widget->window();
    return objeto->parent();
}

std::optional<int> valorDaChave(const QMetaEnum& enumeracao, const QString& nome)
{
    for (int i = 0; i < enumeracao.keyCount(); ++i)
        if (QString::fromLatin1(enumeracao.key(i)).compare(nome.trimmed(), Qt::CaseInsensitive) ==
            0)
            return enumeracao.value(i);
    return std::nullopt;
}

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

// The value of `tipo` whose storage holds the given object, when it is one.
QVariant objetoComoValor(QMetaType tipo, QObject* objeto)
{
    if (objeto && tipo.metaObject() && !objeto->metaObject()->inherits(tipo.metaObject()))
        return {};
    return QVariant(tipo, &objeto);
}

// Value types that scripts treat as objects with properties of their own ("Font.Size").
struct SubValor {
    const char* nome;
    std::function<bool(QVariant&, const QString&)> gravar;
};

std::optional<bool> booleano(const QString& texto)
{
    if (NomesIguais(texto, QStringLiteral("True")))
        return true;
    if (NomesIguais(texto, QStringLiteral("False")))
        return false;
    return std::nullopt;
}

const QList<SubValor>& subValoresDaFonte()
{
    auto inteiro = [](void (QFont::*grava)(int)) {
        return [grava](QVariant& valor, const QString& texto) {
            bool ok = false;
            const int n = texto.trimmed().toInt(&ok);
            if (!ok || n <= 0)
                return false;  // a font has no size 0
            QFont fonte = valor.value<QFont>();
            (fonte.*grava)(n);
            valor = fonte;
            return true;
        };
    };
    auto logico = [](void (QFont::*grava)(bool)) {
        return [grava](QVariant& valor, const QString& texto) {
            const auto b = booleano(texto);
            if (!b)
                return false;
            QFont fonte = valor.value<QFont>();
            (fonte.*grava)(*b);
            valor = fonte;
            return true;
        };
    };
    auto familia = [](QVariant& valor, const QString& texto) {
        QFont fonte = valor.value<QFont>();
        fonte.setFamily(texto);
        valor = fonte;
        return true;
    };
    static const QList<SubValor> lista{
        {"Size", inteiro(&QFont::setPointSize)},
        {"PointSize", inteiro(&QFont::setPointSize)},
        {"Name", familia},
        {"Family", familia},
        {"Bold", logico(&QFont::setBold)},
        {"Italic", logico(&QFont::setItalic)},
        {"Underline", logico(&QFont::setUnderline)},
        {"StrikeOut", logico(&QFont::setStrikeOut)},
    };
    return lista;
}

const QList<SubValor>* subValores(QMetaType tipo)
{
    if (tipo == QMetaType::fromType<QFont>())
        return &subValoresDaFonte();
    return nullptr;
}

bool setaPropriedade(QObject* dono, QObject* objeto, const QString& nome, const QString& valor,
                     int profundidade);

// A property of `objeto` used as a sub-object: an object property, or a value type with
// properties of its own; only readable, writable, public ones.
bool setaPropriedadeObjeto(QObject* dono, QObject* objeto, const QMetaProperty& sub,
                           const QString& nome, const QString& valor, int profundidade)
{
    if (!sub.isReadable() || !sub.isWritable() || profundidade >= kProfundidadeMaxima)
        return false;
    if (ehObjeto(sub.metaType())) {
        QObject* alvo = sub.read(objeto).value<QObject*>();
        return alvo && setaPropriedade(dono, alvo, nome, valor, profundidade + 1);
    }
    if (const QList<SubValor>* lista = subValores(sub.metaType())) {
        for (const SubValor& campo : *lista) {
            if (QString::fromLatin1(campo.nome).compare(nome.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            QVariant atual = sub.read(objeto);
            return campo.gravar(atual, valor) && sub.write(objeto, atual);
        }
    }
    return false;
}

bool setaPropriedade(QObject* dono, QObject* objeto, const QString& nome, const QString& valor,
                     int profundidade)
{
    if (!objeto)
        return false;
    const QMetaObject* tipo = objeto->metaObject();
    if (const auto alvo = propriedade(tipo, nome)) {
        if (ehObjeto(alvo->metaType())) {
            // A path that finds nothing clears the property; either way the property was the one.
            alvo->write(objeto, objetoComoValor(alvo->metaType(), LocalizaComponente(dono, valor)));
            return true;
        }
        const QMetaEnum enumeracao = alvo->enumerator();
        const QVariant convertido = TextoParaValor(
            donoDe(objeto), alvo->metaType(), alvo->isEnumType() ? &enumeracao : nullptr, valor);
        try {
            return convertido.isValid() && alvo->write(objeto, convertido);
        } catch (...) {
            return false;  // a failing setter says nothing to the script
        }
    }
    if (const qsizetype ponto = nome.indexOf(u'.'); ponto >= 0) {
        if (const auto sub = propriedade(tipo, nome.left(ponto)))
            return setaPropriedadeObjeto(dono, objeto, *sub, nome.mid(ponto + 1), valor,
                                         profundidade);
        return false;
    }
    for (const QMetaProperty& sub : propriedades(tipo))
        if (setaPropriedadeObjeto(dono, objeto, sub, nome, valor, profundidade))
            return true;
    return false;
}

QStringList argumentos(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    static const QRegularExpression separadores(QStringLiteral("[,;]"));
    QStringList lista;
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
    nome = nome.mid(nome.lastIndexOf(u':') + 1);
    const QMetaObject* classe = tipo.metaObject();
    const int indice = classe->indexOfEnumerator(nome.toLatin1().constData());
    if (indice < 0)
        return std::nullopt;
    return classe->enumerator(indice);
}

QVariant ArgumentoParaValor(QObject* formulario, QMetaType tipo, const QByteArray& nomeTipo,
                            const QString& texto)
{
    if (nomeTipo.endsWith("TDateTime") || tipo == QMetaType::fromType<QDateTime>() ||
        tipo == QMetaType::fromType<QDate>() || tipo == QMetaType::fromType<QTime>()) {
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
        QVariant resultado(tipo);
        if (tipo.sizeOf() == sizeof(int))
            *static_cast<int*>(resultado.data()) = *valor;
        return resultado;
    }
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
    return ValorParaTexto(m_value);
}

qint64 TValueWrapper::AsInteger() const
{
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
    return ehObjeto(m_value.metaType()) ? m_value.value<QObject*>() : nullptr;
}

QObject* ComponenteDoDono(QObject* dono, const QString& nome)
{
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

QObject* LocalizaComponente(QObject* dono, const QString& caminho)
{
    const qsizetype ponto = caminho.indexOf(u'.');
    if (ponto < 0)
        return ComponenteDoDono(dono, caminho);
    const QString formulario = caminho.left(ponto);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;  // a program without windows has no forms to look in
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (NomesIguais(janela->objectName(), formulario))
            return ComponenteDoDono(janela, caminho.mid(ponto + 1));
    return nullptr;
}

bool SetaPropriedade(QObject* dono, QObject* objeto, const QString& propriedade,
                     const QString& valor)
{
    return setaPropriedade(dono, objeto, propriedade, valor, 0);
}

QVariant TextoParaValor(QObject* dono, QMetaType tipo, const QMetaEnum* enumeracao,
                        const QString& texto)
{
    if (enumeracao && enumeracao->isValid()) {
        const auto valor = enumeracao->isFlag() ? valorDoConjunto(*enumeracao, texto)
                                                : valorDaChave(*enumeracao, texto);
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
            return valor ? QVariant(*valor) : QVariant();
        }
        default:
            break;
    }
    if (ehObjeto(tipo))
        return objetoComoValor(tipo, ComponenteDoDono(dono, texto));
    QVariant resultado(texto);
    return resultado.convert(tipo) ? resultado : QVariant();
}

QString ValorParaTexto(const QVariant& valor, const QMetaEnum* enumeracao)
{
    if (!valor.isValid())
        return {};
    if (enumeracao && enumeracao->isValid()) {
        const int numero = valor.toInt();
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
    if (const auto lista = enumeracaoDoTipo(valor.metaType()))
        return QString::fromLatin1(lista->valueToKey(*static_cast<const int*>(valor.constData())));
    return valor.toString();
}

void CriarComponente(QObject* pOnwer, const QString& PClasse, const QString& pNome,
                     const QString& pParent)
{
    const FabricaComponente* fabrica = registroClassesComponente().find(PClasse.trimmed());
    if (!fabrica)
        throw Exception(QStringLiteral("Classe %1 não encontrada").arg(PClasse));
    QObject* componente = (*fabrica)(pOnwer);
    componente->setObjectName(pNome);
    if (pParent.isEmpty())
        return;
    auto* controle = qobject_cast<QWidget*>(componente);
    auto* pai = qobject_cast<QWidget*>(ComponenteDoDono(pOnwer, pParent));
    if (!controle || !pai)
        throw Exception(
            QStringLiteral("Conversão de tipo inválida: %1 não é um controle").arg(pParent));
    controle->setParent(pai);
    controle->setVisible(true);  // a control placed on a parent shows with it
}

void SetarPropriedade(QObject* pParentForm, const QString& pObjeto, const QString& pPropriedade,
                      const QString& pValor)
{
    SetaPropriedade(pParentForm, ComponenteDoDono(pParentForm, pObjeto), pPropriedade, pValor);
}

QVariant ExecutarMetodo(QObject* pFormPrincipal, const QString& MethodName,
                        const QString& pComponent, const QString& Args)
{
    const QStringList textos = argumentos(Args);
    QObject* componente = ComponenteDoDono(pFormPrincipal, pComponent);
    if (!componente)
        throw Exception(QStringLiteral("Componente %1 não encontrado").arg(pComponent));
    const QMetaObject* tipo = componente->metaObject();
    if (const auto valor = propriedade(tipo, MethodName))
        return valor->read(componente);

    std::optional<QMetaMethod> metodo;
    for (const QMetaObject* classe = tipo; classe && !metodo; classe = classe->superClass())
        for (int i = classe->methodOffset(); i < classe->methodCount() && !metodo; ++i) {
            const QMetaMethod candidato = classe->method(i);
            if (candidato.access() == QMetaMethod::Public &&
                (candidato.methodType() == QMetaMethod::Method ||
                 candidato.methodType() == QMetaMethod::Slot) &&
                NomesIguais(QString::fromLatin1(candidato.name()), MethodName) &&
                candidato.parameterCount() == textos.size())
                metodo = candidato;
        }
    if (!metodo || textos.size() > 10)
        throw Exception(QStringLiteral("method %1 not found").arg(MethodName));

    QVariantList valores;
    for (int i = 0; i < textos.size(); ++i) {
        QVariant valor = ArgumentoParaValor(pFormPrincipal, metodo->parameterMetaType(i),
                                            metodo->parameterTypeName(i), textos[i]);
        if (!valor.isValid() || valor.metaType() != metodo->parameterMetaType(i))
            valor = QVariant(
                metodo->parameterMetaType(i));  // what no text gives: the type's empty value
        valores << valor;
    }
    QGenericArgument argumentos[10];
    for (int i = 0; i < valores.size(); ++i)
        argumentos[i] = QGenericArgument(valores[i].typeName(), valores[i].constData());
    const bool procedimento = metodo->returnMetaType().id() == QMetaType::Void;
    QVariant resultado = procedimento ? QVariant() : QVariant(metodo->returnMetaType());
    const QGenericReturnArgument retorno =
        procedimento ? QGenericReturnArgument()
                     : QGenericReturnArgument(metodo->typeName(), resultado.data());
    if (!metodo->invoke(componente, Qt::DirectConnection, retorno, argumentos[0], argumentos[1],
                        argumentos[2], argumentos[3], argumentos[4], argumentos[5], argumentos[6],
                        argumentos[7], argumentos[8], argumentos[9]))
        throw Exception(QStringLiteral("method %1 not found").arg(MethodName));
    return resultado;
}

QString ValorPropriedade(QObject* pParentForm, const QString& pObjeto, const QString& Propriedade)
{
    QObject* componente = ComponenteDoDono(pParentForm, pObjeto);
    if (!componente)
        return {};
    const auto valor = propriedade(componente->metaObject(), Propriedade);
    if (!valor)
        return {};
    const QMetaEnum enumeracao = valor->enumerator();
    return ValorParaTexto(valor->read(componente), valor->isEnumType() ? &enumeracao : nullptr);
}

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
    return registro;
}

}  // namespace zol
