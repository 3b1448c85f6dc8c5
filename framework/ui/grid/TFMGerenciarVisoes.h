#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QTableView;

namespace platform {
class DataSet;
class DataSource;
}  // namespace platform

namespace zol {

class DataSetTableModel;

// The view manager: the saved views of a grid (rows of SESSAO and CHAVE), where the user
// picks the default and deletes views. The caller shows it modally and, after OK, reads
// memVisoes (visao, padrao 1/0, and chave, the row's whole CHAVE) and the views deleted.
class TFMGerenciarVisoes : public QDialog {
    Q_OBJECT
public:
    // One row per row of the table: visao is CHAVE after its first ";" (all of it without
    // one; keys of views per main table begin with the table's name), padrao 1 when SESSAO
    // contains "PESQPADRAO".
    TFMGerenciarVisoes(QWidget* owner, platform::DataSet& Tabela);
    ~TFMGerenciarVisoes() override;

    platform::DataSet& memVisoes() const { return *memVisoes_; }
    const QStringList& visoesExcluidas() const { return excluidas_; }
    // The same views by their whole keys (a name may hold a ";" of its own).
    const QStringList& chavesExcluidas() const { return chavesExcluidas_; }
    QTableView* grade() const { return grade_; }

    void BitBtn1Click();  // "&Definir como padrão": the current view becomes the only default
    void BitBtn3Click();  // "&Excluir": the current view goes

private:
    std::unique_ptr<platform::DataSet> memVisoes_;
    std::unique_ptr<platform::DataSource> fonte_;
    DataSetTableModel* modelo_;
    QTableView* grade_;
    QStringList excluidas_;
    QStringList chavesExcluidas_;
};

}  // namespace zol
