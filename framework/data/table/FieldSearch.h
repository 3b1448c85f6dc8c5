#pragma once

#include <QString>
#include <functional>

#include "platform/core/Hook.h"

namespace zol {

class TTB;

// The search dialog of one field of a table (TTB::Pesquisa3): it lists the table's records
// in their current order under `titulo`, and typing the beginning of the field's value moves
// to the first record that has it. True when the choice was confirmed, the chosen record
// being then the table's current one. The user interface installs it; without it a field
// search says so in an error.
using TDialogoPesquisaCampo =
    std::function<bool(TTB& tabela, const QString& titulo, const QString& campo)>;

platform::Hook<TDialogoPesquisaCampo>& dialogoPesquisaCampoHook();

}  // namespace zol
