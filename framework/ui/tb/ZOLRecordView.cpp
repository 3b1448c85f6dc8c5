/*
 * Builds a modal dialog from the fields the dataset has at the moment of the call, runs it and
 * discards it. The navigator and the edits share one data source, so moving with the navigator
 * changes the record the edits show. OK and Cancel only close the dialog and set the result; this
 * code neither posts nor cancels the record for them.
 */
#include "framework/ui/tb/ZOLRecordView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "framework/ui/tb/TBEdit.h"
#include "framework/ui/tb/TBNavigator.h"
#include "platform/dataset/Field.h"

namespace zol {

bool TZOLRecordView::Execute()
{
    QDialog dialogo(Parent);
    dialogo.setObjectName(QStringLiteral("ZOLRecordView"));
    dialogo.setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(&dialogo);
    auto* navegador = new TTBNavigator(&dialogo);
    for (TTBNavigator::TNavButtonStyle estilo :
         {TTBNavigator::nbPrior, TTBNavigator::nbNext, TTBNavigator::nbInsert,
          TTBNavigator::nbDelete, TTBNavigator::nbEdit, TTBNavigator::nbPost,
          TTBNavigator::nbCancel})
        navegador->adicionaBotao(estilo);
    navegador->setDataSource(DataSource);
    layout->addWidget(navegador);
    auto* campos = new QFormLayout();
    // Without a data source or dataset the dialog still opens, with no field rows.
    platform::DataSet* ds = DataSource ? DataSource->dataSet() : nullptr;
    if (ds)
        for (const platform::Field* campo : ds->fields())
            if (campo->visible()) {
                auto* edit = new TTBEdit(&dialogo);
                edit->setObjectName(campo->fieldName());
                edit->setDataSource(DataSource);
                edit->setDataField(campo->fieldName());
                // A calculated field gets its value from the dataset, so it is shown but can't be
                // typed in.
                edit->setReadOnly(campo->readOnly() || campo->isCalculated());
                campos->addRow(campo->displayLabel(), edit);
            }
    layout->addLayout(campos);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    return dialogo.exec() == QDialog::Accepted;
}

}  // namespace zol
