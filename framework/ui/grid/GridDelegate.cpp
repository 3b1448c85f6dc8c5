/*
 * Draws the grid's cells and group rows, and runs their in-place editors between the table view
 * and the data set model. An edit starts in createEditor, which picks a widget by the column's
 * editor kind; setEditorData loads it, and setModelData writes it back when the editor commits.
 * Check box cells have no widget: editorEvent flips their value directly. Painting and tooltips
 * both start from cellOption, so a hint is judged on the text the cell really draws. Heights come
 * from the view, because an open master row is taller than its cells and its lower part belongs to
 * the detail panel.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "framework/library/ImageList.h"
#include "framework/library/RichText.h"
#include "framework/ui/controls/Calculadora.h"
#include "framework/ui/editors/PictureBox.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// A line with one button at its right that runs the column's action (search columns): an
// ellipsis, or the picture given.
class ButtonEdit final : public QWidget {
public:
    // The action may be null: the button is then disabled and run() does nothing.
    ButtonEdit(QWidget* parent, QAction* action, const QIcon& picture = QIcon())
        : QWidget(parent), action_(action)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Inside a cell: as tall as its row, which its own lines frame.
        line = new QLineEdit(this);
        line->setFrame(false);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("botaoPesquisa"));
        if (picture.isNull())
            button->setText(QStringLiteral("…"));
        else
            button->setIcon(picture);
        // A click must leave the focus in the line, since an editor that loses focus is committed
        // and closed by the delegate.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // The view gives focus to the whole editor; the proxy passes it to the line so typing can
        // start at once.
        setFocusProxy(line);
        QObject::connect(button, &QToolButton::clicked, this, [this] { run(); });
        // Sets the starting state; the connection below keeps the button in step when the action
        // is enabled or disabled while the cell is being edited.
        button->setEnabled(action_ && action_->isEnabled());
        if (action_)
            QObject::connect(action_, &QAction::changed, this,
                             [this] { button->setEnabled(action_ && action_->isEnabled()); });
    }
    // Shared by the button's click and by Alt+Down in eventFilter. The key does not pass through
    // the button, so the enabled state is tested again here.
    void run()
    {
        if (action_ && action_->isEnabled())
            action_->trigger();
    }
    QLineEdit* line;
    QToolButton* button;

private:
    // Not owned. The pointer clears itself if the action is destroyed while the editor is open,
    // which is why each use tests it first.
    QPointer<QAction> action_;
};

// A picture column's cell: the stored picture fitted as the column says, centred and clipped
// to the cell.
void paintPicture(QPainter* painter, const QRect& area, const QByteArray& stored,
                  TcxImageFitMode fit)
{
    // Bytes that cannot be loaded leave the pixmap null; whenever the fitted picture is null the
    // cell keeps just its background.
    QPixmap picture;
    picture.loadFromData(stored);
    picture = AjustaImagem(picture, area.size(), fit);
    if (picture.isNull())
        return;
    // The target is never larger than the cell. A picture 100 wide in a cell 60 wide gives a
    // centred target of 60, and the drawing point then moves left by (100 - 60) / 2 = 20, so the
    // clip cuts 20 pixels from each side. A smaller picture gets no shift.
    QRect alvo(QPoint(), picture.size().boundedTo(area.size()));
    alvo.moveCenter(area.center());
    painter->save();
    painter->setClipRect(area);
    painter->drawPixmap(alvo.topLeft() - QPoint(std::max(0, picture.width() - area.width()) / 2,
                                                std::max(0, picture.height() - area.height()) / 2),
                        picture);
    painter->restore();
}

}  // namespace

// Holds a reference to the view for its whole life, so the view has to outlive the delegate.
GridDelegate::GridDelegate(GridTableView& view) : view_(view) {}

// The result can be null, so callers test it before reading the column's settings.
GridColumn* GridDelegate::columnAt(const QModelIndex& index) const
{
    return view_.column(index.column());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    if (!c)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // A column without an editor of its own is edited as plain text.
    const GridEditorKind kind = c->HasEditor ? c->Editor : GridEditorKind::Text;
    QWidget* editor = nullptr;
    switch (kind) {
        case GridEditorKind::CheckBox:
            return nullptr;  // toggled in place
        case GridEditorKind::Image: {
            // Loaded, pasted and cleared from the picture's menu and keys.
            auto* picture = new TPictureBox(parent);
            // The same conversion is used when painting, so the picture keeps its fit when the
            // cell enters editing.
            picture->setFitMode(ModoDeAjuste(c->ImageFitMode));
            picture->setPictureReadOnly(c->ReadOnly);
            picture->setAutoFillBackground(true);
            // Each change of the picture is committed at once through setModelData, with the
            // editor still open. The const_cast is needed because createEditor is const and
            // emitting the signal is not.
            picture->OnChange = [this, picture] {
                emit const_cast<GridDelegate*>(this)->commitData(picture);
            };
            editor = picture;
            break;
        }
        case GridEditorKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // Typed text is a value for the cell, not a new choice, so Enter must not add it to
            // the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(c->ComboItems);
            // Matches anywhere in an item, so typing "sil" offers "Brasil"; the default would
            // match only from the start.
            combo->completer()->setFilterMode(Qt::MatchContains);
            combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
            editor = combo;
            break;
        }
        case GridEditorKind::ImageComboBox: {
            auto* combo = new QComboBox(parent);
            for (const TSListaLookup& item : c->ListItems)
                combo->addItem(item.Texto, item.Valor);
            // A combo box has no read-only mode, so a read-only column disables it instead. The
            // item's text is what is shown and its value, kept as item data, is what gets stored.
            combo->setEnabled(!c->ReadOnly);
            editor = combo;
            break;
        }
        case GridEditorKind::ButtonEdit: {
            // The library's search picture, as the field-bound control's search button has.
            const TImagensGrid& imagens = gridImages();
            // The picture is used only when the image list exists and the index is above zero;
            // otherwise the empty icon makes the button show its ellipsis.
            auto* edit = new ButtonEdit(parent, c->ButtonAction,
                                        imagens.IndicePesquisa > 0 && imagens.Imagens
                                            ? imagens.Imagens->Icon(imagens.IndicePesquisa)
                                            : QIcon());
            edit->line->setReadOnly(c->ReadOnly);
            editor = edit;
            break;
        }
        case GridEditorKind::RichEdit: {
            // The text is edited in the word editor that the button opens.
            auto* edit = new ButtonEdit(parent, c->ButtonAction);
            // The line shows plain text taken from the rich text. Typing there would replace the
            // formatted value with the plain one, so it is read-only whatever the column says.
            edit->line->setReadOnly(true);
            editor = edit;
            break;
        }
        case GridEditorKind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setReadOnly(c->ReadOnly);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // May be taller than the row; the memo then extends past its cell so that a few lines
            // can be seen while editing.
            memo->setMinimumHeight(60);
            editor = memo;
            break;
        }
        case GridEditorKind::Date: {
            auto* date = new QDateEdit(parent);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setReadOnly(c->ReadOnly);
            editor = date;
            break;
        }
        case GridEditorKind::DateTime: {
            auto* dt = new QDateTimeEdit(parent);
            dt->setCalendarPopup(true);
            dt->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            dt->setReadOnly(c->ReadOnly);
            editor = dt;
            break;
        }
        case GridEditorKind::Time: {
            auto* t = new QTimeEdit(parent);
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            t->setReadOnly(c->ReadOnly);
            editor = t;
            break;
        }
        case GridEditorKind::Calc:
            editor = calcEditor(parent, *c, index);
            break;
        case GridEditorKind::Text: {
            auto* line = new QLineEdit(parent);
            line->setReadOnly(c->ReadOnly);
            editor = line;
            break;
        }
    }
    // From here the editor is never null: the check box case has already returned, and every other
    // kind assigned one.
    editor->setObjectName(QStringLiteral("editor_") + c->Name);
    editor->installEventFilter(const_cast<GridDelegate*>(this));
    // In a composite editor the keys arrive at the child that holds the focus, so that child is
    // filtered too. eventFilter climbs back from it to the editor.
    if (auto* be = qobject_cast<QWidget*>(editor); be && be->focusProxy())
        be->focusProxy()->installEventFilter(const_cast<GridDelegate*>(this));
    view_.editorOpened(editor);
    // Runs last, on a finished editor, so the handler can change any setting made above. The view
    // calls setEditorData afterwards, which replaces a content set here.
    if (view_.onInitEdit)
        view_.onInitEdit(view_, *c, editor);
    return editor;
}

// A number cell: the calc edit's calculator drops down on the cell's value (what was typed,
// once it is in the field) and its result goes into the cell at once, in the field's
// decimals.
QWidget* GridDelegate::calcEditor(QWidget* parent, const GridColumn& c,
                                  const QModelIndex& index) const
{
    auto* line = new QLineEdit(parent);
    line->setReadOnly(c.ReadOnly);
    auto* calculadora = new TCalculadoraDoEditor(*line);
    auto* self = const_cast<GridDelegate*>(this);
    // A persistent index follows its record if rows move while the calculator is open; a plain
    // index could end up pointing at another cell.
    const QPersistentModelIndex celula(index);
    const platform::Field* campo = view_.model().fieldAt(index.column());
    // Without a field the stored value is converted as a floating-point number.
    const platform::FieldType tipo = campo ? campo->dataType() : platform::FieldType::Float;
    // Typed text is committed first, then the value is read back from the model rather than from
    // the line, so the calculator starts on the number as the field holds it.
    calculadora->ValorInicial = [self, line, celula, tipo] {
        if (line->isModified())
            emit self->commitData(line);
        return platform::fieldvalue::toExternal(tipo,
                                                celula.data(DataSetTableModel::StoredValueRole))
            .toDouble();
    };
    // The number of decimals is worked out once, when the editor is created, and kept in the
    // closure.
    calculadora->OnResultado = [self, line, casas = CasasDoResultado(campo)](double valor) {
        line->setFocus(Qt::PopupFocusReason);
        line->setText(TextoDoResultado(valor, casas));
        // setText clears the modified flag and setModelData skips an unmodified line, so without
        // this the calculator's result would never be stored.
        line->setModified(true);
        emit self->commitData(line);
    };
    return line;
}

// A line starts from the field's edit form ("1234,56"), as the field-bound edit does: the
// shown form ("R$ 1.234,56", a display format's "1.235") is neither one the calculator's
// line takes nor one that reads back as the same number once a digit is typed.
QString GridDelegate::editText(const QModelIndex& index) const
{
    // The stored value is formatted by the field itself; a column with no field falls back to the
    // displayed text.
    const platform::Field* campo = view_.model().fieldAt(index.column());
    return campo ? campo->formatStored(index.data(DataSetTableModel::StoredValueRole), false)
                 : index.data(Qt::DisplayRole).toString();
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    GridColumn* c = columnAt(index);
    // The order of these tests matters: QDateEdit and QTimeEdit derive from QDateTimeEdit, so they
    // must be tried before it. ButtonEdit declares no Q_OBJECT, so only dynamic_cast can recognise
    // it. setModelData follows the same order.
    if (auto* picture = qobject_cast<TPictureBox*>(editor))
        picture->setPictureBytes(index.data(DataSetTableModel::StoredValueRole).toByteArray());
    else if (auto* be = dynamic_cast<ButtonEdit*>(editor))
        be->line->setText(c && c->usesEditor(GridEditorKind::RichEdit)
                              ? textoDoRico(index.data(Qt::DisplayRole).toString())
                              : editText(index));
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An editable combo takes the shown text as it is, in the list or not. A fixed list is
        // searched by stored value; one that is not listed gives index -1 and an empty selection.
        if (combo->isEditable())
            combo->setEditText(index.data(Qt::DisplayRole).toString());
        else
            combo->setCurrentIndex(
                combo->findData(index.data(DataSetTableModel::StoredValueRole).toString()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(value.toString());
    else if (auto* date = qobject_cast<QDateEdit*>(editor))
        date->setDate(value.isValid() ? value.toDate() : QDate::currentDate());
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        time->setTime(value.toTime());
    else if (auto* dt = qobject_cast<QDateTimeEdit*>(editor))
        dt->setDateTime(value.isValid() ? value.toDateTime() : QDateTime::currentDateTime());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(editText(index));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    // Also covers editors that still accept input in a read-only column, such as the editable
    // combo box, and keeps OnComboCommit from being called for one.
    if (c && c->ReadOnly)
        return;
    if (auto* picture = qobject_cast<TPictureBox*>(editor)) {
        // Writes only when the bytes differ, so closing an untouched picture does not edit the
        // record. A cleared picture is stored as an invalid variant, not as an empty byte array.
        if (picture->PictureBytes() != index.data(DataSetTableModel::StoredValueRole).toByteArray())
            model->setData(index, picture->PictureBytes().isEmpty()
                                      ? QVariant()
                                      : QVariant(picture->PictureBytes()));
    } else if (auto* be = dynamic_cast<ButtonEdit*>(editor)) {
        // Loading the text leaves the line unmodified, so opening and closing the cell writes
        // nothing. Otherwise the formatted text would be written over the stored value without
        // anyone having typed.
        if (be->line->isModified())
            model->setData(index, be->line->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // When the column has OnComboCommit, the handler receives the text and nothing is written
        // to the model here. For a fixed list, no selection (index -1) leaves the stored value as
        // it was.
        if (combo->isEditable() && c && c->OnComboCommit)
            c->OnComboCommit(combo->currentText());
        else if (combo->isEditable())
            model->setData(index, combo->currentText());
        else if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData().toString());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        model->setData(index, memo->toPlainText());
    else if (auto* date = qobject_cast<QDateEdit*>(editor))
        model->setData(index, date->date());
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        model->setData(index, time->time());
    else if (auto* dt = qobject_cast<QDateTimeEdit*>(editor))
        model->setData(index, dt->dateTime());
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The same rule as the button line: only typed text, or a calculator result marked as
        // modified, is written.
        if (line->isModified())
            model->setData(index, line->text());
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A group row is one line of text plus 10 pixels: a font 16 high gives 26. It returns early
    // because the column's cell rules do not apply to it.
    if (index.data(GridGroupModel::GroupRowRole).toBool())
        return {option.rect.width(), option.fontMetrics.height() + 10};
    // Cells grow to a few lines at most; an open master row holds its details below them.
    QSize tamanho = QStyledItemDelegate::sizeHint(option, index);
    // The cap has to come before the open master row's height, which replaces it. With a cap of
    // 60, cells of 40 and a panel of 120, the row must still measure 160.
    if (view_.options().cellAutoHeight)
        tamanho.setHeight(std::min(tamanho.height(), view_.cellsHeightCap()));
    // The open master row: its cells as they were, the details below them.
    if (const int linha = view_.detailRowHeight(index.row()); linha > 0)
        tamanho.setHeight(linha);
    return tamanho;
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // Keeps the editor on the cells' part of an open master row: 160 high with 120 of details
    // leaves 40. Other rows subtract zero.
    opt.rect.setHeight(opt.rect.height() - view_.detailHeight(index.row()));
    QStyledItemDelegate::updateEditorGeometry(editor, opt, index);
}

QString GridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return QStyledItemDelegate::displayText(value, locale);
}

// A data cell as it is drawn: its text, font, colours and validation mark.
QStyleOptionViewItem GridDelegate::cellOption(const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    // The order counts: initStyleOption fills in the model's text, font and colours, and the steps
    // after it override them.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The cells of an open master row keep to its top; the panel lies over the rest.
    opt.rect.setHeight(opt.rect.height() - view_.detailHeight(index.row()));
    // What the rules and the column's validation make of the cell.
    const CellFormat formato = view_.cellFormat(index.row(), c);
    // A colour that no rule has set is invalid and leaves the model's own in place.
    if (formato.background.isValid())
        opt.backgroundBrush = formato.background;
    if (formato.fontColor.isValid())
        opt.palette.setColor(QPalette::Text, formato.fontColor);
    formato.applyTo(opt.font);
    if (const std::optional<QString> erro = view_.validationError(index.row(), c)) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.icon = gridIcon(GridPicture::ValidationError);
        // The mark shrinks with the row: a cell 18 high gives 14 pixels, one 30 high gives the
        // full 16.
        const int lado = std::min(16, opt.rect.height() - 4);
        opt.decorationSize = QSize(lado, lado);
        opt.decorationPosition = QStyleOptionViewItem::Left;
    }
    // paint draws the box or picture itself, so the raw value must not appear as text beneath it.
    if (c && (c->usesEditor(GridEditorKind::CheckBox) || c->usesEditor(GridEditorKind::Image)))
        opt.text.clear();
    else if (c && c->usesEditor(GridEditorKind::ImageComboBox)) {
        // A value missing from the column's list keeps the text the model supplied.
        if (const auto texto = c->listText(index.data(DataSetTableModel::StoredValueRole)))
            opt.text = *texto;
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (c && c->usesEditor(GridEditorKind::RichEdit)) {
        opt.text = textoDoRico(index.data(Qt::DisplayRole).toString());
    } else if (c && !c->DisplayFormat.isEmpty()) {
        opt.text = view_.cellText(index.row(), c);
    }
    return opt;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    if (index.data(GridGroupModel::GroupRowRole).toBool()) {
        paintGroupRow(painter, option, index);
        return;
    }
    GridColumn* c = columnAt(index);
    QStyleOptionViewItem opt = cellOption(option, index);
    // The widget's own style comes first so that a style set on the table alone is respected.
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const bool caixa = c && c->usesEditor(GridEditorKind::CheckBox);
    const bool imagem = c && c->usesEditor(GridEditorKind::Image);
    // Draws the background, selection, text and validation mark; the picture or box has to follow,
    // or it would be covered.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (imagem)
        paintPicture(painter, opt.rect.adjusted(1, 1, -1, -1),
                     index.data(DataSetTableModel::StoredValueRole).toByteArray(),
                     ModoDeAjuste(c->ImageFitMode));
    if (caixa) {
        const QString valor = index.data(Qt::DisplayRole).toString();
        QStyleOptionButton box;
        // Only an exact match with CheckedValue is ticked; any other text, including an empty one,
        // is drawn unticked.
        box.state = QStyle::State_Enabled |
                    (valor == c->CheckedValue ? QStyle::State_On : QStyle::State_Off);
        // Where the column aligns its cells (check boxes to the right).
        const QSize size =
            style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, opt.widget).size();
        const int margem =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const auto lado =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        // An alignment role with no horizontal part centres the box. The margin on both sides
        // keeps an edge-aligned box off the cell's border.
        box.rect =
            QStyle::alignedRect(opt.direction, (lado ? lado : Qt::AlignHCenter) | Qt::AlignVCenter,
                                size, opt.rect.adjusted(margem, 0, -margem, 0));
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
    }
    // Passes the option from cellOption, so in an open master row the lines end at the cells and
    // not below the panel.
    if (view_.isGrouped())
        paintGridLines(painter, opt);
}

// Expects the rectangle of the whole row, not of one cell. The mark starts 2 pixels in at level 0
// and moves right by kLevelIndent for each level.
QRect GridDelegate::expandMarkRect(const QRect& rowRect, int level) const
{
    return {rowRect.left() + level * kLevelIndent + 2, rowRect.top(), 16, rowRect.height()};
}

// A group row spans the table: each of its cells paints its own slice of the whole row.
void GridDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    // The table being painted: the view's own, or a fixed part of a banded view over it,
    // which shows the group's caption from its own left edge.
    const auto* pintada = qobject_cast<const QTableView*>(option.widget);
    const QTableView* table = pintada ? pintada : view_.tableView();
    QRect linha = option.rect;
    // The row starts where the scrolled content starts: scrolled by 50 pixels, its left edge is
    // -50. Every cell therefore works out the same position for the caption.
    linha.setLeft(-table->horizontalHeader()->offset());
    linha.setWidth(std::max(table->horizontalHeader()->length(), table->viewport()->width()));
    const int nivel = index.data(GridGroupModel::GroupLevelRole).toInt();
    const bool aberto = index.data(GridGroupModel::GroupExpandedRole).toBool();
    const bool selecionada = option.state & QStyle::State_Selected;
    painter->save();
    // Each cell draws the full caption but keeps only its own slice; the slices join into one text
    // across the columns.
    painter->setClipRect(option.rect);
    const QPalette& paleta = option.palette;
    // Deeper groups are slightly darker: the factor is 103 at level 0 and 109 at level 2.
    painter->fillRect(option.rect, selecionada
                                       ? paleta.color(QPalette::Highlight)
                                       : paleta.color(QPalette::Window).darker(103 + 3 * nivel));
    // One caption per group row across the view: in the leftmost table showing it (a
    // banded view's left part over its table); the other parts show the row's colour.
    if (!view_.showsGroupCaption(option.widget)) {
        painter->setPen(paleta.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
        return;
    }
    QStyleOption marca;
    marca.rect = expandMarkRect(linha, nivel);
    marca.palette = paleta;
    // State_Children is what makes the style draw an expand mark, and State_Open selects its
    // expanded form.
    marca.state = QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item |
                  (aberto ? QStyle::State_Open : QStyle::State_None);
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawPrimitive(QStyle::PE_IndicatorBranch, &marca, painter, widget);
    QFont fonte = option.font;
    fonte.setBold(true);
    painter->setFont(fonte);
    painter->setPen(paleta.color(selecionada ? QPalette::HighlightedText : QPalette::WindowText));
    // With the row 400 wide, unscrolled, at level 0, the mark ends at 17 and the caption runs from
    // 21 to 394. It is shortened to the row's width, not the cell's.
    const QRect texto(marca.rect.right() + 4, linha.top(), linha.right() - marca.rect.right() - 8,
                      linha.height());
    painter->drawText(
        texto, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(fonte).elidedText(index.data().toString(), Qt::ElideRight, texto.width()));
    painter->setPen(paleta.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// The lines between cells, which the table leaves out while group rows span it.
void GridDelegate::paintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QColor cor =
        QColor::fromRgba(uint(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
    painter->save();
    painter->setPen(cor);
    // Only the right and bottom edges are drawn; the neighbours above and to the left supply the
    // other two, so no line is doubled.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// Whether the cell shows its whole text: wrapped to its lines when the view wraps, else on
// one line, inside the margins the style keeps around an item's text.
bool GridDelegate::textFits(const QStyleOptionViewItem& opt) const
{
    if (opt.text.isEmpty())
        return true;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margem = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                           .adjusted(margem, 0, -margem, 0);
    const int quebra = opt.features.testFlag(QStyleOptionViewItem::WrapText) ? Qt::TextWordWrap : 0;
    // The height is practically unlimited, so the measure gives the space the text needs; half the
    // largest integer leaves room for the arithmetic on the rectangle.
    const QRect texto = QFontMetrics(opt.font).boundingRect(
        QRect(0, 0, area.width(), std::numeric_limits<int>::max() / 2), quebra | Qt::TextExpandTabs,
        opt.text);
    // Both directions count: wrapped text usually overflows in height, while unwrapped text, or a
    // single long word, overflows in width.
    return texto.width() <= area.width() && texto.height() <= area.height();
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(GridGroupModel::GroupRowRole).toBool())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A validation error takes precedence over the hint for cut text, and shows even when cell
    // hints are off.
    if (const std::optional<QString> erro = view_.validationError(index.row(), columnAt(index))) {
        QToolTip::showText(event->globalPos(), *erro, view);
        return true;
    }
    if (view_.options().cellHints) {
        const QStyleOptionViewItem opt = cellOption(option, index);
        if (!textFits(opt)) {
            // The rectangle is in viewport coordinates, hence the viewport as the widget. The hint
            // closes when the mouse leaves that cell.
            QToolTip::showText(event->globalPos(), opt.text, view->viewport(), opt.rect);
            return true;
        }
    }
    // Text that fits falls through to the default handling, which shows the model's own tooltip,
    // if it has one.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    GridColumn* c = columnAt(index);
    if (c && c->usesEditor(GridEditorKind::CheckBox) && (index.flags() & Qt::ItemIsEditable)) {
        // Acts on the release, so one click toggles once; the press is left to the default
        // handling.
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool space = event->type() == QEvent::KeyPress &&
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if ((click || space) && !c->ReadOnly) {
            // Any value other than CheckedValue counts as off. With "S" and "N" as the pair, "S"
            // becomes "N", while "N" or an empty cell becomes "S".
            const bool on = index.data(Qt::DisplayRole).toString() == c->CheckedValue;
            // Immediate post: the value goes to the field at once.
            model->setData(index, on ? c->UncheckedValue : c->CheckedValue);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The view's handler sees every key first and can consume it, before the shortcuts below.
        if (view_.onEditKeyDown && view_.onEditKeyDown(view_, key))
            return true;
        QWidget* editor = qobject_cast<QWidget*>(object);
        // Climbs from the object that got the key to the editor itself, which is the widget whose
        // parent is the table's viewport. From a ButtonEdit's line this takes one step up.
        while (editor && editor->parentWidget() &&
               !qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget()))
            editor = editor->parentWidget();
        if (auto* be = dynamic_cast<ButtonEdit*>(editor);
            be && key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            be->run();
            return true;
        }
        // A memo is left out because Enter has to start a new line there.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && editor &&
            !qobject_cast<QPlainTextEdit*>(editor) && view_.options().goToNextCellOnEnter) {
            // The commit must come first: closing releases the editor, and its content would be
            // lost. EditNextItem then opens the next cell.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace zol
