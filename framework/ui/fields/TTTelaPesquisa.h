#pragma once

#include <array>
#include <span>

namespace zol {

// Which search screen a search component opens. The data dictionary names these values as
// text ("tpProduto", "tpFornecedor" ...), so their order and spelling are fixed.
enum TTTelaPesquisa {
    tpProduto,
    tpPlanoContasPagar,
    tpPlanoContasReceber,
    tpPlanoContasTodos,
    tpProcessoProdutivo,
    tpFornecedor,
    tpNotaFiscal,
    tpVendedor,
    tpTransportadora,
    tpFornecedorGeral,
    tpFornecedorTransportadora,
};

inline constexpr std::array<const char*, 11> kNomesTTTelaPesquisa = {
    "tpProduto",
    "tpPlanoContasPagar",
    "tpPlanoContasReceber",
    "tpPlanoContasTodos",
    "tpProcessoProdutivo",
    "tpFornecedor",
    "tpNotaFiscal",
    "tpVendedor",
    "tpTransportadora",
    "tpFornecedorGeral",
    "tpFornecedorTransportadora",
};

// The names TEnum<TTTelaPesquisa> converts with; the values carry no descriptions.
inline std::span<const char* const> enumNames(TTTelaPesquisa)
{
    return kNomesTTTelaPesquisa;
}

}  // namespace zol
