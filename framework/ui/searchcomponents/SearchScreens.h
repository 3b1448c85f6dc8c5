#pragma once

#include <QString>

namespace zol {

class TPesquisaGeral;
class TPesquisaQEP;

// One function per search screen: it makes the screen from the component's settings, shows
// it modally and returns the chosen record's primary-key values (";"-separated), empty when
// the user cancelled or chose nothing. TPesquisaQEP picks the function by screen kind from
// its table in PesquisaQEP.cpp; a screen is added by writing its function in a file of its
// own, declaring it here and putting it in that table.

// Chart of accounts: payable, receivable or all, as the component's kind says.
QString PesquisaPlanoContas(TPesquisaGeral& componente);
// Production processes of the company, with their work orders.
QString PesquisaProcessoProdutivo(TPesquisaQEP& componente);
// Products of the company, narrowed by their classification; the window stays in the
// component's xFormPesquisa while it is open.
QString PesquisaProduto(TPesquisaQEP& componente);
// Rows of TFORNECE in the role of the component's kind: suppliers, sellers, carriers,
// suppliers and carriers, or all.
QString PesquisaFornecedor(TPesquisaQEP& componente);
// Invoices of the company, narrowed by an invoice configuration.
QString PesquisaNotaFiscal(TPesquisaQEP& componente);

}  // namespace zol
