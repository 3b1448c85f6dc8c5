#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace platform {
class DataSource;
}

namespace zol {

class TTBGrid;
class TTBNavigator;
class TTBRichEdit;

// The plug-in registration window: a navigator and an editable grid of the plug-ins
// (code, name, description, last change) over the caller's data source. The description
// is rich text, edited in the full editor of a rich-text box the grid opens for it.
class TFMCadPlugin : public QDialog {
    Q_OBJECT
public:
    explicit TFMCadPlugin(QWidget* parent = nullptr);

    // The navigator's, the grid's and the description editor's source.
    void setDataSource(platform::DataSource* fonte);

    QPushButton* btnFechar = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TTBNavigator* TBNavigator1 = nullptr;
    TTBGrid* TBGrid1 = nullptr;
    TTBRichEdit* TBRichEdit1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the plug-in window modally over the data source, and frees it when it closes.
void CadatraPlugin(platform::DataSource* fonte);

}  // namespace zol
