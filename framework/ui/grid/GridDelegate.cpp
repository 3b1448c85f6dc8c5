#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>

#include "framework/library/RichText.h"
#include "framework/ui/editors/PictureBox.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {
namespace {

// A line with one button at its right that runs the column's action (search columns).
class ButtonEdit final : public QWidget {
public:
    ButtonEdit(QWidget* parent, QAction* action) : QWidget(parent), action_(action)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        line = new QLineEdit(this);
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("botaoPesquisa"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        setFocusProxy(line);
        QObject::connect(button, &QToolButton::clicked, this, [this] { run(); });
        button->setEnabled(action_ && action_->isEnabled());
        if (action_)
            QObject::connect(action_, &QAction::changed, this,
                             [this] { button->setEnabled(action_ && action_->isEnabled()); });
    }
    void run()
    {
        if (action_ && action_->isEnabled())
            action_->trigger();
    }
    QLineEdit* line;
    QToolButton* button;

private:
    QPointer<QAction> action_;
};

}  // namespace

GridDelegate::GridDelegate(GridTableView& view) : view_(view) {}

GridColumn* GridDelegate::columnAt(const QModelIndex& index) const
{
    const QModelIndex source = view_.rows().mapToSource(index);
    return view_.column(source.isValid() ? source.column() : index.column());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    if (!c)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridEditorKind kind = c->HasEditor ? c->Editor : GridEditorKind::Text;
    QWidget* editor = nullptr;
    switch (kind) {
        case GridEditorKind::CheckBox:
            return nullptr;  // toggled in place
        case GridEditorKind::Image: {
            // Loaded, pasted and cleared from the picture's menu and keys.
            auto* picture = new TPictureBox(parent);
            picture->setFitMode(ModoDeAjuste(c->ImageFitMode));
            picture->setPictureReadOnly(c->ReadOnly);
            picture->setAutoFillBackground(true);
            picture->OnChange = [this, picture] {
                emit const_cast<GridDelegate*>(this)->commitData(picture);
            };
            editor = picture;
            break;
        }
        case GridEditorKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(c->ComboItems);
            combo->completer()->setFilterMode(Qt::MatchContains);
            combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
            editor = combo;
            break;
        }
        case GridEditorKind::ImageComboBox: {
            auto* combo = new QComboBox(parent);
            for (const TSListaLookup& item : c->ListItems)
                combo->addItem(item.Texto, item.Valor);
            combo->setEnabled(!c->ReadOnly);
            editor = combo;
            break;
        }
        case GridEditorKind::ButtonEdit: {
            auto* edit = new ButtonEdit(parent, c->ButtonAction);
            edit->line->setReadOnly(c->ReadOnly);
            editor = edit;
            break;
        }
        case GridEditorKind::RichEdit: {
            // The text is edited in the word editor that the button opens.
            auto* edit = new ButtonEdit(parent, c->ButtonAction);
            edit->line->setReadOnly(true);
            editor = edit;
            break;
        }
        case GridEditorKind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setReadOnly(c->ReadOnly);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
        case GridEditorKind::Text: {
            auto* line = new QLineEdit(parent);
            line->setReadOnly(c->ReadOnly);
            if (kind == GridEditorKind::Calc)
                line->setAlignment(Qt::AlignRight);
            editor = line;
            break;
        }
    }
    editor->setObjectName(QStringLiteral("editor_") + c->Name);
    editor->installEventFilter(const_cast<GridDelegate*>(this));
    if (auto* be = qobject_cast<QWidget*>(editor); be && be->focusProxy())
        be->focusProxy()->installEventFilter(const_cast<GridDelegate*>(this));
    view_.editorOpened(editor);
    if (view_.onInitEdit)
        view_.onInitEdit(view_, *c, editor);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    GridColumn* c = columnAt(index);
    if (auto* picture = qobject_cast<TPictureBox*>(editor))
        picture->setPictureBytes(index.data(DataSetTableModel::StoredValueRole).toByteArray());
    else if (auto* be = dynamic_cast<ButtonEdit*>(editor))
        be->line->setText(c && c->usesEditor(GridEditorKind::RichEdit)
                              ? textoDoRico(index.data(Qt::DisplayRole).toString())
                              : index.data(Qt::DisplayRole).toString());
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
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
        line->setText(index.data(Qt::DisplayRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    if (c && c->ReadOnly)
        return;
    if (auto* picture = qobject_cast<TPictureBox*>(editor)) {
        if (picture->PictureBytes() != index.data(DataSetTableModel::StoredValueRole).toByteArray())
            model->setData(index, picture->PictureBytes().isEmpty()
                                      ? QVariant()
                                      : QVariant(picture->PictureBytes()));
    } else if (auto* be = dynamic_cast<ButtonEdit*>(editor)) {
        if (be->line->isModified())
            model->setData(index, be->line->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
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
        if (line->isModified())
            model->setData(index, line->text());
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}

QString GridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return QStyledItemDelegate::displayText(value, locale);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    GridColumn* c = columnAt(index);
    if (c && c->usesEditor(GridEditorKind::CheckBox)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QString valor = index.data(Qt::DisplayRole).toString();
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled |
                    (valor == c->CheckedValue ? QStyle::State_On : QStyle::State_Off);
        const QSize size =
            style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, opt.widget).size();
        box.rect = QRect(opt.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
        return;
    }
    if (c && c->usesEditor(GridEditorKind::ImageComboBox)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (const auto texto = c->listText(index.data(DataSetTableModel::StoredValueRole)))
            opt.text = *texto;
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    if (c && c->usesEditor(GridEditorKind::Image)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QPixmap picture;
        picture.loadFromData(index.data(DataSetTableModel::StoredValueRole).toByteArray());
        const QRect area = opt.rect.adjusted(1, 1, -1, -1);
        picture = AjustaImagem(picture, area.size(), ModoDeAjuste(c->ImageFitMode));
        if (!picture.isNull()) {
            QRect alvo(QPoint(), picture.size().boundedTo(area.size()));
            alvo.moveCenter(area.center());
            painter->save();
            painter->setClipRect(area);
            painter->drawPixmap(
                alvo.topLeft() - QPoint(std::max(0, picture.width() - area.width()) / 2,
                                        std::max(0, picture.height() - area.height()) / 2),
                picture);
            painter->restore();
        }
        return;
    }
    if (c && c->usesEditor(GridEditorKind::RichEdit)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = textoDoRico(index.data(Qt::DisplayRole).toString());
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    if (c && !c->DisplayFormat.isEmpty()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = view_.cellText(index.row(), c);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    GridColumn* c = columnAt(index);
    if (c && c->usesEditor(GridEditorKind::CheckBox) && (index.flags() & Qt::ItemIsEditable)) {
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool space = event->type() == QEvent::KeyPress &&
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if ((click || space) && !c->ReadOnly) {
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
        if (view_.onEditKeyDown && view_.onEditKeyDown(view_, key))
            return true;
        QWidget* editor = qobject_cast<QWidget*>(object);
        while (editor && editor->parentWidget() &&
               !qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget()))
            editor = editor->parentWidget();
        if (auto* be = dynamic_cast<ButtonEdit*>(editor);
            be && key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            be->run();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && editor &&
            !qobject_cast<QPlainTextEdit*>(editor) && view_.options().goToNextCellOnEnter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace zol
