#pragma once

#include <QObject>
#include <QString>

namespace platform {
class DataSource;
}

namespace zol {

class TFMZOLWordEditor;

// The word editor bound to a rich-text field: Execute opens TFMZOLWordEditor on the field
// of the data source's dataset and writes the document back (as RTF) when the user
// changed it and left with "Gravar e Sair". The editor is read-only unless the dataset is
// editing or inserting.
class TZOLWord : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TZOLWord(QObject* owner = nullptr) : QObject(owner) {}

    platform::DataSource* DataSource() const { return FDataSource; }
    void SetDataSource(platform::DataSource* source) { FDataSource = source; }
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& field) { FDataField = field; }

    // Nothing happens without a data source, a dataset or a field name; a field name the
    // dataset lacks raises the dataset's error.
    Q_INVOKABLE void Execute();

private:
    platform::DataSource* FDataSource = nullptr;
    QString FDataField;
};

// The editor while TZOLWord runs it, null otherwise.
extern TFMZOLWordEditor* FMZOLWordEditor;

}  // namespace zol
