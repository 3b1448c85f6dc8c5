#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/ui/script/ScriptEngine.h"
#include "platform/core/Registry.h"

namespace zol {

// The company data module of the host application, when it has one: its components are
// known to scripts as "dmEmpresa_" + their names. Not owned.
extern QObject* dmEmpresa;

// Every script library a screen's engine can be given, by name, in the order they are
// added (59 names; libraries of the platform included).
const QStringList& BibliotecasScript();

// The units that make a library available register it here (usually at start-up) for as
// long as the registration lives; the last registration of a name wins. The function
// library's, the data grid's and the RTTI routines' libraries are always available.
using FabricaBibliotecaScript = std::function<std::unique_ptr<ScriptLibrary>()>;
platform::Registry<FabricaBibliotecaScript>& registroBibliotecasScript();

// Gives the engine every registered library in the order of BibliotecasScript(), then
// the components of dmEmpresa. Returns the names of the libraries nobody registered.
QStringList RegistraBibliotecasScript(ScriptEngine& xscripter);

// A script error in the library's error box, with the routine or property it names and
// its line.
void MostraErroScript(const ScriptError& erro);

// Runs a function of the screen's script the way the screen does: a script error (with the
// routine or property it names and its line) is shown in the library's error box and the
// result is false; the function's result goes to `resultado` when given.
bool ExecutaFuncaoScript(ScriptEngine& xscripter, const QString& funcao,
                         const QVariantList& argumentos = {}, QVariant* resultado = nullptr);

// A library made of a routine that fills the engine.
class TatBibliotecaScript : public ScriptLibrary {
public:
    TatBibliotecaScript(QString nome, std::function<void(ScriptEngine&)> iniciar)
        : m_nome(std::move(nome)), m_iniciar(std::move(iniciar))
    {
    }
    QString LibraryName() const override { return m_nome; }
    void Init(ScriptEngine& engine) override { m_iniciar(engine); }

private:
    QString m_nome;
    std::function<void(ScriptEngine&)> m_iniciar;
};

}  // namespace zol
