#include "framework/ui/grid/GridFilterPopup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {

QString GridFilterPopup::blankCaption()
{
    return QStringLiteral("(Vazios)");
}

GridFilterPopup::GridFilterPopup(GridTableView& view, GridColumn& column)
    : QFrame(&view, Qt::Popup), view_(&view), column_(column)
{
    setObjectName(QStringLiteral("filtroColuna"));
    setFrameShape(QFrame::StyledPanel);
    const GridTableView::ColumnFilter atual = view.filterOf(&column);

    auto* titulo = new QLabel(view.model()
                                  .headerData(view.indexOf(&column), Qt::Horizontal)
                                  .toString()
                                  .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                              this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);

    values_ = new QListWidget(this);
    values_->setObjectName(QStringLiteral("valores"));
    values_->setUniformItemSizes(true);
    auto* todos = new QListWidgetItem(QStringLiteral("(Todos)"), values_);
    todos->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    const QStringList textos = view.distinctTexts(&column, kMostTexts);
    bool todosMarcados = true;
    for (const QString& texto : textos) {
        auto* item = new QListWidgetItem(texto.isEmpty() ? blankCaption() : texto, values_);
        item->setData(Qt::UserRole, texto);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool marcado = atual.Values.isEmpty() || atual.Values.contains(texto);
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
        todosMarcados = todosMarcados && marcado;
    }
    todos->setCheckState(todosMarcados ? Qt::Checked : Qt::Unchecked);
    connect(values_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { allToggled(item); });

    operator_ = new QComboBox(this);
    operator_->setObjectName(QStringLiteral("operador"));
    operator_->addItem(QStringLiteral("(nenhuma)"), int(GridFilterOperator::None));
    for (GridFilterOperator op : filterOperators())
        operator_->addItem(filterOperatorCaption(op), int(op));
    operator_->setCurrentIndex(std::max(0, operator_->findData(int(atual.Operator))));
    operand_ = new QLineEdit(atual.Operand, this);
    operand_->setObjectName(QStringLiteral("operando"));
    const auto ajusta = [this] {
        operand_->setEnabled(
            filterOperatorTakesOperand(GridFilterOperator(operator_->currentData().toInt())));
    };
    connect(operator_, &QComboBox::currentIndexChanged, this, ajusta);
    ajusta();

    auto* condicao = new QFormLayout;
    condicao->addRow(QStringLiteral("Condição:"), operator_);
    condicao->addRow(QStringLiteral("Valor:"), operand_);

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* limpar =
        botoes->addButton(QStringLiteral("&Limpar filtro"), QDialogButtonBox::ResetRole);
    ok_ = botoes->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* ok = ok_;
    QPushButton* cancelar =
        botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    limpar->setObjectName(QStringLiteral("limpar"));
    ok->setObjectName(QStringLiteral("aplicar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(limpar, &QPushButton::clicked, this, [this] { clear(); });
    connect(ok, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    operand_->setFocus();
    connect(operand_, &QLineEdit::returnPressed, this, [this] { apply(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(values_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Condição personalizada"), this));
    layout->addLayout(condicao);
    layout->addWidget(botoes);
    // The list as tall as its texts, up to a dozen of them (more scroll).
    const int linhas = std::clamp(values_->count(), 3, 12);
    values_->setFixedHeight(linhas * std::max(1, values_->sizeHintForRow(0)) +
                            2 * values_->frameWidth() + 2);
    resize(std::max(280, sizeHint().width()), sizeHint().height());
}

void GridFilterPopup::allToggled(QListWidgetItem* item)
{
    if (updating_)
        return;
    updating_ = true;
    if (values_->row(item) == 0) {
        for (int i = 1; i < values_->count(); ++i)
            values_->item(i)->setCheckState(item->checkState());
    } else {
        bool todos = true;
        for (int i = 1; i < values_->count() && todos; ++i)
            todos = values_->item(i)->checkState() == Qt::Checked;
        values_->item(0)->setCheckState(todos ? Qt::Checked : Qt::Unchecked);
    }
    // A filter that keeps no text would leave the view empty: one text at least.
    bool algum = values_->count() == 1;
    for (int i = 1; i < values_->count() && !algum; ++i)
        algum = values_->item(i)->checkState() == Qt::Checked;
    ok_->setEnabled(algum);
    updating_ = false;
}

void GridFilterPopup::apply()
{
    if (view_) {
        GridTableView::ColumnFilter filtro = view_->filterOf(&column_);
        filtro.Values.clear();
        // Every text ticked is no filter at all; a column listed in part keeps its choice.
        if (values_->item(0)->checkState() != Qt::Checked)
            for (int i = 1; i < values_->count(); ++i)
                if (values_->item(i)->checkState() == Qt::Checked)
                    filtro.Values << values_->item(i)->data(Qt::UserRole).toString();
        filtro.Operator = GridFilterOperator(operator_->currentData().toInt());
        filtro.Operand = filterOperatorTakesOperand(filtro.Operator) ? operand_->text() : QString();
        view_->setFilterOf(&column_, filtro);
    }
    close();
}

void GridFilterPopup::clear()
{
    if (view_)
        view_->setFilterOf(&column_, GridTableView::ColumnFilter());
    close();
}

}  // namespace zol
