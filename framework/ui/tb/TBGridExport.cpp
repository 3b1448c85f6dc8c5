/*
 * Writes the records shown by a DataSetTableModel to disk as SYLK, HTML, quoted text or XML.
 * exportaGrade first copies captions, field names and cells into a Grade, then one of four
 * builders turns that copy and the title into a string, which is saved as UTF-8. The builders see
 * only the Grade, so a new format needs a builder plus a case in both exportaGrade and extensaoDe.
 * A failed save comes out as an exception.
 */
#include "framework/ui/tb/TBGridExport.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Snapshot the builders work from. titulos, campos and numericos share the column index; linhas
// and brutos share the record index, and their rows have one entry per column, so the builders
// index them without checking sizes.
struct Grade {
    QStringList titulos;
    QStringList campos;
    std::vector<bool> numericos;
    std::vector<QStringList> linhas;
    std::vector<QStringList> brutos;  // stored values, for numbers
};

// Picks the columns whose stored value may go out as a number in SYLK and which HTML aligns to the
// right. A null field and the types not listed count as text.
bool numerico(const platform::Field* f)
{
    if (!f)
        return false;
    switch (f->dataType()) {
        case platform::FieldType::SmallInt:
        case platform::FieldType::Word:
        case platform::FieldType::Integer:
        case platform::FieldType::LargeInt:
        case platform::FieldType::AutoInc:
        case platform::FieldType::Float:
        case platform::FieldType::Currency:
            return true;
        default:
            return false;
    }
}

Grade leGrade(const DataSetTableModel& m)
{
    Grade g;
    for (int c = 0; c < m.columnCount(); ++c) {
        // A line break in a caption becomes a space, since it would otherwise split the line in
        // the line-based formats.
        g.titulos << m.headerData(c, Qt::Horizontal, Qt::DisplayRole)
                         .toString()
                         .replace(QLatin1Char('\n'), QLatin1Char(' '));
        g.campos << m.fieldNameAt(c);
        g.numericos.push_back(numerico(m.fieldAt(c)));
    }
    // recordRows() leaves out the insert or new-item row, so only stored records are copied.
    for (int r = 0; r < m.recordRows(); ++r) {
        QStringList linha, bruto;
        for (int c = 0; c < m.columnCount(); ++c) {
            linha << m.displayText(r, c);
            // Both forms are kept because a display text may carry formatting that doesn't parse
            // as a number, while sylk() needs the plain value.
            bruto << m.data(m.index(r, c), DataSetTableModel::StoredValueRole).toString();
        }
        g.linhas.push_back(linha);
        g.brutos.push_back(bruto);
    }
    return g;
}

// Doubles inner quotes so they don't end the text early: 3" tubo becomes "3"" tubo". The parameter
// is a copy, so the caller's string is untouched.
QString aspas(QString texto)
{
    return QLatin1Char('"') + texto.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// SYLK: one record per cell; texts quoted, semicolons doubled.
QString sylk(const Grade& g, const QString& titulo)
{
    QString s = QStringLiteral("ID;PWXL;N;E\r\n");
    // A cell is written as a number only when numero parses. The title, captions and text columns
    // pass an empty string, which doesn't parse, and so come out quoted; a numeric column with an
    // empty stored value falls back to its display text the same way.
    const auto celula = [&](int linha, int coluna, QString texto, const QString& numero) {
        bool ok = false;
        const double v = numero.toDouble(&ok);
        s += QStringLiteral("C;Y%1;X%2;K").arg(linha).arg(coluna);
        s += ok ? QString::number(v, 'g', 15)
                : aspas(texto.replace(QLatin1Char(';'), QStringLiteral(";;")));
        s += QStringLiteral("\r\n");
    };
    celula(1, 1, titulo, QString());
    for (int c = 0; c < g.titulos.size(); ++c)
        celula(2, c + 1, g.titulos.at(c), QString());
    // Rows and columns count from 1 here, and rows 1 and 2 are taken by the title and captions, so
    // record 0 goes to Y3.
    for (size_t r = 0; r < g.linhas.size(); ++r)
        for (int c = 0; c < g.titulos.size(); ++c)
            celula(int(r) + 3, c + 1, g.linhas[r].at(c),
                   g.numericos[size_t(c)] ? g.brutos[r].at(c) : QString());
    return s + QStringLiteral("E\r\n");
}

QString html(const Grade& g, const QString& titulo)
{
    QString s;
    QTextStream o(&s);
    o << "<html><head><meta charset=\"utf-8\"><title>" << titulo.toHtmlEscaped()
      << "</title></head><body>\n";
    o << "<h3>" << titulo.toHtmlEscaped()
      << "</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (const QString& t : g.titulos)
        o << "<th bgcolor=\"#DBDBDB\">" << t.toHtmlEscaped() << "</th>";
    o << "</tr>\n";
    for (size_t r = 0; r < g.linhas.size(); ++r) {
        // r counts from 0, so the shaded rows are the second, fourth and so on.
        o << (r % 2 ? "<tr bgcolor=\"#CFCFCF\">" : "<tr>");
        for (int c = 0; c < g.titulos.size(); ++c)
            o << (g.numericos[size_t(c)] ? "<td align=\"right\">" : "<td>")
              << g.linhas[r].at(c).toHtmlEscaped() << "</td>";
        o << "</tr>\n";
    }
    o << "</table></body></html>\n";
    return s;
}

// The title goes out bare on the first line; captions and cells are quoted and joined by tabs, so
// a tab inside a cell stays within its quotes.
QString texto(const Grade& g, const QString& titulo)
{
    QString s = titulo + QStringLiteral("\r\n");
    const auto linha = [&](const QStringList& itens) {
        QStringList quotados;
        for (const QString& i : itens)
            quotados << aspas(i);
        s += quotados.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    };
    linha(g.titulos);
    for (const QStringList& l : g.linhas)
        linha(l);
    return s;
}

// Each Valor repeats its column's field name in campo, so a reader can match it to a Coluna
// without counting. The stream writer escapes markup characters, so the texts are passed as they
// are.
QString xml(const Grade& g, const QString& titulo)
{
    QString s;
    QXmlStreamWriter w(&s);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Grade"));
    w.writeAttribute(QStringLiteral("titulo"), titulo);
    w.writeStartElement(QStringLiteral("Colunas"));
    for (int c = 0; c < g.titulos.size(); ++c) {
        w.writeStartElement(QStringLiteral("Coluna"));
        w.writeAttribute(QStringLiteral("campo"), g.campos.at(c));
        w.writeCharacters(g.titulos.at(c));
        w.writeEndElement();
    }
    w.writeEndElement();
    for (const QStringList& l : g.linhas) {
        w.writeStartElement(QStringLiteral("Linha"));
        for (int c = 0; c < g.titulos.size(); ++c) {
            w.writeStartElement(QStringLiteral("Valor"));
            w.writeAttribute(QStringLiteral("campo"), g.campos.at(c));
            w.writeCharacters(l.at(c));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return s;
}

}  // namespace

QString extensaoDe(TFormatoExportacaoGrade formato)
{
    switch (formato) {
        case TFormatoExportacaoGrade::Sylk:
            return QStringLiteral(".slk");
        case TFormatoExportacaoGrade::Html:
            return QStringLiteral(".htm");
        case TFormatoExportacaoGrade::Texto:
            return QStringLiteral(".txt");
        case TFormatoExportacaoGrade::Xml:
            return QStringLiteral(".xml");
    }
    return {};
}

void exportaGrade(const DataSetTableModel& modelo, TFormatoExportacaoGrade formato,
                  const QString& arquivo, const QString& titulo)
{
    const Grade g = leGrade(modelo);
    QString conteudo;
    switch (formato) {
        case TFormatoExportacaoGrade::Sylk:
            conteudo = sylk(g, titulo);
            break;
        case TFormatoExportacaoGrade::Html:
            conteudo = html(g, titulo);
            break;
        case TFormatoExportacaoGrade::Texto:
            conteudo = texto(g, titulo);
            break;
        case TFormatoExportacaoGrade::Xml:
            conteudo = xml(g, titulo);
            break;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier file of that name intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar \"%1\": %2")
                                     .arg(arquivo, f.errorString())
                                     .toStdString());
}

}  // namespace zol
