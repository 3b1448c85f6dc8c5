#pragma once

#include "framework/data/table/SearchWindows.h"

namespace zol {

class TPesquisaGeral;
class TPesquisaQEP;

// One function per search screen: it makes the screen from the component's settings, shows
// it modally and returns the chosen record's primary key, none when the user cancelled or
// chose nothing. TPesquisaQEP picks the function by screen kind from
// its table in PesquisaQEP.cpp; a screen is added by writing its function in a file of its
// own, declaring it here and putting it in that table.

// Chart of accounts: payable, receivable or all, as the component's kind says.
TChavePesquisa PesquisaPlanoContas(TPesquisaGeral& componente);
// Production processes of the company, with their work orders.
TChavePesquisa PesquisaProcessoProdutivo(TPesquisaQEP& componente);
// Products of the company, narrowed by their classification; the window stays in the
// component's xFormPesquisa while it is open.
TChavePesquisa PesquisaProduto(TPesquisaQEP& componente);
// Rows of TFORNECE in the role of the component's kind: suppliers, sellers, carriers,
// suppliers and carriers, or all.
TChavePesquisa PesquisaFornecedor(TPesquisaQEP& componente);
// Invoices of the company, narrowed by an invoice configuration.
TChavePesquisa PesquisaNotaFiscal(TPesquisaQEP& componente);

}  // namespace zol
