#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/ui/controls/LookAndFeel.h"

class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace zol {

class TdxLayoutGroup;

// One place of a layout: a caption and the control it arranges. Q_OBJECT lets
// findChildren and qobject_cast tell items from the other widgets of a form (and from an
// item already under destruction).
class TdxLayoutItem : public QWidget {
    Q_OBJECT
public:
    explicit TdxLayoutItem(const QString& caption = QString());
    const QString& Caption() const { return FCaption; }
    void setCaption(const QString& caption);
    QWidget* Control() const { return FControl; }
    void setControl(QWidget* controle);
    TdxLayoutGroup* Parent() const { return FParent; }
    TcxLookAndFeel LookAndFeel;
    virtual bool isGroup() const { return false; }

private:
    friend class TdxLayoutGroup;
    QString FCaption;
    QLabel* FLabel = nullptr;
    QWidget* FControl = nullptr;
    TdxLayoutGroup* FParent = nullptr;
};

// A group of items, one under the other, or as tabs when Tabbed.
class TdxLayoutGroup : public TdxLayoutItem {
    Q_OBJECT
public:
    explicit TdxLayoutGroup(const QString& caption = QString(), bool tabbed = false);
    bool isGroup() const override { return true; }
    bool Tabbed() const { return FTabs != nullptr; }
    TdxLayoutItem* AddItem(const QString& caption, QWidget* controle);
    TdxLayoutGroup* AddGroup(const QString& caption, bool tabbed = false);
    // Moves an item of this layout into this group at the position given.
    void InsertItem(TdxLayoutItem* item, int indice);
    int Count() const { return int(FItens.size()); }
    TdxLayoutItem* Items(int indice) const { return FItens.at(size_t(indice)); }
    int IndexOf(const TdxLayoutItem* item) const;
    // The item shown (the open tab of a tabbed group).
    int ItemIndex() const { return FItemIndex; }
    void setItemIndex(int indice);
    void setSelectedItem(TdxLayoutItem* item) { setItemIndex(IndexOf(item)); }

private:
    void poe(TdxLayoutItem* item, int indice);
    void tira(TdxLayoutItem* item);

    std::vector<TdxLayoutItem*> FItens;
    QVBoxLayout* FCorpo;
    QTabWidget* FTabs = nullptr;
    int FItemIndex = 0;
};

// A layout control: a tree of groups and items from one root group. When its screen has
// been set up it takes the library's layout look and gives the layout items of its form
// theirs.
class TQEPdxLayoutControl : public QWidget, public TcxLookAndFeelContainer {
public:
    explicit TQEPdxLayoutControl(QWidget* parent = nullptr);
    TdxLayoutGroup& Items() { return *FRaiz; }
    // Every control the layout arranges, in item order, groups depth first.
    QList<QWidget*> Controles() const;
    // Finds an item by its exact caption, depth first, and opens every tab on its way.
    bool FindTabByCaption(const QString& pCaption);
    void Loaded();

private:
    TdxLayoutGroup* FRaiz;
};

}  // namespace zol
