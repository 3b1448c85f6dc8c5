#pragma once

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// The function library as scripts see it: its text, number, date, validation and message
// routines and its globals. Routines that run programs or write files are not offered:
// a script reaches the machine only through what a screen gives it.
class TatFuncoesLibrary : public ScriptLibrary {
public:
    QString LibraryName() const override { return QStringLiteral("Funcoes"); }
    void Init(ScriptEngine& engine) override;
};

}  // namespace zol
