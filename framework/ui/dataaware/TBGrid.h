#pragma once

#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

#include "framework/library/Types.h"

namespace platform {
class DataSet;
class DataSource;
}  // namespace platform

namespace zol {

class DataSetTableModel;
class TTBRichEdit;

enum TAparencia { TAClassico, TAAzul };

// The framework's record grid: white with preset colours, alternating rows in the style's
// window colour, read-only columns for looked-up and read-only dictionary fields, cell
// hints, an export to SYLK, web, text or XML files (Ctrl+Shift+E) and a search window
// (Ctrl+F) over the same rows.
class TTBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QStringList Selected READ Selected WRITE setSelected)
    Q_PROPERTY(QStringList ControlType MEMBER ControlType)
    Q_PROPERTY(bool _AutoEdit MEMBER _AutoEdit)
    Q_PROPERTY(bool PermiteExportar MEMBER PermiteExportar)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(int TotalLinhas READ TotalLinhas)

public:
    enum Option {
        dgEditing = 0x1,
        dgAlwaysShowEditor = 0x2,
        dgTitles = 0x4,
        dgIndicator = 0x8,
        dgRowSelect = 0x10,
        dgAlwaysShowSelection = 0x20,
        dgShowCellHint = 0x40,
        dgConfirmDelete = 0x80,
    };
    Q_DECLARE_FLAGS(Options, Option)
    enum KeyOption { dgEnterToTab = 0x1, dgAllowInsert = 0x2, dgAllowDelete = 0x4 };
    Q_DECLARE_FLAGS(KeyOptions, KeyOption)
    enum TPaddingStyle { pcsStandard, pcsPlain };

    static QString textoCtrlF()
    {
        return QStringLiteral("CTRL+F para pesquisa de grade (Pesquisa/Filtros/etc)");
    }

    explicit TTBGrid(QWidget* parent = nullptr);
    ~TTBGrid() override;
    using QTableView::edit;

    platform::DataSource* DataSource() const;
    void setDataSource(platform::DataSource* source);
    platform::DataSet* DataSet() const;
    DataSetTableModel& modelo() const { return *FModelo; }

    // The columns: "FIELD<TAB>width<TAB>title" each ("~" in a title breaks the line); empty
    // shows every visible field.
    const QStringList& Selected() const { return FSelected; }
    void setSelected(const QStringList& colunas);
    // Column editors: "FIELD;type;parameters..." each ("CheckBox;checked;unchecked",
    // "CustomEdit;component name", "RichEdit;component name"). A rich-text column shows
    // the plain text and is edited in the full editor of the named TTBRichEdit of the
    // grid's window, bound to the same field; applied with the columns.
    QStringList ControlType;
    TTBRichEdit* editorRicoDaColuna(int coluna) const;  // null for any other column

    TAparencia _Aparencia() const { return F_Aparencia; }
    void set_Aparencia(TAparencia aparencia);
    bool _AutoEdit = false;  // the data source's automatic editing, applied on entry
    TColor Color() const { return FColor; }
    TColor TitleColor() const { return FTitleColor; }
    TColor FooterColor() const { return FFooterColor; }
    TColor AlternatingRowColor() const { return FCorAlternada; }
    void setAlternatingRowColor(TColor cor);
    Options options() const { return FOptions; }
    void setOptions(Options opcoes);
    KeyOptions keyOptions() const { return FKeyOptions; }
    void setKeyOptions(KeyOptions opcoes) { FKeyOptions = opcoes; }
    TPaddingStyle PaddingStyle() const { return FPadding; }
    QString Hint() const { return FHint; }
    void setHint(const QString& dica);
    bool PermiteExportar = true;  // Ctrl+Shift+E
    std::function<void(TTBGrid&)> OnDblClick;

    void Loaded();
    Q_INVOKABLE void ExportGridData();
    Q_INVOKABLE void FocoCelula(const QString& pColuna, int pLinha);
    Q_INVOKABLE int TotalLinhas() const;
    Q_INVOKABLE void PesquisaGrid();
    Q_INVOKABLE void SetColumnAttributes();
    Q_INVOKABLE void SetReadOnly();
    // The column showing a field, by name without regard to case; -1 when none.
    int colunaDoCampo(const QString& campo) const;
    // The value that ticks a column's check box (ControlType "FIELD;CheckBox;ticked;..."); none
    // when the column shows no check box.
    std::optional<QString> ValorMarcado(int coluna) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void aplicaCores();
    void aoMudarRegistro(int linha);
    void aoRecarregar();
    void aplicaColunas();
    // Down on the last row appends a record (allow-insert, editing, a data source that edits).
    bool podeAcrescentar() const;
    // Cells are edited only as the data source allows: automatically, or once the screen edits.
    void atualizaEdicao();
    void editaTextoRico(int linha, TTBRichEdit& editor);
    // Ctrl+Delete: the current record goes (after the user agrees, with dgConfirmDelete);
    // a record being inserted is only cancelled.
    void excluiRegistro();

    std::unique_ptr<DataSetTableModel> FModelo;
    QStringList FSelected;
    TAparencia F_Aparencia = TAAzul;
    TColor FColor = 0xFFFFFF;
    TColor FTitleColor = clBtnFace;
    TColor FFooterColor = clBtnFace;
    TColor FCorAlternada = 13619151;
    Options FOptions = Options(dgEditing) | dgTitles | dgIndicator;
    KeyOptions FKeyOptions;
    TPaddingStyle FPadding = pcsStandard;
    QString FHint;
    bool FAplicandoColunas = false;
    bool FMovendo = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTBGrid::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTBGrid::KeyOptions)

}  // namespace zol
