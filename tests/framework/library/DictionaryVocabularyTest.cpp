/*
 * Pins how the words of the dictionary are read: which control, numeric type, grid format or kind
 * of value a spelling selects. What matters throughout is whether case counts, because the same
 * word is read loosely in one place and exactly in another. A word that selects nothing gives an
 * empty optional, an empty text or false, depending on the routine.
 */
#include <gtest/gtest.h>

#include "framework/library/DictionaryVocabulary.h"

using namespace zol;

namespace {

TEST(DictionaryVocabulary, ControlsIgnoreCaseWhileGridsAndTheListLoaderReadTheExactSpelling)
{
    // Each word has two expected answers, the first from the reader that ignores case and the
    // second from the exact one. LookupComboBox is special: the exact reader takes it in lower
    // case too.
    const struct {
        const char* palavra;
        std::optional<TipoControle> controle;
        std::optional<TipoControle> exato;
    } casos[] = {
        {"CHECKBOX", TipoControle::CheckBox, std::nullopt},
        {"CheckBox", TipoControle::CheckBox, TipoControle::CheckBox},
        {"checkbox", TipoControle::CheckBox, std::nullopt},
        {"Lista", TipoControle::Lista, TipoControle::Lista},
        {"LISTA", TipoControle::Lista, std::nullopt},
        {"SPINEDIT", TipoControle::SpinEdit, std::nullopt},
        {"SpinEdit", TipoControle::SpinEdit, std::nullopt},  // grids have no spin editor
        {"DataHora", TipoControle::DataHora, TipoControle::DataHora},
        {"RTF", TipoControle::RTF, TipoControle::RTF},
        {"LookupComboBox", TipoControle::LookupComboBox, TipoControle::LookupComboBox},
        {"lookupcombobox", TipoControle::LookupComboBox, TipoControle::LookupComboBox},
        {"Imagem", TipoControle::Imagem, TipoControle::Imagem},
        {"", std::nullopt, std::nullopt},
        {"CustomEdit", std::nullopt, std::nullopt},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(tipoControle(caso.palavra), caso.controle) << caso.palavra;
        EXPECT_EQ(tipoControleExato(caso.palavra), caso.exato) << caso.palavra;
    }
    // This third reader matches capitals alone, so the mixed spelling that the exact reader
    // accepts gives nothing here.
    EXPECT_EQ(tipoControleEmMaiusculas("CHECKBOX"), TipoControle::CheckBox);
    EXPECT_EQ(tipoControleEmMaiusculas("CheckBox"), std::nullopt);
}

TEST(DictionaryVocabulary, NumericTypesForTablesControlsAndGrids)
{
    EXPECT_EQ(tipoDecimal("ftSistemaFloatVlUnitario"), TipoDecimal::Valor);
    EXPECT_EQ(tipoDecimal("FTSISTEMAFLOATVLUNITARIO"), std::nullopt) << "tables read exactly";
    // The second argument makes case irrelevant; without it the same word gives nothing.
    EXPECT_EQ(tipoDecimal("FTSISTEMAFLOATVLUNITARIO", true), TipoDecimal::Valor);
    EXPECT_EQ(tipoDecimal("ftSistemaFatorConversao"), TipoDecimal::FatorConversao);
    EXPECT_EQ(tipoDecimal("ftFloat"), std::nullopt);

    EXPECT_TRUE(editorCalculoNoControle("ftCurrency"));
    EXPECT_TRUE(editorCalculoNoControle("ftSistemaFloatDecimal4"));
    // ftBCD counts as numeric in a grid, as the loop below shows, yet is refused for a control.
    // FTFLOAT fails because controls read the type exactly.
    EXPECT_FALSE(editorCalculoNoControle("ftBCD"));
    EXPECT_FALSE(editorCalculoNoControle("FTFLOAT"));

    for (const char* tipo : {"FTBCD", "ftFloat", "FTSISTEMAFATORCONVERSAO", "ftSistemaFloatOutro"})
        EXPECT_TRUE(tipoNumericoNaGrade(tipo)) << tipo;
    EXPECT_FALSE(tipoNumericoNaGrade("ftString"));
    EXPECT_EQ(formatoNaGrade("FTCURRENCY"), ",0.00;-,0.00");
    // Being numeric does not imply a format: ftFloat gives an empty text, while currency has one
    // section for positive and one for negative numbers.
    EXPECT_EQ(formatoNaGrade("ftFloat"), "");
}

TEST(DictionaryVocabulary, ValueKindsAsComparisonsBindThem)
{
    // Case counts, so ftstring and ftfloat select nothing, but ftLargeint and ftLargeInt are both
    // accepted. Blob, graphic and empty types have no kind.
    const struct {
        const char* tipo;
        std::optional<ValorDicionario> valor;
    } casos[] = {
        {"ftString", ValorDicionario::Texto},
        {"ftWideMemo", ValorDicionario::Texto},
        {"ftGUID", ValorDicionario::Texto},
        {"ftstring", std::nullopt},
        {"ftAutoInc", ValorDicionario::Inteiro},
        {"ftLargeint", ValorDicionario::Inteiro},
        {"ftLargeInt", ValorDicionario::Inteiro},
        {"ftCurrency", ValorDicionario::Decimal},
        {"ftFMTBcd", ValorDicionario::Decimal},
        {"ftSistemaFatorConversao", ValorDicionario::Decimal},
        {"ftSistemaFloatOutro", ValorDicionario::Decimal},
        {"ftfloat", std::nullopt},
        {"ftDate", ValorDicionario::Data},
        {"ftTime", ValorDicionario::Hora},
        {"ftTimeStamp", ValorDicionario::DataHora},
        {"ftBoolean", ValorDicionario::Logico},
        {"ftBlob", std::nullopt},
        {"ftGraphic", std::nullopt},
        {"", std::nullopt},
    };
    // nullopt equals only nullopt, so a kind given where none is expected fails just as a wrong
    // one does.
    for (const auto& caso : casos)
        EXPECT_EQ(valorDicionario(QString::fromLatin1(caso.tipo)), caso.valor) << caso.tipo;
}

}  // namespace
