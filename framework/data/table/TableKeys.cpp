/*
 * Turns key texts into values, builds the conditions that find a record by them and compares
 * values with fields. Names and values are matched by position throughout, so empty items keep
 * their place and stand for null.
 */
#include "framework/data/table/TableKeys.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol::chaves {

QStringList separa(const QString& texto, int maximo)
{
    QStringList itens = texto.split(QLatin1Char(';'));
    // Only one closing empty item is dropped: "5;" gives one item, "1;;3" keeps three.
    if (!itens.isEmpty() && itens.last().isEmpty())
        itens.removeLast();
    return itens.mid(0, maximo);
}

bool nuloNoTexto(const QString& valor)
{
    // " NULL " counts as null, but text of blanks alone is a value.
    return valor.isEmpty() ||
           valor.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

QVariantList valoresDoTexto(const QStringList& itens)
{
    QVariantList valores;
    for (const QString& valor : itens)
        valores << (nuloNoTexto(valor) ? QVariant() : QVariant(valor));
    return valores;
}

QString condicao(
    const QStringList& campos, const QVariantList& valores,
    const std::function<QString(const QString& campo, const QVariant& valor)>& parametro)
{
    QStringList partes;
    for (int i = 0; i < campos.size(); ++i) {
        // A missing value reads as null. Fields A and B with the single value 5 give "A = :p and B
        // is null ", p being the name from `parametro`, which is not called for nulls.
        const QVariant valor = valores.value(i);
        partes << (valor.isNull()
                       ? campos.at(i) + QStringLiteral(" is null ")
                       : campos.at(i) + QStringLiteral(" = :") + parametro(campos.at(i), valor));
    }
    return partes.join(QStringLiteral(" and "));
}

// Nulls, empty text and negative numbers are ignored; zero is searched for, as are types not
// listed, such as dates.
bool ignoradoNaBusca(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return true;
    switch (valor.typeId()) {
        case QMetaType::QString:
            return valor.toString().isEmpty();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            return valor.toLongLong() < 0;
        case QMetaType::Double:
        case QMetaType::Float:
            return valor.toDouble() < 0;
        default:
            return false;
    }
}

bool mesmoValor(const platform::Field& campo, const QVariant& valor)
{
    // A value that cannot be converted to the field's type counts as different.
    const std::optional<QVariant> armazenado =
        platform::fieldvalue::toStored(campo.dataType(), valor);
    return armazenado &&
           platform::fieldvalue::equal(campo.dataType(), campo.storedValue(), *armazenado);
}

}  // namespace zol::chaves
