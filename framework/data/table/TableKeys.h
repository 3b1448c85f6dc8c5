#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace platform {
class Field;
}

namespace zol::chaves {

// What a table's positioning does with keys, apart from the table: index names and values
// cut from their ";"-joined text, the condition that selects one key, and how a client-side
// search compares a value.

// Cuts at ";": every piece before a ";" is an item, empty ones included; what follows the
// last ";" is one more item unless it is empty. At most `maximo` items.
QStringList separa(const QString& texto, int maximo);

// A key value written as text that stands for an empty key: nothing, or the word null in
// any letter case.
bool nuloNoTexto(const QString& valor);

// The values of a key written as text: each item as text, an empty key as null.
QVariantList valoresDoTexto(const QStringList& itens);

// The condition that selects one key: each field equal to its value, whose placeholder
// `parametro` makes ("F = :P"), or "F is null " for a null value, joined by " and ".
QString condicao(
    const QStringList& campos, const QVariantList& valores,
    const std::function<QString(const QString& campo, const QVariant& valor)>& parametro);

// A value of a client-side search that matches every record: null, an empty text, or a
// negative number.
bool ignoradoNaBusca(const QVariant& valor);
// The field holds `valor`, compared as the field's type.
bool mesmoValor(const platform::Field& campo, const QVariant& valor);

}  // namespace zol::chaves
