/*
 * Keeps a list of texts in one QStringList and converts it to and from lines, comma-separated
 * text, name=value pairs and UTF-8 files. Whole-list writes all end in SetItems, which sorts again
 * while the sorted flag is on; Add finds its place by binary search and so relies on that order.
 * Searches, name lookups and sorting ignore case. A bad index, an insertion at a position in a
 * sorted list and a failed file operation raise Exception before the items change.
 */
#include "framework/ui/script/StringListScript.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "framework/library/Exception.h"

namespace zol {

// The limit is exclusive: readers and removers pass Count(), while Insert passes Count() + 1
// because the position after the last item is valid there.
void TStringList::confereIndice(int indice, int limite) const
{
    if (indice < 0 || indice >= limite)
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
}

QString TStringList::Text() const
{
    // Each item ends with a line break, the last one included, which is why SetText drops one
    // final break.
    QString texto;
    for (const QString& item : m_itens)
        texto += item + u'\n';
    return texto;
}

void TStringList::SetText(const QString& texto)
{
    // Only one final break is dropped, so "a\n\n" gives "a" and an empty item, while "\n" alone
    // gives an empty list.
    QString semFinal = texto;
    if (semFinal.endsWith(u'\n'))
        semFinal.chop(1);
    SetItems(semFinal.isEmpty() ? QStringList() : semFinal.split(u'\n'));
    // Splitting at the line feed leaves the carriage return of CRLF text on the items:
    // "a\r\nb\r\n" becomes "a\r" and "b\r", then "a" and "b".
    for (QString& item : m_itens)
        if (item.endsWith(u'\r'))
            item.chop(1);
}

QString TStringList::CommaText() const
{
    QStringList partes;
    for (const QString& item : m_itens) {
        // An empty item must be quoted because SetCommaText drops empty stretches between
        // separators. Commas and spaces would split the item, and a quote inside it is written
        // twice.
        const bool aspas =
            item.isEmpty() || item.contains(u',') || item.contains(u' ') || item.contains(u'"');
        partes << (aspas ? u'"' +
                               QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                               u'"'
                         : item);
    }
    return partes.join(u',');
}

void TStringList::SetCommaText(const QString& texto)
{
    QStringList itens;
    QString atual;
    // temItem records that an item has begun even when it has no characters, so that a quoted
    // empty item is kept.
    bool emAspas = false, temItem = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (emAspas) {
            // A doubled quote inside quotes stands for one quote, and the extra step skips its
            // second half: "a ""b""",c gives a "b" and c.
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                atual += c;
                ++i;
            } else if (c == u'"') {
                emAspas = false;
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            emAspas = temItem = true;
        } else if (c == u',' || c == u' ') {
            // Commas and spaces both separate, and a run of them adds nothing: a, b gives two
            // items, not three.
            if (temItem || !atual.isEmpty())
                itens << atual;
            atual.clear();
            temItem = false;
        } else {
            atual += c;
            temItem = true;
        }
    }
    // The last item has no separator after it, so it is added here.
    if (temItem || !atual.isEmpty())
        itens << atual;
    SetItems(itens);
}

void TStringList::SetSorted(bool ordenada)
{
    // Turning the flag off leaves the items in their present order.
    m_ordenada = ordenada;
    if (ordenada)
        Sort();
}

void TStringList::SetItems(const QStringList& itens)
{
    m_itens = itens;
    if (m_ordenada)
        Sort();
}

int TStringList::Add(const QString& texto)
{
    if (!m_ordenada) {
        m_itens << texto;
        return Count() - 1;
    }
    // The first item not less than the text marks the place, so a new text goes ahead of those
    // equal to it ignoring case. Adding "b" to "a", "C" returns 1.
    const auto onde = std::lower_bound(
        m_itens.begin(), m_itens.end(), texto,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const int indice = int(onde - m_itens.begin());
    m_itens.insert(indice, texto);
    return indice;
}

void TStringList::Insert(int indice, const QString& texto)
{
    // A chosen position could break the order that Add's binary search needs.
    if (m_ordenada)
        throw Exception(QStringLiteral("Operação não permitida em lista ordenada"));
    confereIndice(indice, Count() + 1);
    m_itens.insert(indice, texto);
}

void TStringList::Delete(int indice)
{
    confereIndice(indice, Count());
    m_itens.removeAt(indice);
}

int TStringList::IndexOf(const QString& texto) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_itens[i].compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStringList::Strings(int indice) const
{
    confereIndice(indice, Count());
    return m_itens[indice];
}

void TStringList::Put(int indice, const QString& texto)
{
    confereIndice(indice, Count());
    m_itens[indice] = texto;
}

void TStringList::Sort()
{
    // Items that differ only in case compare as equal, and the stable sort keeps them in their
    // former relative order.
    std::stable_sort(m_itens.begin(), m_itens.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

int TStringList::IndexOfName(const QString& nome) const
{
    for (int i = 0; i < Count(); ++i) {
        // The name ends at the first equals sign, and items without one are passed over.
        const qsizetype igual = m_itens[i].indexOf(u'=');
        if (igual >= 0 && m_itens[i].left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& nome) const
{
    const int i = IndexOfName(nome);
    // Everything after the first equals sign is the value, so "a=b=c" gives "b=c" for "a". A
    // missing name and an empty value both give an empty text.
    return i < 0 ? QString() : m_itens[i].mid(m_itens[i].indexOf(u'=') + 1);
}

void TStringList::SetValue(const QString& nome, const QString& valor)
{
    const int i = IndexOfName(nome);
    // An empty value removes the pair, or does nothing when the name is not there.
    if (valor.isEmpty()) {
        if (i >= 0)
            m_itens.removeAt(i);
    } else if (i >= 0) {
        // The pair keeps its position but takes the name as spelled in this call.
        m_itens[i] = nome + u'=' + valor;
    } else {
        Add(nome + u'=' + valor);
    }
}

void TStringList::LoadFromFile(const QString& arquivo)
{
    // The file is opened before the list is touched, so a failure to open leaves the items as they
    // were.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                            .arg(arquivo, f.errorString()));
    SetText(QString::fromUtf8(f.readAll()));
}

void TStringList::SaveToFile(const QString& arquivo) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file unchanged.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Text().toUtf8()) < 0 || !f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2")
                            .arg(arquivo, f.errorString()));
}

}  // namespace zol
