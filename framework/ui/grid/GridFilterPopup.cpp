/*
 * Builds the drop-down that filters a grid column by ticked texts and by one condition. The popup
 * reads the column's present filter from the view, a checkable list model turns it into ticks, and
 * applying writes ticks and condition back in a single setFilterOf call. Until then the changes
 * live in the popup's widgets and model, so closing it otherwise leaves the view's filter alone.
 * The model reports tick changes through dataChanged, which also decides whether "OK" is enabled.
 */
#include "framework/ui/grid/GridFilterPopup.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "framework/ui/grid/GridColumnFilter.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {

// The texts of the drop-down and whether each is ticked; row 0 is "(Todos)", ticked while
// every text is, and ticking or clearing it does the same to them all.
class GridFilterValues final : public QAbstractListModel {
public:
    // The present filter becomes ticks. With texts A, B and C, kept values {A} tick A alone and
    // start in keeping mode; excluded {B} ticks A and C and starts in hiding mode. With neither
    // list filled, all are ticked.
    GridFilterValues(const QStringList& texts, const GridColumnFilter& current, QObject* parent)
        : QAbstractListModel(parent),
          texts_(texts),
          ticked_(std::size_t(texts.size()), 1),
          keeps_(!current.Values.isEmpty())
    {
        const QSet<QString> kept(current.Values.begin(), current.Values.end());
        const QSet<QString> hidden(current.Excluded.begin(), current.Excluded.end());
        for (int i = 0; i < texts_.size(); ++i) {
            // An empty kept list means no restriction, not that nothing is kept. A text in both
            // lists ends up cleared.
            const bool on =
                (kept.isEmpty() || kept.contains(texts_[i])) && !hidden.contains(texts_[i]);
            ticked_[std::size_t(i)] = on;
            tickedCount_ += on;
        }
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(texts_.size()) + 1;
    }
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        // Rows can be ticked but not selected.
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (row == 0 && role == Qt::DisplayRole)
            return QStringLiteral("(Todos)");
        if (row == 0 && role == Qt::CheckStateRole)
            return allTicked() ? Qt::Checked : Qt::Unchecked;
        // Catches the other roles of row 0 and an invalid index, whose row is -1, before row - 1
        // is used as a position.
        if (row <= 0 || row > texts_.size())
            return {};
        const QString& text = texts_[row - 1];
        switch (role) {
            case Qt::DisplayRole:
                // The caption is for display alone; UserRole and the filter keep the real empty
                // text.
                return text.isEmpty() ? GridFilterPopup::blankCaption() : text;
            case Qt::UserRole:
                return text;
            case Qt::CheckStateRole:
                return ticked_[std::size_t(row - 1)] ? Qt::Checked : Qt::Unchecked;
            default:
                return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || index.row() < 0 || index.row() > texts_.size())
            return false;
        const bool on = value.toInt() == Qt::Checked;
        if (index.row() == 0) {
            // Row 0 also sets the mode: clearing it switches to keeping what is ticked afterwards,
            // ticking it returns to hiding what is cleared. Ticking single rows leaves the mode as
            // it is.
            std::fill(ticked_.begin(), ticked_.end(), char(on));
            tickedCount_ = on ? int(texts_.size()) : 0;
            keeps_ = !on;
            emit dataChanged(this->index(0), this->index(rowCount() - 1), {role});
            return true;
        }
        char& ticked = ticked_[std::size_t(index.row() - 1)];
        // The count moves on a real change alone. Setting a ticked row to ticked again would
        // otherwise push it past the number of texts, and allTicked() would fail.
        if (bool(ticked) != on) {
            ticked = on;
            tickedCount_ += on ? 1 : -1;
        }
        emit dataChanged(index, index, {role});
        emit dataChanged(this->index(0), this->index(0), {role});
        return true;
    }

    // With no texts both answers are true, so "OK" stays available for a filter made of the
    // condition alone.
    bool allTicked() const { return tickedCount_ == texts_.size(); }
    bool anyTicked() const { return tickedCount_ > 0 || texts_.isEmpty(); }
    // What the ticks filter by, as the user went about it: texts cleared from all of them
    // are hidden, and a text that records take later shows; texts ticked after clearing
    // "(Todos)" (or ticked in a filter that keeps texts) are kept, and a later text is not.
    // Nothing while every text is ticked.
    void fill(GridColumnFilter& filter) const
    {
        // Both lists are rewritten, the operator and operand left alone.
        filter.Values.clear();
        filter.Excluded.clear();
        if (allTicked())
            return;
        QStringList& texts = keeps_ ? filter.Values : filter.Excluded;
        for (int i = 0; i < texts_.size(); ++i)
            if (bool(ticked_[std::size_t(i)]) == keeps_)
                texts << texts_[i];
    }

private:
    QStringList texts_;
    std::vector<char> ticked_;
    int tickedCount_ = 0;
    bool keeps_;  // the ticked texts are kept, rather than the cleared ones hidden
};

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

    // Line breaks in the header become spaces, to keep the title on one line.
    auto* titulo = new QLabel(view.model()
                                  .headerData(view.indexOf(&column), Qt::Horizontal)
                                  .toString()
                                  .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                              this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);

    texts_ = new GridFilterValues(view.distinctTexts(&column), atual, this);
    values_ = new QListView(this);
    values_->setObjectName(QStringLiteral("valores"));
    // Lets the view measure one row for them all, which matters with thousands of texts.
    values_->setUniformItemSizes(true);
    values_->setModel(texts_);
    // A filter that keeps no text would leave the view empty: one text at least.
    connect(texts_, &QAbstractItemModel::dataChanged, this,
            [this] { ok_->setEnabled(texts_->anyTicked()); });

    operator_ = new QComboBox(this);
    operator_->setObjectName(QStringLiteral("operador"));
    operator_->addItem(QStringLiteral("(nenhuma)"), int(GridFilterOperator::None));
    for (GridFilterOperator op : filterOperators())
        operator_->addItem(filterOperatorCaption(op), int(op));
    // findData gives -1 for an operator that isn't listed; max() then falls back to "(nenhuma)" at
    // position 0.
    operator_->setCurrentIndex(std::max(0, operator_->findData(int(atual.Operator))));
    operand_ = new QLineEdit(atual.Operand, this);
    operand_->setObjectName(QStringLiteral("operando"));
    const auto ajusta = [this] {
        operand_->setEnabled(
            filterOperatorTakesOperand(GridFilterOperator(operator_->currentData().toInt())));
    };
    connect(operator_, &QComboBox::currentIndexChanged, this, ajusta);
    // The current index was set before the connection, so the operand's initial state needs this
    // direct call.
    ajusta();

    auto* condicao = new QFormLayout;
    condicao->addRow(QStringLiteral("Condição:"), operator_);
    condicao->addRow(QStringLiteral("Valor:"), operand_);

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* limpar =
        botoes->addButton(QStringLiteral("&Limpar filtro"), QDialogButtonBox::ResetRole);
    // The dataChanged handler connected above uses ok_, so it has to be set before the first tick;
    // nothing in this constructor changes one.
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
    const int linhas = std::clamp(texts_->rowCount(), 3, 12);
    // max() keeps the height positive should the row hint come back as -1; the frame is added for
    // both edges.
    values_->setFixedHeight(linhas * std::max(1, values_->sizeHintForRow(0)) +
                            2 * values_->frameWidth() + 2);
    resize(std::max(280, sizeHint().width()), sizeHint().height());
}

void GridFilterPopup::apply()
{
    // view_ is a QPointer and turns null once the view is destroyed; the popup then just closes.
    if (view_) {
        // Starts from the column's present filter, so a field not set here keeps its value.
        GridTableView::ColumnFilter filtro = view_->filterOf(&column_);
        texts_->fill(filtro);
        filtro.Operator = GridFilterOperator(operator_->currentData().toInt());
        // Text left in the disabled field is dropped when the operator takes no operand.
        filtro.Operand = filterOperatorTakesOperand(filtro.Operator) ? operand_->text() : QString();
        view_->setFilterOf(&column_, filtro);
    }
    close();
}

void GridFilterPopup::clear()
{
    // A default-constructed filter replaces the whole of it, condition included; the ticks are not
    // read.
    if (view_)
        view_->setFilterOf(&column_, GridTableView::ColumnFilter());
    close();
}

}  // namespace zol
