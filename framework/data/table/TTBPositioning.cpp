// Reopening the table on the rows a screen needs, the key helpers that turn index names
// and values into lists, and the client-side searches.

#include <algorithm>

#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableKeys.h"
#include "framework/library/Exception.h"
#include "framework/library/TextRoutines.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Moves the table by closing it and reopening it with another condition, and searches among the
// rows it already has. A condition is put in FFiltro3 or _Filtro2, read by montaSql during the
// open, and cleared afterwards so that it does not restrict the next one. The splitting helpers
// leave their results in shared members such as XIndices, XValores and their totals, so each call
// overwrites the last. Bookmarks and marked records also live in members: GetBookmark comes before
// GotoBookMark, and MarcaRegistro before VaiParaRegistroMarcado.
constexpr int kMaxIndices = 100;

}  // namespace

void TTB::recusaSeAninhado(const QString& operacao) const
{
    // The rows of a nested table come from a field of its parent, so it cannot be reopened on a
    // condition of its own. FDataSetFieldZOL alone is enough to refuse, even before the first open
    // has attached the field.
    if (dataSetField() || FDataSetFieldZOL)
        throw Exception(QStringLiteral("Operação inválida para DataSetAninhado. %1").arg(operacao));
}

bool TTB::PosicionaTB(const QString& Filtro, bool Usar_Filtro2)
{
    recusaSeAninhado(QStringLiteral("PosicionaTB. Utilize locate"));
    return posicionaComCondicao(Filtro, Usar_Filtro2);
}

// Returns whether the condition found a row. FFiltro3 lasts for this one open, but FFilter stays
// empty and FFiltered stays on afterwards, and _Filtro2 is lost when Usar_Filtro2 is false.
bool TTB::posicionaComCondicao(const QString& condicao, bool Usar_Filtro2)
{
    const int pacote = packetRecords();
    close();
    const bool vaziaAntes = _TabelaVaziaPrimeiraExecucao;
    // Left on, it would make a first open replace the condition in FFiltro3 with the empty-key one
    // and show no rows.
    _TabelaVaziaPrimeiraExecucao = false;
    FFilter.clear();
    setPacketRecords(1);
    if (!Usar_Filtro2)
        _Filtro2.clear();
    FFiltro3 = condicao;
    FFiltered = true;
    struct Restaura {
        TTB& tb;
        int pacote;
        bool vazia;
        ~Restaura()
        {
            tb.FFiltro3.clear();
            tb.setPacketRecords(pacote);
            tb._TabelaVaziaPrimeiraExecucao = vazia;
        }
    } restaura{*this, pacote, vaziaAntes};
    try {
        open();
        return !isEmpty();
    } catch (const std::exception&) {
        // A condition the database refuses leaves the table open on its rows, not closed.
        FFiltro3.clear();
        // The answer is false even when this second open brings rows, because they are not the
        // ones asked for. If it fails too, the error goes to the caller and the guard still
        // restores the settings.
        open();
        return false;
    }
}

void TTB::Posiciona(const QString& XcamposPesquisa)
{
    SeparaValores(XcamposPesquisa);
    posicionaNaChave(XcamposPesquisa, chaves::valoresDoTexto(XValores));
}

void TTB::PosicionaValores(const QVariantList& valores)
{
    QStringList textos;
    // Nulls become empty texts, so a key of two nulls gives ";", which posicionaNaChave takes for
    // a blank key.
    for (const QVariant& valor : valores)
        textos << (valor.isNull() ? QString() : valor.toString());
    posicionaNaChave(textos.join(QLatin1Char(';')), valores);
}

void TTB::posicionaNaChave(const QString& texto, const QVariantList& valores)
{
    setPacketRecords(1);
    if (texto.isEmpty() || texto == QLatin1String(";") || texto == QLatin1String("null")) {
        const platform::DataSet* m = mestre();
        const platform::Field* empresa = m ? m->findField(QStringLiteral("cod_empresa")) : nullptr;
        if ((texto == QLatin1String("null") || !empresa || empresa->isNull()) && active() &&
            !isEmpty())
            TabelaVazia();
    }
    close();
    // Values are matched to key fields by position, so they must come in the order of the primary
    // index.
    SeparaIndices(IndicePrimario());
    QStringList campos;
    for (const QString& campo : XIndices)
        campos << nomeDoDicionario(campo);
    const QString condicao =
        chaves::condicao(campos, valores, [this](const QString& campo, const QVariant& valor) {
            // A text is converted to the type of its field before it is bound; a value that
            // already has a type is bound as it is.
            return nomeParametro(valor, valor.typeId() == QMetaType::QString ? campo : QString());
        });
    const bool ignoraAntes = _IgnoraQueryOnBeforeOpen;
    // Otherwise doBeforeOpen would skip montaSql and the new condition would never reach the SQL.
    _IgnoraQueryOnBeforeOpen = false;
    _Filtro2 = condicao;
    FFiltered = true;
    FFilter.clear();
    struct Restaura {
        TTB& tb;
        bool ignora;
        ~Restaura()
        {
            tb._Filtro2.clear();
            tb._IgnoraQueryOnBeforeOpen = ignora;
        }
    } restaura{*this, ignoraAntes};
    open();
}

// A table already open and empty is not reopened; its details alone are brought up to date.
void TTB::TabelaVazia()
{
    recusaSeAninhado(QStringLiteral("PosicionaTB. Utilize filter om 1=2"));
    if (active() && isEmpty()) {
        atualizaDetalhes();
    } else {
        close();
        FFiltro3 = QStringLiteral("1=2");
        try {
            open();
        } catch (...) {
            // Cleared on failure as on success, or the next open would again be restricted to 1=2.
            FFiltro3.clear();
            throw;
        }
        FFiltro3.clear();
        // Set after the open, because doBeforeOpen resets it to false.
        FEmTabelaVazia = true;
    }
    xSqlQueryTmp->close();
}

void TTB::RefreshTB()
{
    const bool antes = _DesabilitaRelacionamento;
    _DesabilitaRelacionamento = true;
    try {
        // Both arguments are worked out while the record is still current, before the call closes
        // the table: the text serves to spot a blank key, the list carries the typed values.
        posicionaNaChave(RetornaValoresIndicePrimario(), ValoresIndicePrimario());
    } catch (...) {
        _DesabilitaRelacionamento = antes;
        throw;
    }
    _DesabilitaRelacionamento = antes;
}

QString TTB::RetornaValoresIndicePrimario(const QString& Indice)
{
    try {
        const QStringList campos =
            chaves::separa(Indice.trimmed().isEmpty() ? IndicePrimario() : Indice, kMaxIndices);
        QStringList valores;
        for (const QString& campo : campos)
            valores << fieldByName(campo.trimmed()).asString();
        return valores.join(QLatin1Char(';'));
    } catch (const std::exception&) {
        // A missing field gives an empty text instead of an error, and posicionaNaChave treats
        // that as a blank key.
        return {};
    }
}

int TTB::SeparaIndices(const QString& Index)
{
    XIndices = chaves::separa(Index, kMaxIndices);
    TotalIndices = int(XIndices.size());
    return TotalIndices;
}

int TTB::SeparaValores(const QString& index)
{
    XValores = chaves::separa(index, kMaxIndices);
    TotalValores = int(XValores.size());
    return TotalValores;
}

// Fills arr from position 1 and leaves arr[0] alone, which is why the limit is one less than its
// size: an arr of 3 takes 2 items, in arr[1] and arr[2]. The list is not resized, and slots beyond
// the items found keep their old content.
int TTB::SeparaValorString(const QString& Index, QStringList& arr)
{
    const QStringList itens = chaves::separa(Index, std::max(0, int(arr.size()) - 1));
    for (int i = 0; i < itens.size(); ++i)
        arr[i + 1] = itens.at(i);
    TotalIndices = int(itens.size());
    return TotalIndices;
}

// Searches for what the key fields hold at the moment of the call, so they must be filled first,
// as VaiParaRegistroMarcado does after setKey.
bool TTB::GotoKey()
{
    const QStringList campos = tabela::nomesDeCampos(FIndexFieldNames, 10);
    QVariantList valores;
    for (const QString& campo : campos)
        valores << fieldByName(campo).text();
    return locate(campos.join(QLatin1Char(';')), valores);
}

// Scans from the first row and stops on the first match. A list is compared field by field, and a
// single value is compared with each field named. When nothing matches, the cursor is left at the
// end, not where it was.
bool TTB::LocateTB(const QString& pString, const QVariant& pVariant)
{
    QStringList nomes;
    SeparaValorStringTStrings(pString, nomes, true);
    std::vector<platform::Field*> campos;
    for (const QString& nome : nomes)
        campos.push_back(&fieldByName(nome));
    const QVariantList lista =
        pVariant.typeId() == QMetaType::QVariantList ? pVariant.toList() : QVariantList();
    disableControls();
    struct Habilita {
        platform::DataSet& ds;
        ~Habilita() { ds.enableControls(); }
    } habilita{*this};
    for (first(); !eof(); next()) {
        bool casa = true;
        for (size_t i = 0; casa && i < campos.size(); ++i) {
            // A list shorter than the fields gives an invalid QVariant for the rest instead of
            // failing.
            const QVariant valor =
                pVariant.typeId() == QMetaType::QVariantList ? lista.value(int(i)) : pVariant;
            casa = chaves::ignoradoNaBusca(valor) || chaves::mesmoValor(*campos[i], valor);
        }
        if (casa)
            return true;
    }
    return false;
}

QVariantList TTB::ValoresIndicePrimario() const
{
    QVariantList valores;
    for (const QString& campo : chaves::separa(IndicePrimario(), kMaxIndices)) {
        const platform::Field* f = findField(campo.trimmed());
        // A missing field still takes its place in the list, so the other values stay lined up
        // with their key fields.
        valores << (f ? f->value() : QVariant());
    }
    return valores;
}

platform::Bookmark TTB::GetBookmark()
{
    // The place is kept in the table as key values and the bookmark returned is empty, so a second
    // call replaces the first and GotoBookMark ignores its argument.
    XRegTbookmar = ValoresIndicePrimario();
    return {};
}

void TTB::GotoBookMark(const platform::Bookmark&)
{
    const bool algumValor = std::any_of(
        XRegTbookmar.begin(), XRegTbookmar.end(),
        [](const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); });
    if (!algumValor)
        return;
    const QStringList campos = chaves::separa(IndicePrimario(), 99);
    QVariantList valores;
    for (int i = 0; i < campos.size(); ++i)
        valores << XRegTbookmar.value(i);
    locate(campos.join(QLatin1Char(';')), valores);
}

void TTB::MarcaRegistro()
{
    // Keeps the names of the index fields and no values; VaiParaRegistroMarcado reads the values
    // from the record current at that time.
    XIndiceMarcaRegistro = FIndexFieldNames;
    SeparaIndices(XIndiceMarcaRegistro);
}

void TTB::VaiParaRegistroMarcado()
{
    const QStringList campos = tabela::nomesDeCampos(XIndiceMarcaRegistro);
    QVariantList valores;
    // Read before setKey, which switches the fields over to the search key.
    for (const QString& campo : campos)
        valores << fieldByName(campo).value();
    setIndexFieldNames(XIndiceMarcaRegistro);
    setKey();
    for (int i = 0; i < campos.size(); ++i)
        fieldByName(campos.at(i)).setValue(valores.at(i));
    GotoKey();
}

}  // namespace zol
