/*
 * Binds a rich-text editor to a dataset field. The link's show callback loads the value, as plain
 * text or HTML; a change by the user puts the dataset in edit mode and marks the text modified,
 * and losing the focus or the link's update callback writes it back as HTML. Two flags steer this:
 * one silences the change handler while the control loads or restores text itself, the other lets
 * a write happen only after a change. The free functions at the end turn stored values into plain
 * text.
 */
#include "framework/ui/tb/TBRichEdit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/RichText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

bool ehRtf(const QString& texto)
{
    return texto.trimmed().startsWith(QLatin1String("{\\rtf"));
}

}  // namespace

TTBRichEdit::TTBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setFont(QFont(QStringLiteral("Arial"), 8));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QTextEdit::textChanged, this, &TTBRichEdit::aoMudar);
}

void TTBRichEdit::Ajusta(const QString& pTabela)
{
    // The dictionary applies to TTB datasets only; the cast also fails when the link has no
    // dataset. From here on the control can become read-only but is never made editable again.
    if (!dynamic_cast<const TTB*>(FLink.dataSet()))
        return;
    const TSatrib* campo = campoDoDicionario(pTabela, FLink.fieldName());
    if (campo && campo->SomenteLeitura) {
        setReadOnly(true);
        // The control leaves the tab order but still takes a click, so its text can be selected
        // and copied.
        setFocusPolicy(Qt::ClickFocus);
    }
}

bool TTBRichEdit::Execute()
{
    if (FLink.dataSource() && FLink.dataSet())
        setReadOnly(FLink.browsing());
    QDialog dialogo(this);
    dialogo.setWindowTitle(tituloDoEditor());
    auto* layout = new QVBoxLayout(&dialogo);
    auto* editor = new QTextEdit(&dialogo);
    editor->setObjectName(QStringLiteral("Editor"));
    editor->setHtml(toHtml());
    editor->setReadOnly(isReadOnly());
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(editor);
    layout->addWidget(botoes);
    dialogo.resize(640, 480);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // With a data source set, setHtml fires textChanged, so aoMudar treats the accepted text like
    // typing: it starts the edit and marks the text modified. The field itself is written later,
    // by gravaCampo.
    if (!isReadOnly())
        setHtml(editor->toHtml());
    return true;
}

void TTBRichEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason && !isReadOnly())
        coresAoEntrar(*this, FLink);
}

void TTBRichEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // A popup such as the context menu takes the focus only for a while, so the text isn't written
    // and the entry colours stay.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    gravaCampo();
    coresAoSair(*this, FLink, isReadOnly());
}

void TTBRichEdit::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    FModificado = false;
    const platform::Field* campo = FLink.field();
    const QString texto = campo ? campo->asString() : QString();
    // Filling the editor emits textChanged; without the flag, merely showing a record would put
    // the dataset in edit mode.
    FMostrando = true;
    if (ehRtf(texto))
        setPlainText(rtfToPlainText(texto));
    else if (Qt::mightBeRichText(texto))
        setHtml(texto);
    else
        setPlainText(texto);
    FMostrando = false;
}

void TTBRichEdit::aoMudar()
{
    if (FMostrando || !FLink.dataSource())
        return;
    if (!FLink.editing()) {
        // The typed text is kept aside because a mostraCampo call during beginEdit would replace
        // it with the field's old value. If the edit is refused, the field's value is shown again
        // and the typing is dropped.
        const QString escrito = toHtml();
        if (!FLink.beginEdit()) {
            mostraCampo();
            return;
        }
        FMostrando = true;
        setHtml(escrito);
        FMostrando = false;
    }
    FModificado = true;
}

void TTBRichEdit::gravaCampo()
{
    if (!FModificado)
        return;
    // Cleared before the write, so a nested call finds nothing left to write. When the write
    // fails, the field is reloaded in place of the typed text.
    FModificado = false;
    platform::Field* campo = FLink.field();
    if (campo && FLink.editing() && !executaOuAvisa([&] { campo->setAsString(toHtml()); }))
        mostraCampo();
}

QString textoDoRico(const QString& valor)
{
    if (ehRtf(valor))
        return rtfToPlainText(valor);
    if (Qt::mightBeRichText(valor))
        return QTextDocumentFragment::fromHtml(valor).toPlainText();
    return valor;
}

AnsiString LimpaFormatacaoRichEdit(platform::DataSource* fonte, const QString& campo)
{
    const platform::DataSet* ds = fonte ? fonte->dataSet() : nullptr;
    if (!ds || !ds->active())
        return {};
    ds->fieldByName(campo.trimmed());
    TTBRichEdit editor;  // never shown
    editor.setDataSource(fonte);
    editor.setDataField(campo);
    QString texto = editor.toPlainText();
    // The editor separates lines with a line feed alone, so "a\nb" leaves here as "a\r\nb".
    texto.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toAnsi(texto);
}

}  // namespace zol
