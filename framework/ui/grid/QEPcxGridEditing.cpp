// Editing in the grid: its keys (post and go on, save, duplicate, export, print), the
// record duplicated, and the cell editors as they open.

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>

#include "framework/library/Messages.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

// The read-only flag of an in-place editor, whatever its kind.
void editorSomenteLeitura(QWidget* editor, bool somenteLeitura)
{
    // The order of the tests matters. A spin box holds a line edit of its own, so it is tested
    // before the search for a child. A combo that is not editable has no text to lock and is
    // disabled instead, while an editable one falls through to its inner line edit. Other kinds of
    // editor are left unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setReadOnly(somenteLeitura);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->setReadOnly(somenteLeitura);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setReadOnly(somenteLeitura);
    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable())
        combo->setEnabled(!somenteLeitura);
    else if (auto* inner = editor->findChild<QLineEdit*>())
        inner->setReadOnly(somenteLeitura);
}

}  // namespace

void TQEPcxGrid::teclaView(GridTableView& v, QKeyEvent* key)
{
    // A key that arrives while another is still being handled, as can happen while a dialog opened
    // from here runs its own event loop, is dropped. The rollback clears the flag on every way
    // out, exceptions included.
    if (XProcessandoOnkeyDown)
        return;
    const QScopedValueRollback<bool> processando(XProcessandoOnkeyDown, true);
    // The handler of the first view is called whichever view the key came from; v tells it which
    // one that was.
    if (!views_.empty() && views_[0]->xKeyDown)
        views_[0]->xKeyDown(v, key);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Both modifiers must be down. Comparing with the whole mask refuses Ctrl alone, while
    // Ctrl+Shift+Alt still passes.
    if ((key->modifiers() & ctrlShift) != ctrlShift)
        return;
    // The hint of the print button promises Ctrl+Shift+P as well.
    try {
        if (key->key() == Qt::Key_E) {
            key->accept();
            ExportGridData();
        } else if (key->key() == Qt::Key_P) {
            key->accept();
            ImprimirGrid();
        }
    } catch (const std::exception& e) {
        // Errors stop here because an exception must not travel through Qt's event delivery.
        MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
    }
}

// True means the key is used up. The view's own EditKeyDown is asked first and can take any key;
// then come Enter in the new-item row, Ctrl+S and Ctrl+D. A failed action also counts as used up.
bool TQEPcxGrid::teclaEdicao(GridTableView& v, QKeyEvent* key)
{
    const int i = indexOfView(&v);
    if (i >= 0 && views_[std::size_t(i)]->EditKeyDown &&
        views_[std::size_t(i)]->EditKeyDown(v, key))
        return true;
    GridColumn* c = v.focusedColumn();
    platform::DataSet* ds = v.dataSet();
    const bool ligada = c && !c->FieldName.isEmpty() && ds;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QPointer<GridTableView> alvo(&v);
    try {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            v.focusedRecordIndex() == -1) {
            // The last column that takes input in the new-item row: the record is posted and
            // the next one starts.
            bool ultima = true;
            bool depois = false;
            // Only columns after the focused one count, and only if they are visible, can be
            // focused and are not read-only. With A, B, a read-only C and a hidden D, Enter on B
            // finds it the last and posts; on A it finds B still to fill, and the key goes on as
            // usual.
            for (GridColumn* outra : v.columnsInDisplayOrder()) {
                if (outra == c) {
                    depois = true;
                    continue;
                }
                if (depois && outra->Visible && !(outra->HasEditor && outra->ReadOnly) &&
                    outra->CanFocus)
                    ultima = false;
            }
            if (!ultima || !ligada)
                return false;
            // The open cell editor must be posted before the dataset, or the text just typed would
            // miss the record.
            v.postEditor();
            if (editando(*ds))
                ds->post();
            // The next insert waits for the event loop, so this key is finished before another is
            // sent. If the view is gone by then, alvo is null and BotaoInsert does nothing. A
            // dataset that is not back in Browse starts no new record.
            if (ds->state() == platform::DataSetState::Browse)
                QTimer::singleShot(0, this, [this, alvo] { BotaoInsert(alvo); });
            return true;
        }
        if (ctrl && key->key() == Qt::Key_S && ligada) {
            v.postEditor();
            if (editando(*ds))
                ds->post();
            QTimer::singleShot(0, this, [this, alvo] { BotaoInsert(alvo); });
            return true;
        }
        if (ctrl && key->key() == Qt::Key_D && ligada && _FuncaoDuplicarRegistro) {
            UpdateGuard<TQEPcxGrid> update(*this);
            Duplicar(&v);
            return true;
        }
    } catch (const platform::SilentAbort&) {
        // Ends the action without a message, unlike the exceptions below, which go to onError.
        return true;
    } catch (const std::exception& e) {
        if (v.onError)
            v.onError(platform::errorMessage(e));
        return true;
    }
    return false;
}

// Starts a new record by sending the table an Insert key, so the insert goes through the table's
// own key handling. sendEvent delivers at once and takes no ownership, which lets the event live
// on the stack.
void TQEPcxGrid::BotaoInsert(GridTableView* v)
{
    if (!v)
        return;
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(v->tableView(), &insert);
}

void TQEPcxGrid::set_CamposIgnoradosAoDuplicar(const QString& campos)
{
    FCamposIgnoradosAoDuplicar = campos.trimmed();
    // One comma anywhere makes the comma the only separator: "A,B;C" gives "A" and "B;C".
    // Semicolons separate only in a text without commas.
    const QChar separador =
        FCamposIgnoradosAoDuplicar.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
    xCamposIgnoradosAoDuplicar.clear();
    // Splitting an empty text would give a list with one empty name, so it is left cleared
    // instead.
    if (!FCamposIgnoradosAoDuplicar.isEmpty())
        xCamposIgnoradosAoDuplicar = FCamposIgnoradosAoDuplicar.split(separador);
}

// ================================================================ cell editors

void TQEPcxGrid::inicioEdicao(GridTableView& v, GridColumn& c, QWidget* editor)
{
    if (editor) {
        QString nomeCampo = c.FieldName;
        // A copy of the column's flag: OnColEnter receives it, and the editor and its button
        // follow it afterwards, without c.ReadOnly being written.
        bool somenteLeitura = c.ReadOnly;
        if (OnColEnter)
            OnColEnter(v, c, editor, nomeCampo, somenteLeitura);
        if (c.usesEditor(GridEditorKind::ComboBox)) {
            QPointer<GridTableView> alvo(&v);
            QPointer<QWidget> combo(editor);
            // Set again at each opening, so the handler is replaced and does not pile up.
            c.OnComboCommit = [this, alvo, col = &c](const QString& texto) {
                if (alvo)
                    validaLookup(alvo, col, texto);
            };
            // The items load once the event loop runs again, after this opening is over. View and
            // combo may both be gone by then, hence the two guarded pointers. The error is caught
            // inside the lambda because no caller is left to catch it.
            QTimer::singleShot(0, this, [this, alvo, combo] {
                try {
                    if (alvo && combo)
                        carregaLookup(alvo, combo);
                } catch (const std::exception& e) {
                    MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
                }
            });
        }
        if (!c.FieldName.isEmpty()) {
            // A rich-text cell is edited only in the word editor its button opens.
            editorSomenteLeitura(editor, somenteLeitura || c.usesEditor(GridEditorKind::RichEdit));
            if (c.ButtonAction) {
                // A button that would change the record is of use only if the record can be
                // edited: the source is already out of Browse, or autoEdit lets it leave. In
                // Browse without autoEdit the button is disabled even for a writable column.
                // Without a data source only the flag decides.
                bool habilitada = !somenteLeitura;
                if (habilitada && v.dataSource())
                    habilitada = v.dataSource()->state() != platform::DataSetState::Browse ||
                                 v.dataSource()->autoEdit();
                c.ButtonAction->setEnabled(habilitada);
            }
        }
    }
    // Runs last, so InitEdit can override what was set above. It is also called when editor is
    // null and must allow for that.
    const int i = indexOfView(&v);
    if (i >= 0 && views_[std::size_t(i)]->InitEdit)
        views_[std::size_t(i)]->InitEdit(v, c, editor);
}

}  // namespace zol
