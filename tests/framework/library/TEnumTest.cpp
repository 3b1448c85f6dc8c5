#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "framework/library/TEnum.h"
#include "framework/ui/fields/TTTelaPesquisa.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace cores {

// Values with descriptions, one left without, and a name written with blanks around it.
enum Cor { corAzul, corVermelha, corVerde, corSemNome };
constexpr std::array<const char*, 4> kNomes = {"corAzul", " corVermelha ", "corVerde",
                                               "corSemNome"};
constexpr std::array<const char*, 3> kDescricoes = {"Azul", "Vermelha", "Verde-limão"};
inline std::span<const char* const> enumNames(Cor)
{
    return kNomes;
}
inline std::span<const char* const> enumDescriptions(Cor)
{
    return kDescricoes;
}

}  // namespace cores

using Telas = TEnum<TTTelaPesquisa>;
using Cores = TEnum<cores::Cor>;

TEST(TEnum, NamesAndPositionsOfTheSearchScreenKinds)
{
    const struct {
        QString texto;
        TTTelaPesquisa valor;
        int posicao;
    } casos[] = {
        {"tpNotaFiscal", tpNotaFiscal, 6},
        {"tpnotafiscal", tpNotaFiscal, 6},
        {"TPFORNECEDORTRANSPORTADORA", tpFornecedorTransportadora, 10},
        {"tpProduto", tpProduto, 0},
        {"tpCliente", tpProduto, -1},  // no such value: the first one, position -1
        {"", tpProduto, -1},
        {" tpVendedor", tpProduto, -1},  // the name is not trimmed before the look-up
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(Telas::GetEnum(c.texto), c.valor);
        EXPECT_EQ(Telas::GetEnumIndex(c.texto), c.posicao);
    }
    EXPECT_EQ(Telas::GetEnumString(3), "tpPlanoContasTodos");
    EXPECT_EQ(Telas::GetEnumString(tpFornecedorGeral), "tpFornecedorGeral");
    EXPECT_EQ(Telas::GetEnumIndex(tpTransportadora), 8);
    EXPECT_EQ(Telas::GetEnum(7), tpVendedor);
}

TEST(TEnum, ListAppendsEveryNameInOrderWithoutClearing)
{
    QStringList lista{"já estava"};
    Telas::GetEnumList(lista, false);
    EXPECT_EQ(lista,
              (QStringList{"já estava", "tpProduto", "tpPlanoContasPagar", "tpPlanoContasReceber",
                           "tpPlanoContasTodos", "tpProcessoProdutivo", "tpFornecedor",
                           "tpNotaFiscal", "tpVendedor", "tpTransportadora", "tpFornecedorGeral",
                           "tpFornecedorTransportadora"}));

    QStringList descricoes;
    Telas::GetEnumList(descricoes, true);
    EXPECT_EQ(descricoes, QStringList(11, QString()));

    QStringList nomes;
    Cores::GetEnumList(nomes, false);
    EXPECT_EQ(nomes, (QStringList{"corAzul", "corVermelha", "corVerde", "corSemNome"}));
    QStringList textos;
    Cores::GetEnumList(textos, true);
    EXPECT_EQ(textos, (QStringList{"Azul", "Vermelha", "Verde-limão", ""}));
}

TEST(TEnum, DescriptionsAndTheValueADescriptionNames)
{
    EXPECT_EQ(Cores::GetEnumDesc(cores::corVerde), "Verde-limão");
    EXPECT_EQ(Cores::GetEnumDesc(1), "Vermelha");
    EXPECT_EQ(Cores::GetEnumDesc(cores::corSemNome), "");
    EXPECT_EQ(Cores::GetEnumDesc(-1), "");
    EXPECT_EQ(Cores::GetEnumDesc(40), "");
    EXPECT_EQ(Cores::GetEnumString(1), "corVermelha");
    EXPECT_EQ(Cores::GetEnum("corvermelha"), cores::corVermelha);

    const struct {
        QString descricao;
        cores::Cor padrao;
        cores::Cor valor;
        bool invalido;
    } casos[] = {
        {"Verde-limão", cores::corAzul, cores::corVerde, false},
        {"  VERDE-LIMAO ", cores::corAzul, cores::corVerde,
         false},  // trimmed, accents and case ignored
        {"vermelha", cores::corVerde, cores::corVermelha, false},
        {"Roxo", cores::corVerde, cores::corVerde, true},
        {"", cores::corAzul, cores::corSemNome, false},  // the value without a description
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao.toStdString());
        bool invalido = !c.invalido;
        EXPECT_EQ(Cores::GetEnumByDesc(c.descricao, c.padrao, invalido), c.valor);
        EXPECT_EQ(invalido, c.invalido);
        EXPECT_EQ(Cores::GetEnumByDesc(c.descricao, c.padrao), c.valor);
    }

    bool invalido = false;
    EXPECT_EQ(Telas::GetEnumByDesc("Vendedor", tpVendedor, invalido), tpVendedor);
    EXPECT_TRUE(invalido);
    EXPECT_EQ(Telas::GetEnumByDesc("", tpVendedor, invalido),
              tpProduto);  // tpProduto's empty description
    EXPECT_FALSE(invalido);
}

QString mensagemDe(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const Exception& erro) {
        return erro.message();
    }
    ADD_FAILURE() << "nenhum erro";
    return {};
}

TEST(TEnum, APositionOutsideTheEnumerationFailsWithThePathItTook)
{
    EXPECT_EQ(mensagemDe([] { Telas::GetEnumString(11); }),
              "ZOL.Dados.TEnumHelper<T>.GetEnumString(const pIndex: integer)\r\r"
              "Posição 11 fora da enumeração");
    EXPECT_EQ(mensagemDe([] { Telas::GetEnum(-1); }),
              "ZOL.Dados.TEnum<T>.GetEnum(const pIndex: integer): T\r\r"
              "ZOL.Dados.TEnumHelper<T>.GetEnumString(const pIndex: integer)\r\r"
              "Posição -1 fora da enumeração");
    EXPECT_EQ(mensagemDe([] { Telas::GetEnumDesc(static_cast<TTTelaPesquisa>(42)); }),
              "ZOL.Dados.TEnum<T>.GetEnumDesc(const pEnum: T)\r\r"
              "ZOL.Dados.TEnumHelper<T>.GetEnumString(const pEnum: T)\r\r"
              "Posição 42 fora da enumeração");
    EXPECT_EQ(mensagemDe([] { Telas::GetEnumIndex(static_cast<TTTelaPesquisa>(11)); }),
              "ZOL.Dados.TEnumHelper<T>.GetIndex(const pEnum: T)\r\r"
              "ZOL.Dados.TEnumHelper<T>.GetEnumString(const pEnum: T)\r\r"
              "Posição 11 fora da enumeração");
}
