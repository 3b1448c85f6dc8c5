#pragma once

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <memory>

namespace platform {
class DataSource;
}

namespace zol {

// A tree of the rows of a data source's dataset: each row is a node under the row whose
// key its parent field holds; a row whose parent is empty or not among the keys is at the
// top. A node reads the list field, the separator and the shown field. The current node
// follows the dataset's current row, and choosing a node moves the dataset to its row.
class TdxDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TdxDBTreeView(QWidget* parent = nullptr);
    ~TdxDBTreeView() override;

    platform::DataSource* DataSource() const;
    void setDataSource(platform::DataSource* source);
    QString KeyField;
    QString ParentField;
    QString DisplayField;
    QString ListField;
    QString Separator;

    // The node of a key's row; null when no row has that key.
    QTreeWidgetItem* NoDaChave(const QString& chave) const;

private:
    class Link;
    void reconstroi();
    void acompanhaRegistro();
    void aoEscolher(QTreeWidgetItem* item);

    std::unique_ptr<Link> FLink;
    QHash<QString, QTreeWidgetItem*> FNos;
    bool FOcupado = false;
};

}  // namespace zol
