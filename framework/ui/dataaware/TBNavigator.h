#pragma once

#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "framework/ui/dataaware/TBSupport.h"
#include "platform/dataset/DataSet.h"

class QHBoxLayout;

namespace zol {

// The record navigator: a row of buttons that move, insert, edit, post or cancel the
// dataset of its data source. Screens add their own buttons (nbCustom) beside them.
class TTBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int PageSize MEMBER PageSize)
    Q_PROPERTY(bool ConfirmDelete MEMBER ConfirmDelete)

public:
    enum TNavButtonStyle {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh,
        nbPriorPage,
        nbNextPage,
        nbSaveBookmark,
        nbRestoreBookmark,
        nbCustom,
        nbLocate  // not among the standard buttons: screens that want it add it
    };

    class Button : public QToolButton {
    public:
        Button(TNavButtonStyle estilo, QWidget* parent);
        TNavButtonStyle Style;
        int Tag = 0;
        std::function<void(Button&)> OnClick;  // in place of the standard action
    };

    explicit TTBNavigator(QWidget* parent = nullptr);
    ~TTBNavigator() override;

    platform::DataSource* DataSource() const { return FLink.dataSource(); }
    void setDataSource(platform::DataSource* source);

    // The standard buttons, in their order.
    void criaBotoesPadrao();
    Button* adicionaBotao(TNavButtonStyle estilo, const QString& texto = QString());
    const std::vector<Button*>& Buttons() const { return FBotoes; }
    Button* botao(TNavButtonStyle estilo) const;  // the first of that style

    // Custom buttons whose Tag is not -1 become insert buttons, and every insert button a
    // custom one that appends a record while the dataset browses.
    void Loaded();
    Q_INVOKABLE void EsconderBotoesDesnecessarios();

    int PageSize = 10;           // records a page button moves
    bool ConfirmDelete = false;  // the delete button asks the user first

    // The locate button's search: asks for a text and moves to the next record (after the
    // current one, wrapping round) where a visible field shows it, without regard to case.
    // False, with a message, when no record shows it; false when the user gave up.
    Q_INVOKABLE bool Localiza();
    // What a click on the first button of that style does, as the user clicking it.
    Q_INVOKABLE void BtnClick(int estilo);

private:
    void clique(Button& botao);
    void acaoPadrao(TNavButtonStyle estilo);
    void atualizaBotoes();

    TBFieldLink FLink;
    QHBoxLayout* FLayout = nullptr;
    std::vector<Button*> FBotoes;
    platform::Bookmark FMarca;
};

}  // namespace zol
