/*
 * Works on a private copy of the saved views, so nothing is written to the caller's table and
 * cancelling needs no undo. The constructor loads the copy into an in-memory dataset, then chains
 * data source, table model and check-box proxy up to the grid. Two connections keep the grid's
 * current row and the dataset's current record together, and both buttons act on that record.
 * Setting the default rewrites the flag on the rows still listed; deleting removes the row and
 * notes its name and key for the caller.
 */
#include "framework/ui/grid/TFMGerenciarVisoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// The "Padrão" column as a check box: ticked for 1, clear for 0.
class PadraoComoCaixa final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The tick is read through the base class with EditRole, not through this override, which
    // answers EditRole with nothing for this column. Other columns pass through untouched.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() != 1)
            return QIdentityProxyModel::data(index, role);
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::EditRole).toInt() == 1 ? Qt::Checked
                                                                               : Qt::Unchecked;
        // Without this the number 1 or 0 would show beside the box.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
        return QIdentityProxyModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Ticked through "Definir como padrão", which keeps a single default.
        return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
};

}  // namespace

TFMGerenciarVisoes::TFMGerenciarVisoes(QWidget* owner, platform::DataSet& Tabela)
    : QDialog(owner), memVisoes_(std::make_unique<platform::DataSet>(QStringLiteral("memVisoes")))
{
    setObjectName(QStringLiteral("FMGerenciarVisoes"));
    setWindowTitle(QStringLiteral("Gerenciar Visões"));
    memVisoes_->fieldDefs().add(QStringLiteral("visao"), platform::FieldType::String, 250);
    memVisoes_->fieldDefs().add(QStringLiteral("padrao"), platform::FieldType::Integer);
    memVisoes_->fieldDefs().add(QStringLiteral("chave"), platform::FieldType::String, 250);
    memVisoes_->open();
    // Walks the caller's table from first to last and leaves it at its end. It needs the fields
    // CHAVE and SESSAO.
    for (Tabela.first(); !Tabela.eof(); Tabela.next()) {
        const QString chave = Tabela.fieldByName(QStringLiteral("CHAVE")).asString();
        // For "CLIENTES;Ativos" ponto is 8 and the name is what starts at 9, "Ativos". A key
        // without ";" gives -1 and is shown whole.
        const int ponto = chave.indexOf(QLatin1Char(';'));
        memVisoes_->append();
        memVisoes_->fieldByName(QStringLiteral("visao"))
            .setAsString(ponto >= 0 ? chave.mid(ponto + 1) : chave);
        memVisoes_->fieldByName(QStringLiteral("chave")).setAsString(chave);
        memVisoes_->fieldByName(QStringLiteral("padrao"))
            .setAsInteger(Tabela.fieldByName(QStringLiteral("SESSAO"))
                                  .asString()
                                  .contains(QLatin1String("PESQPADRAO"))
                              ? 1
                              : 0);
        memVisoes_->post();
    }
    // The rows just loaded become the starting state, so they don't count as pending changes.
    memVisoes_->mergeChangeLog();
    memVisoes_->first();
    fonte_ = std::make_unique<platform::DataSource>(memVisoes_.get());

    auto* titulo = new QLabel(QStringLiteral("Gerenciamento de visões"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
    titulo->setFont(fonte);

    modelo_ = new DataSetTableModel(this);
    modelo_->setColumns({{QStringLiteral("visao"), QStringLiteral("Visão")},
                         {QStringLiteral("padrao"), QStringLiteral("Padrão")}});
    modelo_->setEditable(false);
    modelo_->setDataSource(fonte_.get());
    auto* caixas = new PadraoComoCaixa(this);
    caixas->setSourceModel(modelo_);
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setModel(caixas);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grade_->setColumnWidth(1, 70);
    grade_->verticalHeader()->setVisible(false);
    // Connected after setModel, because that call gives the grid a new selection model. The proxy
    // keeps row numbers as they are, so the grid's row can go straight to modelo_.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { modelo_->moveTo(atual.row()); });
    // The way back, from record to grid. The comparison stops the two connections from calling
    // each other in turn, and a negative row leaves the selection alone.
    connect(modelo_, &DataSetTableModel::currentRecordChanged, this, [this](int linha) {
        if (linha >= 0 && grade_->currentIndex().row() != linha)
            grade_->setCurrentIndex(grade_->model()->index(linha, 0));
    });

    auto* definir = new QPushButton(QStringLiteral("&Definir como padrão"), this);
    auto* excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    definir->setObjectName(QStringLiteral("BitBtn1"));
    excluir->setObjectName(QStringLiteral("BitBtn3"));
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    cancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    connect(definir, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(excluir, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(definir);
    botoes->addWidget(excluir);
    botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(grade_, 1);
    layout->addLayout(botoes);
    resize(460, 340);
    if (!memVisoes_->isEmpty())
        grade_->setCurrentIndex(grade_->model()->index(0, 0));
}

TFMGerenciarVisoes::~TFMGerenciarVisoes()
{
    // The model is a child of the dialog, so it is destroyed only after the members, the data
    // source and dataset among them. Detached here, it is not left pointing at them.
    modelo_->setDataSource(nullptr);
}

void TFMGerenciarVisoes::BitBtn1Click()
{
    platform::DataSet& m = *memVisoes_;
    if (m.isEmpty())
        return;
    // By the whole key: two views may show the same part after a ";".
    const QString escolhida = m.fieldByName(QStringLiteral("chave")).asString();
    // The loop below moves the current record, so the place is kept here and restored before the
    // controls are enabled again.
    const platform::Bookmark volta = m.bookmark();
    m.disableControls();
    // Each row is written, not just the chosen one, which is how the former default is cleared:
    // with flags 1, 0, 0 and the third row chosen, they become 0, 0, 1.
    for (m.first(); !m.eof(); m.next()) {
        m.edit();
        m.fieldByName(QStringLiteral("padrao"))
            .setAsInteger(m.fieldByName(QStringLiteral("chave")).asString() == escolhida ? 1 : 0);
        m.post();
    }
    m.gotoBookmark(volta);
    m.enableControls();
}

void TFMGerenciarVisoes::BitBtn3Click()
{
    if (memVisoes_->isEmpty())
        return;
    // Both values are read before the delete, since afterwards the fields no longer show this
    // record. The two lists grow together, so equal positions mean the same view.
    excluidas_ << memVisoes_->fieldByName(QStringLiteral("visao")).asString();
    chavesExcluidas_ << memVisoes_->fieldByName(QStringLiteral("chave")).asString();
    memVisoes_->deleteRecord();
}

}  // namespace zol
