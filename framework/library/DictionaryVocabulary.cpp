#include "framework/library/DictionaryVocabulary.h"

#include <array>

namespace zol {
namespace {

constexpr std::array<TipoControleDicionario, 11> kTiposControle = {{
    {TipoControle::CheckBox, "CHECKBOX", "CheckBox"},
    {TipoControle::SpinEdit, "SPINEDIT", nullptr},
    {TipoControle::Lista, "LISTA", "Lista"},
    {TipoControle::Pesquisa, "PESQUISA", "Pesquisa"},
    {TipoControle::Data, "DATA", "Data"},
    {TipoControle::DataHora, "DATAHORA", "DataHora"},
    {TipoControle::Hora, "HORA", "Hora"},
    {TipoControle::Memo, "MEMO", "Memo"},
    {TipoControle::RTF, "RTF", "RTF"},
    {TipoControle::LookupComboBox, "LOOKUPCOMBOBOX", "LOOKUPCOMBOBOX", true},
    {TipoControle::Imagem, "IMAGEM", "Imagem"},
}};

const std::array<TipoNumericoDicionario, 9> kTiposNumericos = {{
    {"ftFloat", std::nullopt, true},
    {"ftCurrency", std::nullopt, true, ",0.00;-,0.00"},
    {"ftBCD", std::nullopt, false},
    {"ftFMTBcd", std::nullopt, false},
    {"ftSistemaFloatVlUnitario", TipoDecimal::Valor, true},
    {"ftSistemaFloatPercentual", TipoDecimal::Percentual, true},
    {"ftSistemaFloatQuantidade", TipoDecimal::Quantidade, true},
    {"ftSistemaFatorConversao", TipoDecimal::FatorConversao, true},
    {"ftSistemaFloatDecimal4", TipoDecimal::Decimal4, true},
}};

struct ValorDoTipo {
    const char* nome;
    ValorDicionario valor;
};

// The decimal types are the numeric table's and every other "ftSistemaF..." kind.
constexpr std::array<ValorDoTipo, 15> kValoresDosTipos = {{
    {"ftString", ValorDicionario::Texto},
    {"ftWideString", ValorDicionario::Texto},
    {"ftFixedChar", ValorDicionario::Texto},
    {"ftGUID", ValorDicionario::Texto},
    {"ftMemo", ValorDicionario::Texto},
    {"ftWideMemo", ValorDicionario::Texto},
    {"ftSmallint", ValorDicionario::Inteiro},
    {"ftInteger", ValorDicionario::Inteiro},
    {"ftWord", ValorDicionario::Inteiro},
    {"ftAutoInc", ValorDicionario::Inteiro},
    {"ftDate", ValorDicionario::Data},
    {"ftTime", ValorDicionario::Hora},
    {"ftDateTime", ValorDicionario::DataHora},
    {"ftTimeStamp", ValorDicionario::DataHora},
    {"ftBoolean", ValorDicionario::Logico},
}};

const TipoNumericoDicionario* numerico(const QString& tipo, Qt::CaseSensitivity caixa)
{
    for (const TipoNumericoDicionario& t : kTiposNumericos) {
        if (tipo.compare(QLatin1String(t.nome), caixa) == 0)
            return &t;
    }
    return nullptr;
}

}  // namespace

std::span<const TipoControleDicionario> tiposControleDicionario()
{
    return kTiposControle;
}

std::optional<TipoControle> tipoControle(const QString& texto)
{
    for (const TipoControleDicionario& t : kTiposControle) {
        if (texto.compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0)
            return t.tipo;
    }
    return std::nullopt;
}

std::optional<TipoControle> tipoControleExato(const QString& texto)
{
    for (const TipoControleDicionario& t : kTiposControle) {
        const auto caixa = t.grafiaSemCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (t.grafia && texto.compare(QLatin1String(t.grafia), caixa) == 0)
            return t.tipo;
    }
    return std::nullopt;
}

std::optional<TipoControle> tipoControleEmMaiusculas(const QString& texto)
{
    for (const TipoControleDicionario& t : kTiposControle) {
        if (texto == QLatin1String(t.nome))
            return t.tipo;
    }
    return std::nullopt;
}

std::span<const TipoNumericoDicionario> tiposNumericosDicionario()
{
    return kTiposNumericos;
}

std::optional<TipoDecimal> tipoDecimal(const QString& tipo, bool semCaixa)
{
    const auto* t = numerico(tipo, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return t ? t->decimal : std::nullopt;
}

bool editorCalculoNoControle(const QString& tipo)
{
    const auto* t = numerico(tipo, Qt::CaseSensitive);
    return t && t->editorCalculoNoControle;
}

bool tipoNumericoNaGrade(const QString& tipo)
{
    return numerico(tipo, Qt::CaseInsensitive) ||
           tipo.startsWith(QLatin1String("ftSistemaFloat"), Qt::CaseInsensitive);
}

QString formatoNaGrade(const QString& tipo)
{
    const auto* t = numerico(tipo, Qt::CaseInsensitive);
    return t && t->formatoNaGrade ? QString::fromLatin1(t->formatoNaGrade) : QString();
}

std::optional<ValorDicionario> valorDicionario(const QString& tipo)
{
    for (const ValorDoTipo& t : kValoresDosTipos) {
        if (tipo == QLatin1String(t.nome))
            return t.valor;
    }
    // The platform writes the name "ftLargeint"; both spellings are in dictionaries.
    if (tipo.compare(QLatin1String("ftLargeInt"), Qt::CaseInsensitive) == 0)
        return ValorDicionario::Inteiro;
    if (numerico(tipo, Qt::CaseSensitive) || tipo.startsWith(QLatin1String("ftSistemaF")))
        return ValorDicionario::Decimal;
    return std::nullopt;
}

}  // namespace zol
