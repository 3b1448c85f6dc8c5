/*
 * Shared machinery of the data-aware controls: the link that ties a control to a field, the
 * guarded write of a changed value, the dictionary lookup and the focus colours. Dataset
 * notifications arrive at TBFieldLink, which calls the control's onShow to reload it or
 * onUpdateData to collect its value; updating_ keeps the two from running into each other.
 * Controls call entraOuSai first in their focus events and write or repaint only when it returns
 * true.
 */
#include "framework/ui/dataaware/TBSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <utility>

#include "framework/data/QEPConnection.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/Style.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QString semDB(QString tabela)
{
    // Only an ending is removed, in either case: " Itens.db " becomes "Itens".
    tabela = tabela.trimmed();
    if (tabela.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
        tabela.chop(3);
    return tabela;
}

}  // namespace

// ---------------------------------------------------------------- TBFieldLink

void TBFieldLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    show();
}

platform::Field* TBFieldLink::field() const
{
    // Null covers a closed dataset, a blank name and a name findField does not find, so callers
    // have one test to make.
    if (!active() || fieldName_.trimmed().isEmpty())
        return nullptr;
    return dataSet()->findField(fieldName_.trimmed());
}

bool TBFieldLink::browsing() const
{
    return estadoDe(dataSource()) == platform::DataSetState::Browse;
}

bool TBFieldLink::beginEdit()
{
    if (editing())
        return true;
    // field() is tested first: when it is not null there is an active dataset, so the source and
    // dataset can be used in the tests after it.
    if (!field() || !dataSource()->autoEdit() || !dataSet()->canModify())
        return false;
    dataSource()->edit();
    // The state is read again because the request to edit may not have taken effect.
    return editing();
}

void TBFieldLink::recordChanged(platform::Field* changed)
{
    if (updating_)
        return;
    // A null field stands for the whole record; otherwise only a change to this link's own field
    // reloads the control.
    if (!changed || changed == field())
        show();
}

void TBFieldLink::editingChanged()
{
    if (onEditingChanged)
        onEditingChanged();
    show();
}

void TBFieldLink::updateData()
{
    if (!onUpdateData || updating_)
        return;
    // Writing the field can notify this same link. With the flag up, recordChanged and show ignore
    // that, so the control is not reloaded halfway, and a nested updateData returns at once. The
    // destructor of Fim lowers the flag even when the write throws.
    updating_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{updating_};
    onUpdateData();
}

void TBFieldLink::show()
{
    if (onShow && !updating_)
        onShow();
}

// ---------------------------------------------------------------- TBFieldControl

bool TBFieldControl::gravaModificacao(const std::function<void(platform::Field&)>& escreve)
{
    // The flag is cleared before the write, so a value that fails is reported once and not tried
    // again at the next call.
    if (!std::exchange(FModificado, false))
        return true;
    platform::Field* campo = FLink.field();
    // False comes only from a write that threw. Without a field or an edit in progress the change
    // is dropped and the result is true.
    return !campo || !FLink.editing() || executaOuAvisa([&] { escreve(*campo); });
}

// ---------------------------------------------------------------- helpers

platform::DataSetState estadoDe(const platform::DataSource* source)
{
    return source ? source->state() : platform::DataSetState::Inactive;
}

const TSatrib* campoDoDicionario(const QString& tabela, const QString& campo)
{
    // PosCampo fills in the table index; starting at -1 makes an untouched index count as not
    // found.
    int indiceTabela = -1;
    const int indiceCampo =
        TQEPConnection::PosCampo(semDB(tabela), campo.trimmed().toUpper(), indiceTabela);
    if (indiceTabela < 0 || indiceCampo < 0)
        return nullptr;
    // Points into the global dictionary, so the caller must not delete it.
    return &XTabelasSistema[static_cast<size_t>(indiceTabela)]
                .Campos[static_cast<size_t>(indiceCampo)];
}

const TSatrib* campoDoDicionario(const platform::DataSource* source, const QString& campo)
{
    const auto* tabela = source ? dynamic_cast<const TTB*>(source->dataSet()) : nullptr;
    if (!tabela || campo.trimmed().isEmpty())
        return nullptr;
    return campoDoDicionario(tabela->TableName(), campo);
}

bool corDeFocoLigada()
{
    // A value in the hook wins over the global MudaCor, even when it is false.
    return corDeFocoHook()->value_or(MudaCor);
}

platform::Hook<std::optional<bool>>& corDeFocoHook()
{
    static platform::Hook<std::optional<bool>> hook;
    return hook;
}

void pintaControle(QWidget& controle, TColor fundo, TColor fonte)
{
    QPalette p = controle.palette();
    const QColor cFundo = toQColor(fundo);
    const QColor cFonte = toQColor(fonte);
    p.setColor(QPalette::Base, cFundo);
    p.setColor(QPalette::Text, cFonte);
    p.setColor(QPalette::ButtonText, cFonte);
    controle.setPalette(p);
}

void pintaControle(QWidget& controle, TColor fundo)
{
    // Takes the application's text colour, which undoes the font colour given on entry.
    pintaControle(controle, fundo, fromQColor(QApplication::palette().color(QPalette::Text)));
}

TColor corDeFundo(const QWidget& controle)
{
    return fromQColor(controle.palette().color(QPalette::Base));
}

TColor corDaFonte(const QWidget& controle)
{
    return fromQColor(controle.palette().color(QPalette::Text));
}

void coresAoEntrar(QWidget& controle, const TBFieldLink& link)
{
    // A control without a source has the state Inactive, not Browse, so it is coloured as well.
    if (corDeFocoLigada() && !link.browsing())
        pintaControle(controle, clCorHint, clCorFonteHint);
}

void coresAoSair(QWidget& controle, const TBFieldLink& link, bool somenteLeitura)
{
    if (corDeFocoLigada() && !link.browsing())
        pintaControle(controle, somenteLeitura ? clCorFundo : clCorDigitacao);
}

bool entraOuSai(QWidget& controle, const QFocusEvent& evento)
{
    // Set on the control itself, so that each watcher reads the same thing.
    static const char* const kSaiuComAJanela = "zolSaiuComAJanela";
    // A popup opening takes the focus twice: away for the popup, then for the widget inside it.
    const QWidget* popup = QApplication::activePopupWidget();
    // A popup that contains the control does not count: focus moving inside it is a real entry or
    // exit.
    if (evento.reason() == Qt::PopupFocusReason || (popup && !popup->isAncestorOf(&controle)))
        return false;
    switch (evento.reason()) {
        case Qt::ActiveWindowFocusReason:
            if (evento.lostFocus()) {
                // Leaving with the window marks the control, so the return with the window is not
                // taken for an entry either. Switching to another program and back thus neither
                // writes the field nor repaints. Without the mark, focus gained as the window
                // activates is a real entry.
                controle.setProperty(kSaiuComAJanela, true);
                return false;
            }
            return !controle.property(kSaiuComAJanela).toBool();
        default:
            if (controle.property(kSaiuComAJanela).isValid())
                controle.setProperty(kSaiuComAJanela, QVariant());
            return true;
    }
}

bool executaOuAvisa(const std::function<void()>& gravacao)
{
    try {
        gravacao();
        return true;
    } catch (const std::exception& e) {
        // The message is shown before returning, so a caller that gets false only has to restore
        // its own state.
        MsgErro(QString::fromUtf8(e.what()), QStringLiteral("Erro"));
        return false;
    }
}

void entradaMaiuscula(QLineEdit& edit)
{
    // textEdited fires for the user's typing and not for setText, so the setText below does not
    // call this again, and text set by code keeps its case.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        // setText moves the cursor to the end. Typing "b" between "A" and "C" leaves it at 2;
        // without restoring it, the next letter would go after "ABC".
        const int cursor = edit.cursorPosition();
        edit.setText(maiusculo);
        edit.setCursorPosition(cursor);
    });
}

}  // namespace zol
