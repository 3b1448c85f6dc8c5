/*
 * Turns text or spreadsheet cells into rows of values and appends those rows to a dataset. The
 * delimited-text reader feeds its values to the same row collector that takes sheet cells, so one
 * cell limit covers both. The importer then maps columns to fields by position and converts each
 * value to suit its field. Exceeding the limit or naming an unknown field stops the work with an
 * exception, while a row that fails is only reported and the next one is tried.
 */
#include "framework/ui/importexport/ImportRows.h"

#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

#include "framework/library/Exception.h"
#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Windows1252.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

bool ehDataOuHora(const QVariant& valor)
{
    const int tipo = valor.typeId();
    return tipo == QMetaType::QDate || tipo == QMetaType::QDateTime || tipo == QMetaType::QTime;
}

// A time alone is a moment of 30/12/1899, day zero of the system's dates.
QDateTime comoMomento(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), valor.toTime());
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().startOfDay();
    return valor.toDateTime();
}

// Chooses the conversion from the value's type first and the field's type second. What no branch
// takes, such as whole numbers and text, goes in as text for the field to convert.
void gravaValor(platform::Field& campo, const QVariant& valor)
{
    using platform::FieldType;
    // An empty text clears the field, so a number or date field gets no value instead of a
    // conversion error.
    if (!valor.isValid() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) {
        campo.clear();
        return;
    }
    if (valor.typeId() == QMetaType::Double) {
        const FieldType tipo = campo.dataType();
        if (tipo == FieldType::Date || tipo == FieldType::DateTime || tipo == FieldType::Time) {
            // Sheets hold dates as day counts: 2.5 becomes noon on 01/01/1900. The range is
            // checked before converting, so a stray number gives a readable error for its row.
            if (!platform::isValidDateTime(valor.toDouble()))
                throw Exception(QStringLiteral("%1 não é uma data (dias desde 30/12/1899) "
                                               "entre os anos 1 e 9999")
                                    .arg(valor.toDouble()));
            campo.setValue(platform::toQDateTime(valor.toDouble()));
        } else if (platform::isTextType(tipo))
            campo.setAsString(valor.toString());
        else
            campo.setAsFloat(valor.toDouble());
        return;
    }
    if (ehDataOuHora(valor)) {
        const FieldType tipo = campo.dataType();
        if (tipo == FieldType::Date || tipo == FieldType::DateTime || tipo == FieldType::Time)
            campo.setValue(comoMomento(valor));
        else
            campo.setAsString(TextoDoValor(valor));
        return;
    }
    if (valor.typeId() == QMetaType::Bool) {
        campo.setAsBoolean(valor.toBool());
        return;
    }
    campo.setAsString(valor.toString());
}

}  // namespace

LinhasDePlanilha::LinhasDePlanilha(int ultimaLinha, int ultimaColuna)
    : m_ultimaLinha(ultimaLinha), m_ultimaColuna(ultimaColuna)
{
}

// Rows and columns count from 1 and may arrive with gaps, which become empty rows or invalid
// values. An invalid value is ignored even before the range checks.
void LinhasDePlanilha::celula(qint64 linha, qint64 coluna, const QVariant& valor)
{
    if (!valor.isValid())
        return;
    if (linha < 1 || linha > m_ultimaLinha)
        throw Exception(QStringLiteral("a linha %1 está fora da planilha, que vai até a linha %2")
                            .arg(linha)
                            .arg(m_ultimaLinha));
    if (coluna < 1 || coluna > m_ultimaColuna)
        throw Exception(QStringLiteral("a coluna %1 está fora da planilha, que vai até a coluna %2")
                            .arg(coluna)
                            .arg(m_ultimaColuna));
    if (linha > m_linhas.size()) {
        // Counted before the list grows, so a far-off cell is refused without first taking the
        // memory. A row counts as one besides its cells: a first cell at row 3, column 2 adds 3
        // and then 2.
        conta(linha - m_linhas.size());
        // The row before is whole: it keeps no room to grow.
        if (!m_linhas.isEmpty())
            m_linhas.last().squeeze();
        m_linhas.resize(linha);
    }
    QVariantList& cells = m_linhas[linha - 1];
    if (coluna > cells.size()) {
        conta(coluna - cells.size());
        cells.resize(coluna);
    }
    cells[coluna - 1] = valor;
}

void LinhasDePlanilha::conta(qint64 quantas)
{
    m_postas += quantas;
    if (m_postas > kLimiteDeCelulas)
        throw Exception(LimiteDeCelulasExcedido());
}

// Callable only on an expiring object, as it moves the rows out instead of copying them.
QList<QVariantList> LinhasDePlanilha::linhas() &&
{
    if (!m_linhas.isEmpty())
        m_linhas.last().squeeze();
    m_linhas.squeeze();
    return std::move(m_linhas);
}

QString LimiteDeCelulasExcedido()
{
    return QStringLiteral(
               "o arquivo passa do limite de %1 células (linhas x colunas lidas) que "
               "uma importação aceita; divida-o em arquivos menores")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                 .toString(LinhasDePlanilha::kLimiteDeCelulas));
}

QString TextoDoValor(const QVariant& valor)
{
    if (!ehDataOuHora(valor))
        return valor.toString();
    // The format follows the value's own kind, since the moment made from a lone date or time
    // carries a midnight or a day zero that the cell never had.
    const QString formato = valor.typeId() == QMetaType::QDate   ? QStringLiteral("ddddd")
                            : valor.typeId() == QMetaType::QTime ? QStringLiteral("tt")
                                                                 : QStringLiteral("ddddd tt");
    return platform::formatDateTime(formato, platform::fromQDateTime(comoMomento(valor)));
}

ResultadoImportacao ImportaLinhas(platform::DataSet& dados, const QList<QVariantList>& linhas,
                                  const QStringList& camposPorColuna, int primeiraLinha)
{
    ResultadoImportacao resultado;
    QList<platform::Field*> campos;
    // The columns are resolved before any row is appended, so a wrong field name leaves the
    // dataset unchanged. A blank name keeps its place as null, which skips that column.
    for (const QString& nome : camposPorColuna) {
        platform::Field* campo =
            nome.trimmed().isEmpty() ? nullptr : dados.findField(nome.trimmed());
        if (!nome.trimmed().isEmpty() && !campo)
            throw Exception(
                QStringLiteral("Campo %1 não existe em %2").arg(nome.trimmed(), dados.name()));
        campos << campo;
    }
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QVariantList& linha = linhas[i];
        const bool vazia = std::all_of(linha.begin(), linha.end(), [](const QVariant& v) {
            return !v.isValid() ||
                   (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
        });
        if (vazia)
            continue;
        try {
            dados.append();
            // Stops at the shorter of the two, so short rows leave the remaining fields unset and
            // surplus cells are ignored.
            for (qsizetype c = 0; c < campos.size() && c < linha.size(); ++c)
                if (campos[c])
                    gravaValor(*campos[c], linha[c]);
            dados.post();
            ++resultado.Importados;
        } catch (const std::exception& e) {
            // Leaves the half-filled record so that the next append starts afresh. Rows already
            // posted stay.
            if (dados.state() == platform::DataSetState::Insert ||
                dados.state() == platform::DataSetState::Edit)
                dados.cancel();
            const auto* zolErro = dynamic_cast<const Exception*>(&e);
            // Skipped blank rows still count in i: with primeiraLinha 2, the fourth row is
            // reported as 5.
            resultado.Erros << QStringLiteral("Linha %1: %2")
                                   .arg(primeiraLinha + i)
                                   .arg(zolErro ? zolErro->message() : QString::fromUtf8(e.what()));
        }
    }
    return resultado;
}

QList<QVariantList> LeTextoDelimitado(const QByteArray& bytes, QChar delimitador)
{
    // The bytes are decoded when the result becomes a QString, so hasError is asked only after
    // that. An "ã" stored as the single byte E3 before an "o" is invalid UTF-8 and sends the whole
    // text to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = platform::fromWindows1252(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);

    // Counted as a sheet's cells are: a text has no last row or column of its own.
    LinhasDePlanilha linhas(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    qint64 linha = 1, coluna = 1;
    QString valor;
    bool aspas = false, temConteudo = false;
    auto fechaValor = [&] {
        linhas.celula(linha, coluna++, valor);
        valor.clear();
    };
    // A blank line makes no row, but a line holding only "" does, thanks to temConteudo. With ";"
    // as delimiter, "a;;" gives three values, the last closed here because coluna is already 3.
    auto fechaLinha = [&] {
        if (temConteudo || coluna > 1 || !valor.isEmpty()) {
            fechaValor();
            ++linha;
        }
        coluna = 1;
        temConteudo = false;
    };
    try {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto[i];
            // Inside quotes, delimiters and line breaks are ordinary characters, and a doubled
            // quote stands for one.
            if (aspas) {
                if (c == u'"') {
                    if (i + 1 < texto.size() && texto[i + 1] == u'"')
                        valor += u'"', ++i;
                    else
                        aspas = false;
                } else {
                    valor += c;
                }
            } else if (c == u'"') {
                aspas = true;
                temConteudo = true;
            } else if (c == delimitador) {
                fechaValor();
                temConteudo = true;
            } else if (c == u'\r' || c == u'\n') {
                // A CR followed by LF is taken as one line end.
                if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
                    ++i;
                fechaLinha();
            } else {
                valor += c;
                temConteudo = true;
            }
        }
        // Closes the last line when the text has no final line break, or ends inside quotes.
        fechaLinha();
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Não foi possível importar o texto: %1").arg(e.message()));
    }
    return std::move(linhas).linhas();
}

}  // namespace zol
