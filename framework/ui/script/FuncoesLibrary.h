#pragma once

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// The function library as scripts see it: every public routine and global of the library,
// its database routines and those that take widgets.
class TatFuncoesLibrary : public ScriptLibrary {
public:
    QString LibraryName() const override { return QStringLiteral("Funcoes"); }
    void Init(ScriptEngine& engine) override;
};

// The library's routines that reach settings, datasets, files, processes, e-mail, zip
// files and screens, and the library's system globals.
void DefineFuncoesSistema(ScriptEngine& engine);

}  // namespace zol
