#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <QWidget>

#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"

namespace scripttest {

// What a function with the body `corpo` returns, run on the engine.
inline QVariant executa(zol::ScriptEngine& engine, const QString& corpo)
{
    engine.SetSourceCode(QStringLiteral("function f() { ") + corpo + QStringLiteral(" }"));
    engine.Execute();
    return engine.CallFunction(QStringLiteral("f"));
}

// An engine with every library registered and a screen "FMTeste" among its components.
class EngineWithLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        tela.setObjectName("FMTeste");
        zol::RegistraBibliotecasScript(engine);
        engine.AddComponent(&tela);
    }

    QWidget tela;
    zol::ScriptEngine engine;
};

}  // namespace scripttest
