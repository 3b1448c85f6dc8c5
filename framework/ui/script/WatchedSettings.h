#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zol {

// The settings a script gives objects (a table, a connection, a data source) that their
// holders keep as plain pointers, in the library's globals or in other objects: each is
// emptied when the object it was given is destroyed, so nothing reaches a freed one.

// Watches the setting `nome` of `dono` (a global of the library when `dono` is null), which
// now holds `objeto`: when `objeto` is destroyed, `limpa` empties the setting. A new watch of
// the same setting replaces this one, and the watches of an object's settings end with it.
// An object `dono` owns goes with it: `limpa` is not called for it, `dono` being destroyed
// then (an object so owned and freed alone stays in the setting).
void VigiaAjuste(QObject* dono, const QString& nome, QObject* objeto, std::function<void()> limpa);

// Gives a setting held as a pointer `valor`, which lives as long as `objeto` (the object
// itself, or a part it keeps), and empties it when `objeto` goes while it still holds `valor`.
template <class T>
void AtribuiEnquantoViver(T*& ajuste, T* valor, QObject* objeto, QObject* dono, const QString& nome)
{
    ajuste = valor;
    VigiaAjuste(dono, nome, valor ? objeto : nullptr, [&ajuste, valor] {
        if (ajuste == valor)
            ajuste = nullptr;
    });
}

}  // namespace zol
