#pragma once

#include <functional>

#include "framework/library/Types.h"
#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/editors/RichTextEdit.h"

class QDialog;

namespace zol {

// The data-entry rich-text box, in the flat look: shows and writes the field's RTF (see
// RichText.h). Its larger editor dialog (Execute) edits the same document.
class TTBRichEdit : public TRichTextEdit, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
public:
    explicit TTBRichEdit(QWidget* parent = nullptr);

    static QString tituloDoEditor() { return QStringLiteral("Editor de Texto do Sistema"); }

    // The edit's Ajusta look (EstiloAjusta), then read-only from the dictionary: the field
    // looked up in the given table.
    void Ajusta(const QString& pTabela);
    // With a bound dataset the box is read-only exactly while the dataset browses; then the
    // editor dialog; true when it closed with OK (its text is then the box's).
    bool Execute();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();

    bool FMostrando = false;
};

// The plain text of the rich-text field of the source's current record, as the
// rich-text box shows it, lines ending in CR LF, as an 8-bit text (characters outside
// Windows-1252 become "?"). Empty without a source, an open dataset or a current record;
// a field the dataset lacks raises its error.
AnsiString LimpaFormatacaoRichEdit(platform::DataSource* fonte, const QString& campo);

}  // namespace zol
