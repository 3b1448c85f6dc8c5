#include "framework/ui/editors/ZOLWord.h"

#include <QApplication>
#include <QTextEdit>
#include <memory>

#include "framework/library/RichText.h"
#include "framework/ui/editors/TFMZOLWordEditor.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/rtf/Rtf.h"

namespace zol {

TFMZOLWordEditor* FMZOLWordEditor = nullptr;

void TZOLWord::Execute()
{
    if (!FDataSource || FDataField.trimmed().isEmpty() || !FDataSource->dataSet())
        return;
    platform::DataSet& dados = *FDataSource->dataSet();
    platform::Field& campo = dados.fieldByName(FDataField.trimmed());

    auto editor = std::make_unique<TFMZOLWordEditor>(QApplication::activeWindow());
    FMZOLWordEditor = editor.get();
    struct Limpa {
        ~Limpa() { FMZOLWordEditor = nullptr; }
    } limpa;

    QTextDocument* documento = editor->RichEditControl->document();
    if (!campo.isNull() && !platform::readRtf(*documento, RTFDoCampo(campo)))
        documento->clear();  // what is not RTF leaves the editor empty
    const platform::DataSetState estado = dados.state();
    editor->RichEditControl->setReadOnly(estado != platform::DataSetState::Edit &&
                                         estado != platform::DataSetState::Insert);
    documento->setModified(false);

    editor->exec();

    if (editor->XOK && documento->isModified() && !editor->RichEditControl->isReadOnly())
        GravaTextoRico(campo, *documento);
}

}  // namespace zol
