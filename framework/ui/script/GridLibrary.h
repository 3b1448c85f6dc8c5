#pragma once

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// The data grid TQEPcxGrid as scripts see it: its navigator modes and the last-view name
// as constants, and on every grid ExportGridData, CriaCampo, RemoverCampo,
// SelectedRecordCount and GetValueField.
class TatQEPcxGridLibrary : public ScriptLibrary {
public:
    QString LibraryName() const override { return QStringLiteral("QEPcxGrid"); }
    void Init(ScriptEngine& engine) override;
};

}  // namespace zol
