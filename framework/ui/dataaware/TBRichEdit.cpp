/*
 * Keeps a rich-text box and a dataset field in step. The link's onShow loads the field through
 * mostraCampo; a change in the text reaches aoMudar, which puts the dataset in edit mode and sets
 * FModificado; gravaCampo writes the text back when the focus leaves or the link asks for it.
 * FMostrando is raised while code replaces the text, so that aoMudar does not take it for typing.
 */
#include "framework/ui/dataaware/TBRichEdit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QVBoxLayout>

#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/RichText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/rtf/Rtf.h"

namespace zol {
namespace {

// One document into another, pictures included.
void copia(const QTextDocument& de, QTextDocument& para)
{
    platform::readRtf(para, platform::writeRtf(de));
}

}  // namespace

TTBRichEdit::TTBRichEdit(QWidget* parent) : TRichTextEdit(parent), TBFramedControl(this)
{
    EstiloPlano(*this);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QTextEdit::textChanged, this, &TTBRichEdit::aoMudar);
}

void TTBRichEdit::Ajusta(const QString& pTabela)
{
    EstiloAjusta(*this);
    // The dictionary is consulted only for a TTB dataset; with another kind the box keeps its
    // read-only state.
    if (!dynamic_cast<const TTB*>(FLink.dataSet()))
        return;
    const TSatrib* campo = campoDoDicionario(pTabela, FLink.fieldName());
    if (campo && campo->SomenteLeitura) {
        setReadOnly(true);
        // A read-only box is skipped by the Tab key but can still be clicked, for instance to
        // select text.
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
    auto* editor = new TRichTextEdit(&dialogo);
    editor->setObjectName(QStringLiteral("Editor"));
    // The dialog works on a copy, so Cancel leaves the box untouched. After OK the copy back
    // changes the box's document, and aoMudar handles that like typing.
    copia(*document(), *editor->document());
    editor->setReadOnly(isReadOnly());
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(editor);
    layout->addWidget(botoes);
    dialogo.resize(640, 480);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    if (!isReadOnly())
        copia(*editor->document(), *document());
    return true;
}

void TTBRichEdit::focusInEvent(QFocusEvent* event)
{
    TRichTextEdit::focusInEvent(event);
    if (entraOuSai(*this, *event) && !isReadOnly())
        coresAoEntrar(*this, FLink);
}

void TTBRichEdit::focusOutEvent(QFocusEvent* event)
{
    TRichTextEdit::focusOutEvent(event);
    // When the focus only goes to a popup or another window, nothing is written and the entry
    // colours stay.
    if (!entraOuSai(*this, *event))
        return;
    gravaCampo();
    coresAoSair(*this, FLink, isReadOnly());
}

void TTBRichEdit::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    // Text fresh from the field is not a modification, so leaving the box without typing writes
    // nothing.
    FModificado = false;
    const platform::Field* campo = FLink.field();
    FMostrando = true;
    CarregaTextoRico(*document(), campo ? RTFDoCampo(*campo) : QByteArray());
    FMostrando = false;
}

void TTBRichEdit::aoMudar()
{
    if (FMostrando || !FLink.dataSource())
        return;
    if (!FLink.editing()) {
        // Entering edit mode can call mostraCampo through the link and replace the typed text with
        // the field's. The text is therefore saved first and put back afterwards; if editing is
        // refused, the field's content returns.
        const QByteArray escrito = platform::writeRtf(*document());
        if (!FLink.beginEdit()) {
            mostraCampo();
            return;
        }
        FMostrando = true;
        platform::readRtf(*document(), escrito);
        FMostrando = false;
    }
    // Set last, because a mostraCampo run by beginEdit clears it.
    FModificado = true;
}

void TTBRichEdit::gravaCampo()
{
    // False means the write failed and the user was told; the box then goes back to the field's
    // content.
    if (!gravaModificacao([this](platform::Field& campo) { GravaTextoRico(campo, *document()); }))
        mostraCampo();
}

AnsiString LimpaFormatacaoRichEdit(platform::DataSource* fonte, const QString& campo)
{
    const platform::DataSet* ds = fonte ? fonte->dataSet() : nullptr;
    if (!ds || !ds->active())
        return {};
    // Called only for the error it raises on an unknown field; the link below uses findField and
    // would just show nothing.
    ds->fieldByName(campo.trimmed());
    TTBRichEdit editor;  // never shown
    editor.setDataSource(fonte);
    editor.setDataField(campo);
    return toAnsi(platform::rtfPlainText(*editor.document()));
}

}  // namespace zol
