#pragma once

#include <QString>

#include "framework/data/table/SearchWindows.h"

class QWidget;

namespace platform {
class DataSource;
}

namespace zol {

class TFMPesquisa;
class TPesquisaQEP;
class TTB;

// What the search components' screens share when they build themselves.

// A table of a screen: its component name, table, order and, for a detail, its master and
// the master's fields that give the order's first fields.
void PreparaTabela(TTB& tabela, const QString& nome, const QString& tabelaFisica,
                   const QString& indice, platform::DataSource* mestre = nullptr,
                   const QString& camposMestre = QString());

// A search window searches the component's _TTBPesquisa when the caller gave one, with the
// component's extra condition; the table is opened empty (vazia) or left to fetch no rows
// until the search runs.
void EntregaTabelaDoChamador(TPesquisaQEP& componente, TFMPesquisa& janela, bool vazia);

// The chosen record's key, from the table the window searched (the caller's or its own).
TChavePesquisa ChaveDaPesquisa(TFMPesquisa& janela);

}  // namespace zol
