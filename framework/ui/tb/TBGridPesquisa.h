#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform {
class DataSource;
}

namespace zol {

class DataSetTableModel;
class TTBGrid;

// The grid's search window ("Pesquisa de Grade"): the rows of the grid's data source in a
// read-only grid with a navigator, an incremental search on the current column and an
// export; OK keeps the record chosen in it.
class TFMTBGridPesquisa : public QDialog {
    Q_OBJECT
public:
    // How a column shows its values, as the grid's control types ask.
    struct Editor {
        QString classe = QStringLiteral("TcxTextEdit");  // or TcxCheckBoxProperties, TcxImageComboBoxProperties
        QString valorMarcado, valorDesmarcado;          // check box
        QList<QPair<QString, QString>> itens;            // image combo: (description, value)
    };

    explicit TFMTBGridPesquisa(QWidget* parent = nullptr);
    ~TFMTBGridPesquisa() override;

    void setDataSource(platform::DataSource* fonte);
    // Columns and editors from the grid's column list and control types.
    void CarregaDados(TTBGrid& pGrid);
    void AplicaBestFit();
    void Button3Click();  // "Exportar dados..."
    // The incremental search: the first record from the current one on whose current column
    // begins with the text (letter case ignored).
    bool PesquisaIncremental(const QString& texto);

    QTableView* grade() const { return FGrade; }
    DataSetTableModel& modelo() const { return *FModelo; }
    const Editor& editorDaColuna(int coluna) const;
    QString textoDaCelula(int linha, int coluna) const;  // as the column's editor shows it
    QLabel* painelInfo() const { return FInfo; }
    QPushButton* botaoOK = nullptr;
    QPushButton* botaoCancelar = nullptr;
    QPushButton* botaoExportar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Delegate;
    void atualizaInfo();

    std::unique_ptr<DataSetTableModel> FModelo;
    QTableView* FGrade = nullptr;
    QLineEdit* FBusca = nullptr;
    QLabel* FInfo = nullptr;
    std::vector<Editor> FEditores;
};

// The window while it is open; null otherwise.
extern TFMTBGridPesquisa* FMTBGridPesquisa;

}  // namespace zol
