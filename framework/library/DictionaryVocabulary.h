#pragma once

#include <QString>
#include <optional>
#include <span>

namespace zol {

// The words of the data dictionary that decide how a field is shown: its control type
// (SATRIB's TipoControle) and its numeric type (Tipo). Every reader goes through these
// tables; where two readers read a word differently on purpose, the difference is a
// column of the table.

enum class TipoControle {
    CheckBox,
    SpinEdit,
    Lista,
    Pesquisa,
    Data,
    DataHora,
    Hora,
    Memo,
    RTF,
    LookupComboBox,
    Imagem,
};

struct TipoControleDicionario {
    TipoControle tipo;
    // The word as field-bound controls and filters read it: letter case ignored.
    const char* nome;
    // The spelling that grid columns and the dictionary's list loader read exactly, letter
    // case included (null: grids build no editor for it). Existing dictionaries are written
    // in these spellings; one written in capitals gives grid columns plain editors and list
    // fields no values, and that stays so. Grids read "LOOKUPCOMBOBOX" in any case
    // (grafiaSemCaixa).
    const char* grafia;
    bool grafiaSemCaixa = false;
};

std::span<const TipoControleDicionario> tiposControleDicionario();

// The control type of a field-bound control or a filter (case ignored); none for an empty
// or unknown word.
std::optional<TipoControle> tipoControle(const QString& texto);
// The control type by the exact spellings, as grid columns and the list loader read it.
std::optional<TipoControle> tipoControleExato(const QString& texto);
// The control type only when the word is written exactly as `nome` (in capitals). The
// caption setter of a field-bound control knows its check box this way: a check box whose
// word is written "checkbox" keeps the caption it was built with.
std::optional<TipoControle> tipoControleEmMaiusculas(const QString& texto);

// The framework's decimal kinds, each with its process-wide precision and display mask
// (DecimalMasks.h of the data layer).
enum class TipoDecimal { Valor, Percentual, Quantidade, FatorConversao, Decimal4 };

struct TipoNumericoDicionario {
    const char* nome;  // as the dictionary writes it
    std::optional<TipoDecimal> decimal;
    bool editorCalculoNoControle;  // a field-bound control without a control type edits it
                                   // with a calculator
    // A grid column's display format for it when it is not a decimal kind (null: the
    // platform's format).
    const char* formatoNaGrade = nullptr;
};

std::span<const TipoNumericoDicionario> tiposNumericosDicionario();

// The decimal kind of a dictionary type: tables read the name exactly, grids in any case
// (semCaixa).
std::optional<TipoDecimal> tipoDecimal(const QString& tipo, bool semCaixa = false);
// Whether a field-bound control with no control type edits the type with a calculator
// (the type's name compared exactly).
bool editorCalculoNoControle(const QString& tipo);
// Whether a grid column of the type is numeric when its field is not open yet: the table's
// numeric types and any other "ftSistemaFloat..." kind, in any case.
bool tipoNumericoNaGrade(const QString& tipo);
// The display format a grid gives the type when it is no decimal kind (empty: none).
QString formatoNaGrade(const QString& tipo);

// The kind of value a dictionary type holds, as a statement that compares the field binds
// it; none for the types no comparison can bind (blobs, pictures, nested rows ...).
enum class ValorDicionario { Texto, Inteiro, Decimal, Data, Hora, DataHora, Logico };

std::optional<ValorDicionario> valorDicionario(const QString& tipo);

}  // namespace zol
