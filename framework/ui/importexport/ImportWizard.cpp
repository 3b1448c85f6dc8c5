/*
 * Lets the user preview a data file, pair its columns with dataset fields and append its rows to
 * that dataset. Execute opens the dialog modally and copies the dialog's result back when it
 * closes. Inside the dialog, carrega reads the file into m_linhas and rebuilds both grids from it,
 * and it runs again after a change of file, separator or title option. importa then sends those
 * same rows, without the title row, to ImportaLinhas, so a load with rows must come before an
 * import.
 */
#include "framework/ui/importexport/ImportWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

constexpr int kLinhasPrevia = 20;

// The suffix only decides between workbook and delimited text, in either letter case: "dados.XLSX"
// is a workbook, "dados.txt" is not. LePlanilha then tells the two workbook formats apart by the
// file's first bytes.
bool ehPlanilha(const QString& arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix();
    return sufixo.compare(u"xlsx", Qt::CaseInsensitive) == 0 ||
           sufixo.compare(u"xls", Qt::CaseInsensitive) == 0;
}

}  // namespace

// The result is reset first, so a run without a dataset or a cancelled one reports zero records
// instead of the previous run's.
void ImportWizard::Execute()
{
    m_resultado = {};
    if (!DataSet)
        return;
    ImportWizardDialog janela(*this, QApplication::activeWindow());
    janela.exec();
    m_resultado = janela.Resultado;
}

// Keeps a reference to the wizard, which must outlive the dialog. The choices start from its
// settings and are not written back to it.
ImportWizardDialog::ImportWizardDialog(ImportWizard& assistente, QWidget* parent)
    : QDialog(parent), m_assistente(assistente)
{
    setWindowTitle(QStringLiteral("Importação de dados"));
    resize(760, 520);

    edtArquivo = new QLineEdit(assistente.FileName, this);
    btnArquivo = new QPushButton(QStringLiteral("..."), this);
    cmbSeparador = new QComboBox(this);
    cmbSeparador->addItem(QStringLiteral("Ponto e vírgula (;)"), QStringLiteral(";"));
    cmbSeparador->addItem(QStringLiteral("Vírgula (,)"), QStringLiteral(","));
    cmbSeparador->addItem(QStringLiteral("Tabulação"), QStringLiteral("\t"));
    cmbSeparador->addItem(QStringLiteral("Barra vertical (|)"), QStringLiteral("|"));
    // findData gives -1 for a delimiter that is not in the list; max turns that into 0, the
    // semicolon.
    cmbSeparador->setCurrentIndex(std::max(0, cmbSeparador->findData(assistente.Delimiter)));
    chkTitulos = new QCheckBox(QStringLiteral("A primeira linha tem os nomes das colunas"), this);
    chkTitulos->setChecked(assistente.FirstRowHeaders);
    grdPrevia = new QTableWidget(this);
    grdPrevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColunas = new QTableWidget(0, 2, this);
    grdColunas->setHorizontalHeaderLabels(
        {QStringLiteral("Coluna do arquivo"), QStringLiteral("Campo")});
    grdColunas->horizontalHeader()->setStretchLastSection(true);
    grdColunas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdColunas->verticalHeader()->hide();
    lblSituacao = new QLabel(this);
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(edtArquivo, 1);
    arquivo->addWidget(btnArquivo);
    auto* opcoes = new QFormLayout;
    opcoes->addRow(QStringLiteral("Arquivo"), arquivo);
    opcoes->addRow(QStringLiteral("Separador"), cmbSeparador);
    opcoes->addRow(QString(), chkTitulos);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lblSituacao, 1);
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(opcoes);
    layout->addWidget(new QLabel(QStringLiteral("Primeiras linhas"), this));
    layout->addWidget(grdPrevia, 2);
    layout->addWidget(new QLabel(QStringLiteral("Destino de cada coluna"), this));
    layout->addWidget(grdColunas, 1);
    layout->addLayout(botoes);

    // Connected only after the starting values are set: carrega uses all of these widgets, and a
    // signal from setCurrentIndex or setChecked would reach it before the later ones exist.
    connect(btnArquivo, &QPushButton::clicked, this, &ImportWizardDialog::escolheArquivo);
    connect(edtArquivo, &QLineEdit::editingFinished, this, &ImportWizardDialog::carrega);
    connect(cmbSeparador, &QComboBox::currentIndexChanged, this, &ImportWizardDialog::carrega);
    connect(chkTitulos, &QCheckBox::toggled, this, &ImportWizardDialog::carrega);
    connect(btnImportar, &QPushButton::clicked, this, &ImportWizardDialog::importa);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    carrega();
}

QChar ImportWizardDialog::separador() const
{
    const QString texto = cmbSeparador->currentData().toString();
    return texto.isEmpty() ? QChar(u';') : texto.front();
}

void ImportWizardDialog::escolheArquivo()
{
    const QString arquivo = standardDialogs().openFileName(
        this, QStringLiteral("Arquivo a importar"),
        QStringLiteral("Arquivos de dados (*.csv *.txt *.xls *.xlsx);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    edtArquivo->setText(arquivo);
    // setText does not emit editingFinished, so the new file has to be loaded here.
    carrega();
}

// Everything is cleared before reading, so a failed read leaves no old rows to import. A reload
// also discards the fields the user had chosen by hand.
void ImportWizardDialog::carrega()
{
    m_linhas.clear();
    grdPrevia->clear();
    grdPrevia->setRowCount(0);
    grdPrevia->setColumnCount(0);
    grdColunas->setRowCount(0);
    // Stays disabled through the early returns below; only a completed read can enable it again.
    btnImportar->setEnabled(false);
    const QString arquivo = edtArquivo->text().trimmed();
    cmbSeparador->setEnabled(!ehPlanilha(arquivo));
    if (arquivo.isEmpty()) {
        lblSituacao->setText(QStringLiteral("Escolha o arquivo a importar."));
        return;
    }
    try {
        if (ehPlanilha(arquivo)) {
            m_linhas = LePlanilha(arquivo);
        } else {
            QFile leitura(arquivo);
            if (!leitura.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Não foi possível abrir %1: %2")
                                    .arg(arquivo, leitura.errorString()));
            m_linhas = LeTextoDelimitado(leitura.readAll(), separador());
        }
    } catch (const Exception& e) {
        lblSituacao->setText(e.message());
        return;
    }

    // Rows may differ in length, so the longest sets the column count: rows of 3, 5 and 2 cells
    // give 5 columns.
    int colunas = 0;
    for (const QVariantList& linha : m_linhas)
        colunas = std::max(colunas, int(linha.size()));
    QStringList titulos;
    // value(c) past the end of a shorter title row gives an invalid variant, hence a blank title
    // rather than an out-of-range access.
    for (int c = 0; c < colunas; ++c)
        titulos << (chkTitulos->isChecked() && !m_linhas.isEmpty()
                        ? m_linhas.front().value(c).toString()
                        : QStringLiteral("Coluna %1").arg(c + 1));
    const int inicio = chkTitulos->isChecked() ? 1 : 0;
    grdPrevia->setColumnCount(colunas);
    grdPrevia->setHorizontalHeaderLabels(titulos);
    // With titles, inicio is 1 and rows 1 to 20 are shown; without them, rows 0 to 19. The limit
    // affects the preview alone.
    for (int l = inicio; l < m_linhas.size() && l - inicio < kLinhasPrevia; ++l) {
        grdPrevia->insertRow(grdPrevia->rowCount());
        for (int c = 0; c < m_linhas[l].size(); ++c)
            grdPrevia->setItem(grdPrevia->rowCount() - 1, c,
                               new QTableWidgetItem(TextoDoValor(m_linhas[l][c])));
    }

    // The blank entry at index 0 means the column is not imported, and it is where each combo box
    // starts.
    QStringList campos{QString()};
    if (m_assistente.DataSet)
        for (int i = 0; i < m_assistente.DataSet->fields().count(); ++i)
            campos << m_assistente.DataSet->fields().at(i)->fieldName();
    grdColunas->setRowCount(colunas);
    for (int c = 0; c < colunas; ++c) {
        grdColunas->setItem(c, 0, new QTableWidgetItem(titulos[c]));
        grdColunas->item(c, 0)->setFlags(Qt::ItemIsEnabled);
        auto* campo = new QComboBox(grdColunas);
        campo->addItems(campos);
        // A title that names a field goes to it.
        for (int i = 1; i < campos.size(); ++i)
            if (campos[i].compare(titulos[c].trimmed(), Qt::CaseInsensitive) == 0)
                campo->setCurrentIndex(i);
        // The table owns the combo box and deletes it when the rows are cleared. importa casts
        // this cell's widget back to QComboBox, so the type and column must agree there.
        grdColunas->setCellWidget(c, 1, campo);
    }
    // An empty file with titles ticked would give 0 - 1 = -1, shown as 0. Blank rows count here
    // although ImportaLinhas skips them.
    const int registros = std::max(0, int(m_linhas.size()) - inicio);
    lblSituacao->setText(QStringLiteral("%1 linhas a importar").arg(registros));
    btnImportar->setEnabled(registros > 0 && m_assistente.DataSet);
}

// Dereferences DataSet without a check, relying on carrega to enable the button only when there is
// one.
void ImportWizardDialog::importa()
{
    // Blank names stay in the list, because ImportaLinhas matches fields to columns by position.
    QStringList campos;
    for (int c = 0; c < grdColunas->rowCount(); ++c)
        campos << static_cast<QComboBox*>(grdColunas->cellWidget(c, 1))->currentText();
    if (std::all_of(campos.begin(), campos.end(), [](const QString& c) { return c.isEmpty(); })) {
        MsgInfo(QStringLiteral("Escolha o campo de ao menos uma coluna."), 396, 860);
        return;
    }
    const int inicio = chkTitulos->isChecked() ? 1 : 0;
    // Counting starts at the row's place in the file: with titles the first record is row 2, so an
    // error in the third record is reported as row 4.
    Resultado = ImportaLinhas(*m_assistente.DataSet, m_linhas.mid(inicio), campos, inicio + 1);
    QString resumo = QStringLiteral("%1 registros importados.").arg(Resultado.Importados);
    // The heading gives the full number of errors but only the first 20 are listed; Resultado
    // keeps them all.
    if (!Resultado.Erros.isEmpty())
        resumo += QStringLiteral("\n%1 linhas não importadas:\n").arg(Resultado.Erros.size()) +
                  Resultado.Erros.mid(0, 20).join(u'\n');
    MsgInfo(resumo, 396, 860);
    accept();
}

}  // namespace zol
