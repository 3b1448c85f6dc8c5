#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include "framework/ui/importexport/ImportRows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class DataSet;
}

namespace zol {

// The import wizard: the user picks a file (delimited text, or an .xls or .xlsx workbook), sees
// its first rows, chooses the field each column goes to and imports into the dataset.
// Settings set before Execute are the wizard's starting choices.
class ImportWizard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString Delimiter MEMBER Delimiter)
    Q_PROPERTY(bool FirstRowHeaders MEMBER FirstRowHeaders)
public:
    explicit ImportWizard(QObject* owner = nullptr) : QObject(owner) {}

    platform::DataSet* DataSet = nullptr;
    QString FileName;
    QString Delimiter = QStringLiteral(";");
    bool FirstRowHeaders = true;

    // Shows the wizard modally; nothing without a dataset.
    Q_INVOKABLE virtual void Execute();
    const ResultadoImportacao& Resultado() const { return m_resultado; }

protected:
    ResultadoImportacao m_resultado;
};

// The wizard's window. Public parts are what tests drive.
class ImportWizardDialog : public QDialog {
    Q_OBJECT
public:
    ImportWizardDialog(ImportWizard& assistente, QWidget* parent = nullptr);

    QLineEdit* edtArquivo = nullptr;
    QPushButton* btnArquivo = nullptr;
    QComboBox* cmbSeparador = nullptr;
    QCheckBox* chkTitulos = nullptr;
    QTableWidget* grdPrevia = nullptr;
    QTableWidget* grdColunas = nullptr;  // column of the file, field of the dataset
    QLabel* lblSituacao = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void carrega();  // reads the chosen file again with the chosen settings
    ResultadoImportacao Resultado;

private:
    void escolheArquivo();
    void importa();
    QChar separador() const;

    ImportWizard& m_assistente;
    QList<QVariantList> m_linhas;
};

}  // namespace zol
