#include "framework/ui/searchcomponents/PesquisaQEP.h"

#include <array>

#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {
namespace {

using TelaDaPesquisa = QString (*)(TPesquisaQEP&);

QString planoContas(TPesquisaQEP& componente)
{
    return PesquisaPlanoContas(componente);
}

// The screen of each kind, in the order of TTTelaPesquisa; null where the program has none.
constexpr std::array<TelaDaPesquisa, kNomesTTTelaPesquisa.size()> kTelas = {
    &PesquisaProduto,            // tpProduto
    &planoContas,                // tpPlanoContasPagar
    &planoContas,                // tpPlanoContasReceber
    &planoContas,                // tpPlanoContasTodos
    &PesquisaProcessoProdutivo,  // tpProcessoProdutivo
    &PesquisaFornecedor,         // tpFornecedor
    &PesquisaNotaFiscal,         // tpNotaFiscal
    &PesquisaFornecedor,         // tpVendedor
    &PesquisaFornecedor,         // tpTransportadora
    &PesquisaFornecedor,         // tpFornecedorGeral
    &PesquisaFornecedor,         // tpFornecedorTransportadora
};

}  // namespace

TPesquisaQEP::TPesquisaQEP(QObject* owner) : TPesquisaGeral(owner) {}

TPesquisaQEP::~TPesquisaQEP()
{
    delete xFormPesquisa;
}

bool TPesquisaQEP::PossuiTela(int tipo)
{
    return tipo >= 0 && tipo < int(kTelas.size()) && kTelas[size_t(tipo)];
}

QString TPesquisaQEP::Executa()
{
    const int tipo = TipoTelaPesquisa();
    return PossuiTela(tipo) ? kTelas[size_t(tipo)](*this) : QString();
}

}  // namespace zol
