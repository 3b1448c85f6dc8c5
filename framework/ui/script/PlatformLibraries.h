#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <span>

#include "framework/ui/script/LibraryDefinition.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// The platform's script libraries that have a counterpart here: the classes library
// (TStringList), dialogs (ShowMessage, MessageDlg, InputBox), SysUtils and DateUtils
// routines, the data-access constants and SQL routines, and the visual libraries (forms,
// controls, standard and extended controls, buttons, menus, common controls, grids, masks,
// data-aware controls, the InfoPower grids), whose classes map to the toolkit's widgets or
// the TB controls and whose common settings (Left, Top, Width, Height, Caption, Text,
// Visible, Enabled, Hint) every widget gets.
std::span<const DefinicaoBibliotecaScript> BibliotecasScriptPlataforma();
// The platform's classes CriarComponente makes by their usual names ("TEdit", "TStringList" ...).
const QList<QPair<QString, FabricaComponente>>& ClassesScriptPlataforma();

}  // namespace zol
