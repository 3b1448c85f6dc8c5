// Export of the grid to files in ten formats, PDF and the printed report.

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamWriter>

#include "framework/data/routines/SettingsTable.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/grid/GridPrinting.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

struct Formato {
    const char* texto;
    const char* mascara;
};

// In the order of the chooser's filter: the index is 1-based.
const Formato kFormatos[] = {
    {"Formato XML (*.xml)", "*.xml"},
    {"Documento de Texto (*.txt)", "*.txt"},
    {"Planilha do Excel 97-2003 (*.xls)", "*.xls"},
    {"Planilha do Excel (*.xlsx)", "*.xlsx"},
    {"Página da web (*.html)", "*.html"},
    {"PDF", "*.pdf"},
    {"Dados sem formação para Excel(*.xlsx)", "*.xlsx"},
    {"Dados sem formação para Página da web (*.html)", "*.html"},
    {"Dados sem formação para Documento de Texto (*.txt)", "*.txt"},
    {"Dados sem formação Formato XML (*.xml)", "*.xml"},
};
constexpr int kFormatoPadrao = 4;
const QString kSessaoExportacao = QStringLiteral("GRDOPCEXPORT");

// What an export writes of a view: the columns shown, in their order, and every record
// the view shows.
struct Tabela {
    QString nome;
    QStringList campos, titulos;
    std::vector<platform::FieldType> tipos;
    std::vector<QStringList> textos;
    std::vector<QVariantList> valores;  // typed: numbers, QDate / QDateTime, text
};

bool numerico(platform::FieldType t)
{
    return platform::isIntegerType(t) || t == platform::FieldType::Float ||
           t == platform::FieldType::Currency;
}

bool data(platform::FieldType t)
{
    return t == platform::FieldType::Date || t == platform::FieldType::DateTime ||
           t == platform::FieldType::Time;
}

Tabela tabelaDaView(GridTableView& v)
{
    Tabela t;
    t.nome = v.name();
    std::vector<GridColumn*> colunas;
    for (GridColumn* c : v.columnsInDisplayOrder())
        if (c->Visible)
            colunas.push_back(c);
    std::vector<platform::Field*> campos;
    for (GridColumn* c : colunas) {
        platform::Field* f = v.model().fieldAt(v.indexOf(c));
        campos.push_back(f);
        t.campos << (c->FieldName.isEmpty() ? c->Name : c->FieldName);
        t.titulos << v.model().headerData(v.indexOf(c), Qt::Horizontal).toString();
        t.tipos.push_back(f ? f->dataType() : platform::FieldType::String);
    }
    platform::DataSet* ds = v.dataSet();
    for (int linha = 0; linha < v.rowCount(); ++linha) {
        const int registro = v.recordOfRow(linha);
        if (registro < 0)
            continue;
        QStringList textos;
        QVariantList valores;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            textos << v.cellText(linha, colunas[i]);
            platform::Field* f = campos[i];
            if (!f || !ds) {
                valores << textos.back();
                continue;
            }
            const QVariant guardado = ds->storedValueAt(registro, *f);
            if (!guardado.isValid())
                valores << QVariant();
            else if (f->dataType() == platform::FieldType::Date)
                valores << platform::toQDate(guardado.toDouble());
            else if (data(f->dataType()))
                valores << platform::toQDateTime(guardado.toDouble());
            else
                valores << platform::fieldvalue::toExternal(f->dataType(), guardado);
        }
        t.textos.push_back(textos);
        t.valores.push_back(valores);
    }
    return t;
}

QString textoBruto(const QVariant& v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString celula(const Tabela& t, std::size_t linha, int coluna, bool formatado)
{
    return formatado ? t.textos[linha].value(coluna) : textoBruto(t.valores[linha].value(coluna));
}

void grava(const QString& arquivo, const QByteArray& conteudo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                        QStringLiteral(": ") + f.errorString());
}

QByteArray comoTexto(const std::vector<Tabela>& tabelas, bool formatado)
{
    QString s;
    for (const Tabela& t : tabelas) {
        s += (formatado ? t.titulos : t.campos).join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (std::size_t l = 0; l < t.textos.size(); ++l) {
            QStringList linha;
            for (int c = 0; c < t.campos.size(); ++c)
                linha << celula(t, l, c, formatado)
                             .replace(QLatin1Char('\t'), QLatin1Char(' '))
                             .replace(QLatin1Char('\n'), QLatin1Char(' '));
            s += linha.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return s.toUtf8();
}

QString tabelaHtml(const Tabela& t, bool formatado)
{
    QString s =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead><tr>");
    for (const QString& titulo : formatado ? t.titulos : t.campos)
        s += QStringLiteral("<th>") + titulo.toHtmlEscaped() + QStringLiteral("</th>");
    s += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (std::size_t l = 0; l < t.textos.size(); ++l) {
        s += QStringLiteral("<tr>");
        for (int c = 0; c < t.campos.size(); ++c) {
            const bool direita = numerico(t.tipos[std::size_t(c)]);
            s += (direita ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                 celula(t, l, c, formatado).toHtmlEscaped() + QStringLiteral("</td>");
        }
        s += QStringLiteral("</tr>\n");
    }
    return s + QStringLiteral("</tbody></table>\n");
}

QString comoHtml(const std::vector<Tabela>& tabelas, bool formatado, const QString& titulo)
{
    QString s = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                titulo.toHtmlEscaped() + QStringLiteral("</title></head><body>\n");
    for (const Tabela& t : tabelas)
        s += tabelaHtml(t, formatado);
    return s + QStringLiteral("</body></html>\n");
}

QByteArray comoXml(const std::vector<Tabela>& tabelas, bool formatado)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Grade"));
    for (const Tabela& t : tabelas) {
        xml.writeStartElement(QStringLiteral("Visao"));
        xml.writeAttribute(QStringLiteral("nome"), t.nome);
        for (std::size_t l = 0; l < t.textos.size(); ++l) {
            xml.writeStartElement(QStringLiteral("Registro"));
            for (int c = 0; c < t.campos.size(); ++c) {
                // Field names are no safe element names: they go in attributes.
                xml.writeStartElement(QStringLiteral("Campo"));
                xml.writeAttribute(QStringLiteral("nome"), t.campos[c]);
                if (formatado)
                    xml.writeAttribute(QStringLiteral("titulo"), t.titulos[c]);
                xml.writeCharacters(celula(t, l, c, formatado));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The spreadsheet of Excel 97-2003 as its XML form, which Excel and LibreOffice open as a
// workbook.
QByteArray comoPlanilhaXml(const std::vector<Tabela>& tabelas)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeStartElement(QStringLiteral("Workbook"));
    xml.writeDefaultNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                       QStringLiteral("ss"));
    for (const Tabela& t : tabelas) {
        xml.writeStartElement(QStringLiteral("Worksheet"));
        xml.writeAttribute(QStringLiteral("ss:Name"), t.nome.left(31));
        xml.writeStartElement(QStringLiteral("Table"));
        auto linha = [&](const QStringList& textos, const QVariantList* valores) {
            xml.writeStartElement(QStringLiteral("Row"));
            for (int c = 0; c < textos.size(); ++c) {
                xml.writeStartElement(QStringLiteral("Cell"));
                xml.writeStartElement(QStringLiteral("Data"));
                const bool numero =
                    valores && numerico(t.tipos[std::size_t(c)]) && valores->value(c).isValid();
                xml.writeAttribute(QStringLiteral("ss:Type"),
                                   numero ? QStringLiteral("Number") : QStringLiteral("String"));
                xml.writeCharacters(numero ? textoBruto(valores->value(c)) : textos[c]);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            xml.writeEndElement();
        };
        linha(t.titulos, nullptr);
        for (std::size_t l = 0; l < t.textos.size(); ++l)
            linha(t.textos[l], &t.valores[l]);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void comoXlsx(const QString& arquivo, const std::vector<Tabela>& tabelas, bool formatado)
{
    lxw_workbook* livro = workbook_new(QFile::encodeName(arquivo).constData());
    if (!livro)
        throw Exception(QStringLiteral("Não foi possível criar o arquivo ") + arquivo);
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* formatoData = workbook_add_format(livro);
    format_set_num_format(formatoData, formatado ? "dd/mm/yyyy" : "yyyy-mm-dd");
    lxw_format* formatoDataHora = workbook_add_format(livro);
    format_set_num_format(formatoDataHora,
                          formatado ? "dd/mm/yyyy hh:mm:ss" : "yyyy-mm-dd hh:mm:ss");
    lxw_format* formatoValor = workbook_add_format(livro);
    format_set_num_format(formatoValor, "#,##0.00");
    int numeroPlanilha = 0;
    for (const Tabela& t : tabelas) {
        // Sheet names refuse [ ] : * ? / and the backslash; the view names only suggest one.
        QString base = t.nome.left(28);
        base.replace(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")), QStringLiteral("_"));
        const QByteArray nome = (base + QString::number(++numeroPlanilha)).toUtf8();
        lxw_worksheet* planilha =
            workbook_add_worksheet(livro, numeroPlanilha == 1 ? nullptr : nome.constData());
        if (!planilha) {
            workbook_close(livro);
            throw Exception(QStringLiteral("Não foi possível criar a planilha ") +
                            QString::fromUtf8(nome));
        }
        const QStringList& cabecalho = formatado ? t.titulos : t.campos;
        for (int c = 0; c < cabecalho.size(); ++c)
            worksheet_write_string(planilha, 0, lxw_col_t(c), cabecalho[c].toUtf8().constData(),
                                   negrito);
        for (std::size_t l = 0; l < t.textos.size(); ++l) {
            const lxw_row_t linha = lxw_row_t(l + 1);
            for (int c = 0; c < t.campos.size(); ++c) {
                const QVariant v = t.valores[l].value(c);
                const platform::FieldType tipo = t.tipos[std::size_t(c)];
                if (!v.isValid())
                    continue;
                if (numerico(tipo)) {
                    const bool valor = formatado && (tipo == platform::FieldType::Currency ||
                                                     tipo == platform::FieldType::Float);
                    worksheet_write_number(planilha, linha, lxw_col_t(c), v.toDouble(),
                                           valor ? formatoValor : nullptr);
                } else if (data(tipo)) {
                    const QDateTime dt =
                        v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    lxw_datetime quando = {dt.date().year(),   dt.date().month(),
                                           dt.date().day(),    dt.time().hour(),
                                           dt.time().minute(), double(dt.time().second())};
                    worksheet_write_datetime(
                        planilha, linha, lxw_col_t(c), &quando,
                        tipo == platform::FieldType::Date ? formatoData : formatoDataHora);
                } else {
                    const QString texto = formatado ? t.textos[l].value(c) : textoBruto(v);
                    worksheet_write_string(planilha, linha, lxw_col_t(c),
                                           texto.toUtf8().constData(), nullptr);
                }
            }
        }
    }
    const lxw_error erro = workbook_close(livro);
    if (erro != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                        QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(erro)));
}

}  // namespace

void GridReportPresenter::preview(QTextDocument& report, QWidget* parent)
{
    QPrintPreviewDialog dialogo(parent);
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&report](QPrinter* printer) { report.print(printer); });
    dialogo.exec();
}

platform::Hook<GridReportPresenter*>& gridReportPresenterHook()
{
    static GridReportPresenter real;
    static platform::Hook<GridReportPresenter*> hook(&real);
    return hook;
}

GridReportPresenter& gridReportPresenter()
{
    return *gridReportPresenterHook().get();
}

QString TQEPcxGrid::filtroExportacao()
{
    QStringList pares;
    for (const Formato& f : kFormatos)
        pares << QString::fromUtf8(f.texto) + QLatin1Char('|') + QString::fromLatin1(f.mascara);
    return pares.join(QLatin1Char('|'));
}

int TQEPcxGrid::indiceExportacaoSalvo()
{
    bool ok = false;
    const int indice = INILeStringBanco(kSessaoExportacao, NomeSessaoVisao(view(0)),
                                        QString::number(kFormatoPadrao), XConexao)
                           .toInt(&ok);
    return ok ? indice : kFormatoPadrao;
}

void TQEPcxGrid::exportaArquivo(const QString& arquivo, int indiceFiltro)
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    const bool todosNiveis = indiceFiltro < 1 || indiceFiltro > 10;
    std::vector<Tabela> tabelas{tabelaDaView(*primeira)};
    if (todosNiveis || xExpandirNiveisAoExportar)
        for (const auto& filho : primeira->childLevels())
            if (filho)
                tabelas.push_back(tabelaDaView(*filho));
    const QString titulo = _NomeArquivoExportacao.trimmed().isEmpty()
                               ? objectName()
                               : _NomeArquivoExportacao.trimmed();
    switch (indiceFiltro) {
        case 1:
            grava(arquivo, comoXml(tabelas, true));
            break;
        case 2:
            grava(arquivo, comoTexto(tabelas, true));
            break;
        case 3:
            grava(arquivo, comoPlanilhaXml(tabelas));
            break;
        case 4:
            comoXlsx(arquivo, tabelas, true);
            break;
        case 5:
            grava(arquivo, comoHtml(tabelas, true, titulo).toUtf8());
            break;
        case 6:
            ExportGridToPDF(arquivo, xExpandirNiveisAoExportar);
            break;
        case 7:
            comoXlsx(arquivo, tabelas, false);
            break;
        case 8:
            grava(arquivo, comoHtml(tabelas, false, titulo).toUtf8());
            break;
        case 9:
            grava(arquivo, comoTexto(tabelas, false));
            break;
        case 10:
            grava(arquivo, comoXml(tabelas, false));
            break;
        default:
            grava(arquivo, comoHtml(tabelas, true, titulo).toUtf8());
            break;
    }
}

void TQEPcxGrid::ExportGridData()
{
    UpdateGuard<TQEPcxGrid> update(*this);
    SaveFileRequest pedido;
    for (const Formato& f : kFormatos) {
        const QString texto = QString::fromUtf8(f.texto);
        pedido.filters << (texto.contains(QLatin1Char('('))
                               ? texto
                               : texto + QStringLiteral(" (") + QLatin1String(f.mascara) +
                                     QLatin1Char(')'));
    }
    pedido.filterIndex = indiceExportacaoSalvo();
    pedido.defaultSuffix = QStringLiteral("xlsx");
    pedido.fileName = _NomeArquivoExportacao.trimmed().isEmpty() ? QStringLiteral("GradeDeDados")
                                                                 : _NomeArquivoExportacao.trimmed();
    pedido.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    pedido.overwritePrompt = false;  // the question below asks it

    QString arquivo;
    int indice = 0;
    if (_NaoAbreSaveDialog && !_NomeArquivoExportacao.trimmed().isEmpty()) {
        arquivo = _NomeArquivoExportacao;
        const QString mascara = QStringLiteral("*.") + QFileInfo(arquivo).suffix().toLower();
        const QStringList mascaras = {"*.xml", "*.txt", "*.xls", "*.xlsx", "*.html", "*.pdf"};
        indice = int(mascaras.indexOf(mascara)) + 1;
    } else {
        arquivo = standardDialogs().saveFileName(this, pedido);
        if (arquivo.isEmpty())
            return;
        indice = pedido.filterIndex;
    }
    if (QFile::exists(arquivo) &&
        !MsgConfirmacao(QStringLiteral("O arquivo \"") + arquivo +
                        QStringLiteral("\" já existe, deseja sobreeescrever?")))
        return;
    if (PossuiNiveis())
        xExpandirNiveisAoExportar = MsgConfirmacao(QStringLiteral("Deseja exportar detalhamento?"));
    if (OnAntesExportar)
        OnAntesExportar(*this, arquivo);
    try {
        exportaArquivo(arquivo, indice);
    } catch (const std::exception& e) {
        const auto* z = dynamic_cast<const Exception*>(&e);
        MsgErro(z ? z->message() : QString::fromUtf8(e.what()), QStringLiteral("Erro!"));
        if (OnDepoisExportar)
            OnDepoisExportar(*this, arquivo, false);
        return;
    }
    if (OnDepoisExportar)
        OnDepoisExportar(*this, arquivo, true);
    INIGravaStringBanco(kSessaoExportacao, NomeSessaoVisao(view(0)), QString::number(indice),
                        XConexao);
    platform::shell().openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

namespace {

// The printed report of a grid: the title in 12 points over the view's table (and its
// levels when they are expanded).
std::unique_ptr<QTextDocument> relatorio(const QString& titulo, const std::vector<Tabela>& tabelas)
{
    QString html = QStringLiteral("<html><body>");
    if (!titulo.isEmpty())
        html += QStringLiteral("<p style=\"font-size:12pt; font-weight:bold\">") +
                titulo.toHtmlEscaped() + QStringLiteral("</p>");
    for (const Tabela& t : tabelas)
        html += tabelaHtml(t, true);
    html += QStringLiteral("</body></html>");
    auto documento = std::make_unique<QTextDocument>();
    documento->setHtml(html);
    return documento;
}

}  // namespace

void TQEPcxGrid::ExportGridToPDF(const QString& pFileName, bool pExpandir)
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    std::vector<Tabela> tabelas{tabelaDaView(*primeira)};
    if (pExpandir)
        for (const auto& filho : primeira->childLevels())
            if (filho)
                tabelas.push_back(tabelaDaView(*filho));
    auto documento = relatorio(_TituloImpressao, tabelas);
    QPdfWriter pdf(pFileName);
    pdf.setCreator(QStringLiteral("QEP-ZOL Software"));
    pdf.setTitle(_NomeArquivoExportacao);
    pdf.setPageOrientation(QPageLayout::Landscape);
    documento->setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    documento->print(&pdf);
    if (!QFile::exists(pFileName))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + pFileName);
}

void TQEPcxGrid::ImprimirGrid()
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    if (PossuiNiveis())
        xExpandirNiveisAoExportar = MsgConfirmacao(QStringLiteral("Deseja imprimir detalhamento?"));
    if (OnAntesImprimir)
        OnAntesImprimir(*this);
    struct Depois {
        TQEPcxGrid& grid;
        ~Depois()
        {
            if (grid.OnDepoisImprimir)
                grid.OnDepoisImprimir(grid);
        }
    } depois{*this};
    std::vector<Tabela> tabelas{tabelaDaView(*primeira)};
    if (xExpandirNiveisAoExportar)
        for (const auto& filho : primeira->childLevels())
            if (filho)
                tabelas.push_back(tabelaDaView(*filho));
    auto documento = relatorio(_TituloImpressao, tabelas);
    gridReportPresenter().preview(*documento, this);
}

}  // namespace zol
