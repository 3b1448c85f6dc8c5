#include "framework/ui/editors/ZOLWord.h"

#include <QApplication>
#include <QTextEdit>
#include <memory>

#include "framework/ui/editors/RtfDocument.h"
#include "framework/ui/editors/TFMZOLWordEditor.h"
#include "platform/core/Windows1252.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {

TFMZOLWordEditor* FMZOLWordEditor = nullptr;

namespace {

// Memo fields hold the RTF as 8-bit text, binary fields as its bytes.
QByteArray conteudo(const platform::Field& campo)
{
    const QVariant valor = campo.value();
    if (valor.typeId() == QMetaType::QByteArray)
        return valor.toByteArray();
    return platform::toWindows1252(valor.toString());
}

void grava(platform::Field& campo, const QByteArray& rtf)
{
    if (platform::isBinaryType(campo.dataType()))
        campo.setValue(rtf);
    else
        campo.setValue(platform::fromWindows1252(rtf));
}

}  // namespace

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
    if (!campo.isNull())
        CarregaRTF(*documento, conteudo(campo));  // what is not RTF leaves the editor empty
    const platform::DataSetState estado = dados.state();
    editor->RichEditControl->setReadOnly(estado != platform::DataSetState::Edit &&
                                         estado != platform::DataSetState::Insert);
    documento->setModified(false);

    editor->exec();

    if (editor->XOK && documento->isModified() && !editor->RichEditControl->isReadOnly())
        grava(campo, SalvaRTF(*documento));
}

}  // namespace zol
