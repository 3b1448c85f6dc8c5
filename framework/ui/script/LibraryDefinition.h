#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// A script library given by its name in the list of libraries, the name the engine knows
// it by, and the routine that fills the engine.
struct DefinicaoBibliotecaScript {
    const char* nome;
    const char* nomeScript;
    void (*iniciar)(ScriptEngine&);
};

// "<class>_Create" (owner): a component of the class, the owner's to free, or the script's
// when it has none.
template <class T>
void DefineCriacaoScript(ScriptEngine& engine, const QString& classe)
{
    engine.DefineMethod(classe + QStringLiteral("_Create"),
                        QStringLiteral("AOwner: TComponent = nil"), true,
                        [](const QVariantList& a) {
                            QObject* dono = a[0].value<QObject*>();
                            QObject* novo = FabricaDe<T>()(dono);
                            if (!dono)
                                novo->setProperty("zolScriptOwned", true);
                            return QVariant::fromValue(novo);
                        });
}

}  // namespace zol
