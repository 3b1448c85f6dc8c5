#include "framework/ui/dataaware/ZOLRecordView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "platform/dataset/Field.h"

namespace zol {

bool TZOLRecordView::Execute()
{
    return CriaDialogo()->exec() == QDialog::Accepted;
}

std::unique_ptr<QDialog> TZOLRecordView::CriaDialogo() const
{
    auto janela = std::make_unique<QDialog>(Parent);
    QDialog& dialogo = *janela;
    dialogo.setObjectName(QStringLiteral("ZOLRecordView"));
    dialogo.setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(&dialogo);
    auto* navegador = new TTBNavigator(&dialogo);
    navegador->setObjectName(QStringLiteral("Navegador"));
    for (TTBNavigator::TNavButtonStyle estilo :
         {TTBNavigator::nbPrior, TTBNavigator::nbNext, TTBNavigator::nbInsert,
          TTBNavigator::nbDelete, TTBNavigator::nbEdit, TTBNavigator::nbPost,
          TTBNavigator::nbCancel, TTBNavigator::nbLocate})
        navegador->adicionaBotao(estilo);
    navegador->setDataSource(DataSource);
    layout->addWidget(navegador);
    // A table of many fields scrolls inside the dialog rather than outgrow the screen.
    auto* rolagem = new QScrollArea(&dialogo);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* painel = new QWidget(rolagem);
    auto* campos = new QFormLayout(painel);
    campos->setContentsMargins(0, 0, 0, 0);
    platform::DataSet* ds = DataSource ? DataSource->dataSet() : nullptr;
    if (ds)
        for (const platform::Field* campo : ds->fields())
            if (campo->visible()) {
                auto* edit = new TTBEdit(painel);
                edit->setObjectName(campo->fieldName());
                edit->setDataSource(DataSource);
                edit->setDataField(campo->fieldName());
                edit->setReadOnly(campo->readOnly() || campo->isCalculated());
                campos->addRow(campo->displayLabel(), edit);
            }
    rolagem->setWidget(painel);
    layout->addWidget(rolagem, 1);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    return janela;
}

}  // namespace zol
