/*
 * Ties a line edit to one field of a data source. The link calls mostraCampo to show the record
 * and gravaCampo to store the text; typing reaches aoEditar, which starts the edit and sets
 * FModificado. Losing the focus stores the text and then resets the colours.
 */
#include "framework/ui/dataaware/TBEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionFrame>

#include "framework/library/DictionaryTypes.h"
#include "framework/library/Globals.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/PictureMask.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {

TTBEdit::TTBEdit(QWidget* parent) : QLineEdit(parent), TBFramedControl(this)
{
    setFrame(true);
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QLineEdit::textEdited, this, &TTBEdit::aoEditar);
}

TTBEdit::~TTBEdit() = default;

void TTBEdit::setPicture(const QString& mascara)
{
    FPicture = mascara;
    // Each mask gets its own validator, a child of the edit; deleting the former one keeps
    // repeated calls from piling them up.
    delete FValidador;
    FValidador = nullptr;
    if (!mascara.isEmpty()) {
        FValidador = new PictureValidator(mascara, this);
        setValidator(FValidador);
    } else {
        setValidator(nullptr);
    }
}

void TTBEdit::initStyleOption(QStyleOptionFrame* option) const
{
    QLineEdit::initStyleOption(option);
    // Only the palette for this paint changes, so the control's own colours are back as soon as it
    // has the focus.
    if (Frame.Enabled && !hasFocus())
        option->palette.setColor(QPalette::Base, toQColor(Frame.NonFocusColor));
}

void TTBEdit::Ajusta(const QString&)
{
    EstiloAjusta(*this);
    const TSatrib* campo = campoDoDicionario(FLink.dataSource(), FLink.fieldName());
    if (!campo)
        return;
    if (campo->SomenteLeitura) {
        setReadOnly(true);
        setFocusPolicy(Qt::ClickFocus);
    }
    if (!campo->Mascara.isEmpty() &&
        campo->Tipo.compare(QLatin1String("FTSTRING"), Qt::CaseInsensitive) == 0)
        setPicture(campo->Mascara);
    _Descricao = campo->Descricao;
}

void TTBEdit::Loaded()
{
    Frame.Enabled = false;
    Frame.FocusBorders = TBFrame::AllBorders;
    Frame.FocusStyle = TBFrame::Box;
    applyFrame();
}

void TTBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (entraOuSai(*this, *event))
        DoEnter();
}

void TTBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (entraOuSai(*this, *event))
        DoExit();
}

void TTBEdit::DoEnter()
{
    if (corDeFocoLigada() && !_FixaCor && !isReadOnly() && !FLink.browsing())
        pintaControle(*this, clCorHint, clCorFonteHint);
}

void TTBEdit::DoExit()
{
    gravaCampo();
    coresAoSairDoEdit();
}

void TTBEdit::coresAoSairDoEdit()
{
    if (corDeFocoLigada() && !_FixaCor && !FLink.browsing())
        pintaControle(*this, isReadOnly() ? clCorFundo : clCorDigitacao);
}

void TTBEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape drops the typing and stops here. With nothing modified, the key goes on to QLineEdit.
    if (event->key() == Qt::Key_Escape && FModificado && FLink.field()) {
        FModificado = false;
        mostraCampo();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTBEdit::mostraCampo()
{
    FModificado = false;
    const platform::Field* campo = FLink.field();
    const QString texto = campo ? campo->text() : QString();
    // An equal text is not set again, since setText would move the cursor. Without a data source
    // the text stays as it is.
    if (FLink.dataSource() && text() != texto)
        setText(texto);
}

void TTBEdit::aoEditar(const QString&)
{
    if (!FLink.dataSource() || FLink.fieldName().isEmpty()) {
        return;
    }
    // Kept before beginEdit, because showing the record again overwrites the text and clears
    // FModificado; that is also why the flag is set last.
    const QString digitado = text();
    const int cursor = cursorPosition();
    if (!FLink.beginEdit()) {
        // A dataset that is not being edited keeps its value: the typing is undone.
        mostraCampo();
        return;
    }
    // Starting the edit showed the record again: what was typed stays.
    if (text() != digitado) {
        setText(digitado);
        setCursorPosition(cursor);
    }
    FModificado = true;
}

void TTBEdit::Digita(const QString& texto)
{
    // setText does not emit textEdited, so aoEditar has to be called here.
    setText(texto);
    aoEditar(texto);
}

void TTBEdit::gravaCampo()
{
    if (!gravaModificacao([this](platform::Field& campo) { campo.setText(text()); }))
        mostraCampo();
}

void EstiloEdit(TTBEdit* edit)
{
    if (edit)
        EstiloPlano(*edit);
}

}  // namespace zol
