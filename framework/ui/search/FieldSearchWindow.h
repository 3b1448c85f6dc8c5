#pragma once

#include <QString>

#include "framework/data/table/FieldSearch.h"

namespace zol {

// The field search of the tables (TTB::Pesquisa3): the grid's search window over the table
// itself, its columns the fields the dictionary marks visible (every field when none is),
// the searched field first and focused, so that typing finds the records by it.
bool MostraPesquisaCampo(TTB& tabela, const QString& titulo, const QString& campo);

// Installs it for the life of the token (the interface's start-up keeps one).
platform::Hook<TDialogoPesquisaCampo>::Installation registraPesquisaCampo();

}  // namespace zol
