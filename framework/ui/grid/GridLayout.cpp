/*
 * Writes a grid view's arrangement as sectioned key=value text and reads it back. gravaLayout puts
 * the general settings in a leading View section, then one section per column in display order,
 * then the bands of a banded view. leLayout splits the text with secoes, requires View to come
 * first, and restores bands before columns because columns refer to bands by name. Properties are
 * set between beginUpdate and endUpdate; column moves, bands, filters, sorting, collapsed groups
 * and formats are applied after that. Both directions share the key names, so a key renamed in one
 * must be renamed in the other.
 */
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <algorithm>
#include <map>

#include "framework/ui/grid/GridBandedTableView.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/GridTableView.h"

namespace zol {
namespace {

// These three texts are part of the stored format: changing one makes layouts already saved
// unreadable or drops their columns or bands. The colon separates the prefix from the name, as in
// "[Column:Total]".
const QString kVisao = QStringLiteral("View");
const QString kColuna = QStringLiteral("Column:");
const QString kBanda = QStringLiteral("Band:");

using Secoes = std::vector<std::pair<QString, std::map<QString, QString>>>;

// Builds one "key=value" line with the value escaped; valorLido is its inverse. The key is written
// as it is, so it must hold no "=" or line break.
QString linha(const QString& chave, const QString& valor)
{
    // Values are single lines: a line break would start a key of its own.
    QString v = valor;
    // Backslashes are doubled first. Done after the line breaks, this would also double the
    // backslash of each "\n" just written, and reading would give back the two characters instead
    // of a line break.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return chave + QLatin1Char('=') + v + QLatin1Char('\n');
}

// Undoes linha's escapes in a single pass from left to right, so a doubled backslash followed by n
// reads as a backslash and an n, not as a line break.
QString valorLido(const QString& texto)
{
    QString v;
    for (int i = 0; i < texto.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        // Before a character other than n or r, the backslash is dropped and the character kept.
        if (texto[i] == QLatin1Char('\\') && i + 1 < texto.size()) {
            const QChar c = texto[++i];
            v += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('r') ? QChar('\r') : c;
        } else {
            v += texto[i];
        }
    }
    return v;
}

// A list of texts on one line.
QString emJson(const QStringList& textos)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(textos)).toJson(QJsonDocument::Compact));
}

// Text that is missing or not valid JSON parses to a null document, whose array is empty, so the
// result is an empty list and not an error.
QStringList deJson(const QString& linha)
{
    QStringList textos;
    for (const QJsonValue& v : QJsonDocument::fromJson(linha.toUtf8()).array())
        textos << v.toString();
    return textos;
}

// Splits the text into sections, kept in the order of the text because leLayout needs to know
// which one is first. Within a section a repeated key keeps its last value.
Secoes secoes(const QString& texto)
{
    Secoes lidas;
    for (const QString& bruta : texto.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return left by files with CRLF line ends; without it
        // a header would not end in "]".
        const QString l = bruta.trimmed();
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            lidas.push_back({l.mid(1, l.size() - 2), {}});
            continue;
        }
        // The first "=" ends the key, so "Caption=a=b" gives the value "a=b". A line with no key,
        // or one before the first header, is ignored.
        const int igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && !lidas.empty())
            lidas.back().second[l.left(igual)] =
                valorLido(bruta.mid(bruta.indexOf(QLatin1Char('=')) + 1).trimmed());
    }
    return lidas;
}

// The default stands in both for a missing key and for text that is no integer: "12x" gives
// padrao, while a stored "0" gives 0.
int inteiro(const std::map<QString, QString>& s, const QString& chave, int padrao)
{
    const auto it = s.find(chave);
    bool ok = false;
    const int v = it == s.end() ? padrao : it->second.toInt(&ok);
    return it == s.end() || !ok ? padrao : v;
}

// An absent key and an empty value both come back as an empty string; callers that must tell them
// apart test the map itself.
QString texto(const std::map<QString, QString>& s, const QString& chave)
{
    const auto it = s.find(chave);
    return it == s.end() ? QString() : it->second;
}

// A banded view's bands: caption, visibility, fixed side, parent, order and width.
QString bandasGravadas(const GridBandedTableView& view)
{
    QString t;
    for (int b = 0; b < view.bandCount(); ++b) {
        const GridBand& banda = view.band(b);
        t += QLatin1Char('[') + kBanda + banda.Name + QStringLiteral("]\n");
        t += linha(QStringLiteral("Caption"), banda.Caption);
        t += linha(QStringLiteral("Visible"), QString::number(banda.Visible ? 1 : 0));
        // Stored as the enumerator's number, so renumbering the enumeration would change the
        // meaning of saved layouts.
        t += linha(QStringLiteral("Fixed"), QString::number(int(banda.Fixed)));
        // The parent goes out by name, since a band may have another index in the view that reads
        // the layout. An empty value means no parent.
        t += linha(QStringLiteral("Parent"),
                   banda.ParentIndex >= 0 ? view.band(banda.ParentIndex).Name : QString());
        t += linha(QStringLiteral("Position"), QString::number(banda.Position));
        t += linha(QStringLiteral("Width"), QString::number(banda.Width));
    }
    return t;
}

// The stored bands onto the view: a band it lacks is created; parents once all are known.
void leBandas(GridBandedTableView& view, const Secoes& lidas)
{
    // Band index and parent name, held back because a band can be stored ahead of its parent,
    // which bandByName could not find yet.
    std::vector<std::pair<int, QString>> pais;
    for (const auto& [nomeSecao, s] : lidas) {
        if (!nomeSecao.startsWith(kBanda))
            continue;
        const QString nome = nomeSecao.mid(kBanda.size());
        int b = view.bandByName(nome);
        if (b < 0)
            b = view.addBand(texto(s, QStringLiteral("Caption")), -1, nome);
        // Taken after addBand, which may move the bands in memory and leave an earlier reference
        // dangling.
        GridBand& banda = view.band(b);
        banda.Caption = texto(s, QStringLiteral("Caption"));
        banda.Visible = inteiro(s, QStringLiteral("Visible"), 1) != 0;
        // Clamped before the cast so that the number is one of 0, 1 or 2: a stored 7 becomes 2 and
        // a -3 becomes 0.
        banda.Fixed = GridBandFixedKind(std::clamp(inteiro(s, QStringLiteral("Fixed"), 0), 0, 2));
        banda.Position = inteiro(s, QStringLiteral("Position"), banda.Position);
        banda.Width = std::max(0, inteiro(s, QStringLiteral("Width"), banda.Width));
        pais.emplace_back(b, texto(s, QStringLiteral("Parent")));
    }
    for (const auto& [b, pai] : pais) {
        const int p = pai.isEmpty() ? -1 : view.bandByName(pai);
        // A band never sits under itself or under one of its own bands.
        const std::vector<int> acima = p >= 0 ? view.bandChain(p) : std::vector<int>();
        // Links are set and checked one by one. With A and B both at the top level, a file placing
        // A under B and B under A gets the first link; the second then finds B above A and leaves
        // B at the top.
        view.band(b).ParentIndex = std::find(acima.begin(), acima.end(), b) == acima.end() ? p : -1;
    }
}

}  // namespace

QString gravaLayout(const GridTableView& view)
{
    // The view arrives const; v serves here for tableView() and columnsInDisplayOrder(), and
    // nothing is assigned through it.
    auto& v = const_cast<GridTableView&>(view);
    QString t = QLatin1Char('[') + kVisao + QStringLiteral("]\n");
    t += linha(QStringLiteral("Name"), view.name());
    FindPanelDisplayMode modo = view.findPanelDisplayMode();
    if (modo == FindPanelDisplayMode::Manual)
        modo = FindPanelDisplayMode::Always;
    // The mode is stored as its enumerator's number, so the order of FindPanelDisplayMode is part
    // of the format.
    t += linha(QStringLiteral("FindPanel"), QString::number(int(modo)));
    t += linha(QStringLiteral("DefaultRowHeight"),
               QString::number(v.tableView()->verticalHeader()->defaultSectionSize()));
    t += linha(QStringLiteral("GroupByBox"), QString::number(view.groupByBoxVisible() ? 1 : 0));
    t += linha(QStringLiteral("Footer"), QString::number(view.footerShown() ? 1 : 0));
    // Entries are numbered from 0: Filter0Field, Filter0Text and so on. Field is written for every
    // entry, even when empty, because leLayout stops at the first number whose Field key is
    // absent. The optional keys are left out when they hold nothing.
    const auto& filtros = view.filters();
    t += linha(QStringLiteral("FilterCount"), QString::number(filtros.size()));
    for (std::size_t i = 0; i < filtros.size(); ++i) {
        t += linha(QStringLiteral("Filter%1Field").arg(i), filtros[i].FieldName);
        t += linha(QStringLiteral("Filter%1Text").arg(i), filtros[i].Text);
        if (!filtros[i].Values.isEmpty())
            t += linha(QStringLiteral("Filter%1Values").arg(i), emJson(filtros[i].Values));
        if (!filtros[i].Excluded.isEmpty())
            t += linha(QStringLiteral("Filter%1Excluded").arg(i), emJson(filtros[i].Excluded));
        if (filtros[i].Operator != GridFilterOperator::None) {
            t += linha(QStringLiteral("Filter%1Operator").arg(i),
                       filterOperatorKey(filtros[i].Operator));
            t += linha(QStringLiteral("Filter%1Operand").arg(i), filtros[i].Operand);
        }
    }
    t += linha(QStringLiteral("SummaryCount"), QString::number(view.footerSummaries.size()));
    for (std::size_t i = 0; i < view.footerSummaries.size(); ++i) {
        t += linha(QStringLiteral("Summary%1Field").arg(i), view.footerSummaries[i].FieldName);
        t += linha(QStringLiteral("Summary%1Kind").arg(i), view.footerSummaries[i].Kind);
    }
    t += linha(QStringLiteral("GroupSummaryCount"),
               QString::number(view.defaultGroupSummaries.size()));
    for (std::size_t i = 0; i < view.defaultGroupSummaries.size(); ++i) {
        t += linha(QStringLiteral("GroupSummary%1Field").arg(i),
                   view.defaultGroupSummaries[i].FieldName);
        t += linha(QStringLiteral("GroupSummary%1Kind").arg(i), view.defaultGroupSummaries[i].Kind);
    }
    // Each collapsed group as the keys from its first level down.
    const std::vector<QStringList> recolhidos = view.groups().collapsedGroups();
    t += linha(QStringLiteral("CollapsedCount"), QString::number(recolhidos.size()));
    for (std::size_t i = 0; i < recolhidos.size(); ++i)
        t += linha(QStringLiteral("Collapsed%1").arg(i), emJson(recolhidos[i]));
    // The rules' keys join the View section, so they must be written before the first column
    // header; later they would land in a column's section, where readRules does not look.
    writeRules(view.formatRules,
               [&t](const QString& chave, const QString& valor) { t += linha(chave, valor); });
    const auto* bandada = qobject_cast<const GridBandedTableView*>(&view);
    const std::vector<GridColumn*> ordem = v.columnsInDisplayOrder();
    for (std::size_t posicao = 0; posicao < ordem.size(); ++posicao) {
        const GridColumn& c = *ordem[posicao];
        t += QLatin1Char('[') + kColuna + c.Name + QStringLiteral("]\n");
        t += linha(QStringLiteral("FieldName"), c.FieldName);
        t += linha(QStringLiteral("Caption"), c.Caption);
        t += linha(QStringLiteral("Visible"), QString::number(c.Visible ? 1 : 0));
        t += linha(QStringLiteral("Width"), QString::number(c.Width));
        // The place in the display order, not the column's index in the view; leLayout sorts by
        // it.
        t += linha(QStringLiteral("Position"), QString::number(posicao));
        t += linha(QStringLiteral("GroupIndex"), QString::number(c.GroupIndex));
        t += linha(QStringLiteral("SortIndex"), QString::number(c.SortIndex));
        t += linha(QStringLiteral("SortOrder"),
                   c.SortDescending ? QStringLiteral("desc") : QStringLiteral("asc"));
        // A column whose band index is out of range gets no Band key, and reading then leaves its
        // band alone.
        if (bandada && c.BandIndex >= 0 && c.BandIndex < bandada->bandCount())
            t += linha(QStringLiteral("Band"), bandada->band(c.BandIndex).Name);
    }
    if (bandada)
        t += bandasGravadas(*bandada);
    return t;
}

bool leLayout(GridTableView& view, const QString& conteudo, int* findPanel)
{
    // Set before the checks, so the caller also gets -1 when the text is refused.
    if (findPanel)
        *findPanel = -1;
    const Secoes lidas = secoes(conteudo);
    // Nothing in the view has been touched yet, and beginUpdate has not been called, so this
    // return needs no matching endUpdate.
    if (lidas.empty() || lidas.front().first != kVisao)
        return false;
    const auto& visao = lidas.front().second;
    auto* bandada = qobject_cast<GridBandedTableView*>(&view);
    view.beginUpdate();
    // Bands come first although they are stored last: the columns below look theirs up by name.
    if (bandada)
        leBandas(*bandada, lidas);
    std::vector<std::pair<int, GridColumn*>> posicoes;
    // Starts at 1 because section 0 is the view's own.
    for (std::size_t i = 1; i < lidas.size(); ++i) {
        const auto& [nomeSecao, s] = lidas[i];
        if (!nomeSecao.startsWith(kColuna))
            continue;
        const QString nome = nomeSecao.mid(kColuna.size());
        GridColumn* c = view.columnByName(nome);
        if (!c)
            c = view.addColumn(texto(s, QStringLiteral("FieldName")), nome);
        c->FieldName = texto(s, QStringLiteral("FieldName"));
        c->Caption = texto(s, QStringLiteral("Caption"));
        c->Visible = inteiro(s, QStringLiteral("Visible"), 1) != 0;
        // Without a Width key the column keeps its width. The grouping and sorting keys below fall
        // back to -1 instead, so a layout without them clears both.
        c->Width = inteiro(s, QStringLiteral("Width"), c->Width);
        c->GroupIndex = inteiro(s, QStringLiteral("GroupIndex"), -1);
        c->SortIndex = inteiro(s, QStringLiteral("SortIndex"), -1);
        c->SortDescending = texto(s, QStringLiteral("SortOrder")) == QLatin1String("desc");
        if (bandada && s.count(QStringLiteral("Band")))
            c->BandIndex = bandada->bandByName(texto(s, QStringLiteral("Band")));
        // Without a Position key the column takes the number of columns read so far, that is, its
        // place in the text: the third column read gets 2.
        posicoes.emplace_back(inteiro(s, QStringLiteral("Position"), int(posicoes.size())), c);
    }
    // A count is only a claim of the file: the entries it really holds are read, no more.
    const auto presente = [&visao](const QString& chave) { return visao.count(chave) != 0; };
    std::vector<GridTableView::ColumnFilter> filtros;
    const int nFiltros = inteiro(visao, QStringLiteral("FilterCount"), 0);
    // A FilterCount of 1000000 with two entries ends after the second, when Filter2Field is not
    // found.
    for (int i = 0; i < nFiltros && presente(QStringLiteral("Filter%1Field").arg(i)); ++i) {
        GridTableView::ColumnFilter f;
        f.FieldName = texto(visao, QStringLiteral("Filter%1Field").arg(i));
        f.Text = texto(visao, QStringLiteral("Filter%1Text").arg(i));
        f.Values = deJson(texto(visao, QStringLiteral("Filter%1Values").arg(i)));
        f.Excluded = deJson(texto(visao, QStringLiteral("Filter%1Excluded").arg(i)));
        f.Operator = filterOperatorOfKey(texto(visao, QStringLiteral("Filter%1Operator").arg(i)));
        f.Operand = texto(visao, QStringLiteral("Filter%1Operand").arg(i));
        // An entry left with no condition is not passed on to setFilters.
        if (!f.isEmpty())
            filtros.push_back(f);
    }
    // Summaries are replaced, not merged: a layout without SummaryCount leaves the footer with
    // none.
    view.footerSummaries.clear();
    const int nResumos = inteiro(visao, QStringLiteral("SummaryCount"), 0);
    for (int i = 0; i < nResumos && presente(QStringLiteral("Summary%1Field").arg(i)); ++i)
        view.footerSummaries.push_back({texto(visao, QStringLiteral("Summary%1Field").arg(i)),
                                        texto(visao, QStringLiteral("Summary%1Kind").arg(i))});
    // Layouts stored before group summaries were kept leave the view's own.
    if (presente(QStringLiteral("GroupSummaryCount"))) {
        view.defaultGroupSummaries.clear();
        const int n = inteiro(visao, QStringLiteral("GroupSummaryCount"), 0);
        for (int i = 0; i < n && presente(QStringLiteral("GroupSummary%1Field").arg(i)); ++i)
            view.defaultGroupSummaries.push_back(
                {texto(visao, QStringLiteral("GroupSummary%1Field").arg(i)),
                 texto(visao, QStringLiteral("GroupSummary%1Kind").arg(i))});
    }
    // Only collected here; the groups are collapsed after the filters and sorting have been
    // applied.
    std::vector<QStringList> recolhidos;
    const int nRecolhidos = inteiro(visao, QStringLiteral("CollapsedCount"), 0);
    for (int i = 0; i < nRecolhidos && presente(QStringLiteral("Collapsed%1").arg(i)); ++i) {
        const QStringList chaves = deJson(texto(visao, QStringLiteral("Collapsed%1").arg(i)));
        if (!chaves.isEmpty())
            recolhidos.push_back(chaves);
    }
    // The lookup returns nullopt for an absent key, which lets readRules tell it from a key stored
    // with an empty value.
    view.formatRules = readRules([&visao](const QString& chave) -> std::optional<QString> {
        const auto it = visao.find(chave);
        return it == visao.end() ? std::nullopt : std::optional<QString>(it->second);
    });
    view.setGroupByBoxVisible(
        inteiro(visao, QStringLiteral("GroupByBox"), view.groupByBoxVisible() ? 1 : 0) != 0);
    // Unlike the group box above, which keeps its present state, the footer is hidden when the key
    // is missing.
    view.setFooterShown(inteiro(visao, QStringLiteral("Footer"), 0) != 0);
    view.endUpdate();
    // Stable, so columns with the same stored position keep the order of the text.
    std::stable_sort(posicoes.begin(), posicoes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Columns are placed from the lowest position upwards, so a later move does not push aside one
    // already placed. With A, B, C stored as C=0, A=1, B=2, moving C to 0 already gives C, A, B.
    for (const auto& [posicao, c] : posicoes)
        view.moveColumn(c, posicao);
    if (bandada)
        bandada->applyBands();
    view.setFilters(filtros);
    view.applySort();
    view.groups().setCollapsedGroups(recolhidos);
    view.applyFormatRules();
    view.updateFooter();
    if (findPanel)
        *findPanel = inteiro(visao, QStringLiteral("FindPanel"), -1);
    return true;
}

}  // namespace zol
