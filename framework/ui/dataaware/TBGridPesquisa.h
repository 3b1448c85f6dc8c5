#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace platform {
class DataSource;
}

namespace zol {

class GridTableView;
class TQEPcxGrid;
class TTBGrid;

// The grid's search window ("Pesquisa de Grade"): the rows of the grid's data source in
// the framework's data grid, read-only, with its navigator, find panel, grouping and
// export, and an incremental search on the focused column; OK keeps the record chosen in it.
class TFMTBGridPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TFMTBGridPesquisa(QWidget* parent = nullptr);
    ~TFMTBGridPesquisa() override;

    // The table view shows this data source (the grid's); the data grid is set up on it.
    void setDataSource(platform::DataSource* fonte);
    // Columns and their editors from the grid's column list and control types.
    void CarregaDados(TTBGrid& pGrid);
    void AplicaBestFit();
    void Button3Click();  // "Exportar dados...": the data grid's export
    // The first record from the focused one on whose focused column begins with the text
    // (letter case ignored); true when one was found.
    bool PesquisaIncremental(const QString& texto);

    TQEPcxGrid* cxGrid() const { return FGrid; }
    GridTableView* tvGrid() const { return FView; }
    QPushButton* botaoOK = nullptr;
    QPushButton* botaoCancelar = nullptr;
    QPushButton* botaoExportar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TQEPcxGrid* FGrid = nullptr;
    GridTableView* FView = nullptr;
    QLineEdit* FBusca = nullptr;
};

// The window while it is open; null otherwise.
extern TFMTBGridPesquisa* FMTBGridPesquisa;

}  // namespace zol
