#pragma once

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// "zol.RTTI.Script": creating components, setting and reading their properties and
// calling their methods by name (Rtti.h).
class TatzolRTTIScriptLibrary : public ScriptLibrary {
public:
    QString LibraryName() const override { return QStringLiteral("zol.RTTI.Script"); }
    void Init(ScriptEngine& engine) override;
};

}  // namespace zol
