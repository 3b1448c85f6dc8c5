#pragma once

#include <QString>
#include <QVariant>

#include "framework/ui/script/ScriptEngine.h"

namespace scripttest {

// What a function with the body `corpo` returns, run on the engine.
inline QVariant executa(zol::ScriptEngine& engine, const QString& corpo)
{
    engine.SetSourceCode(QStringLiteral("function f() { ") + corpo + QStringLiteral(" }"));
    engine.Execute();
    return engine.CallFunction(QStringLiteral("f"));
}

}  // namespace scripttest
