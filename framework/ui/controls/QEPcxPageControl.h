#pragma once

#include <QTabWidget>

#include "framework/ui/controls/LookAndFeel.h"

namespace zol {

// One page of a page control. Tag 1 marks a page whose field-bound controls have been built.
class TcxTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TcxTabSheet(QWidget* parent = nullptr) : QWidget(parent) {}
    int Tag = 0;
};

// A page control whose pages build their field-bound controls the first time they are
// shown, which keeps screens with many pages quick to open. The preparation is posted, so
// it runs after the change of page has finished.
class TQEPcxPageControl : public QTabWidget, public TcxLookAndFeelContainer {
    Q_OBJECT
    Q_PROPERTY(int ActivePageIndex READ currentIndex WRITE setActivePageIndex)
    Q_PROPERTY(int PageCount READ PageCount)
public:
    explicit TQEPcxPageControl(QWidget* parent = nullptr);

    Q_INVOKABLE zol::TcxTabSheet* AddPage(const QString& caption);
    int PageCount() const { return count(); }
    TcxTabSheet* Page(int indice) const;
    TcxTabSheet* ActivePage() const;
    // Null leaves the control without an active page until one is set again.
    void setActivePage(TcxTabSheet* pagina);
    void setActivePageIndex(int indice) { setActivePage(Page(indice)); }
    // The first page whose caption is exactly this one becomes the active page.
    bool FindTabByCaption(const QString& pCaption);

    // The library's skin name, also when empty.
    void Loaded();
    // What the posted preparation runs: the active page's field-bound controls are built.
    void PreparaPaginaAtiva();

private:
    void verificaPreparacao(TcxTabSheet* nova);
    bool dentroDePaginaNaoPreparada() const;

    bool FSemPaginaAtiva = false;
    bool FMudandoPagina = false;
};

}  // namespace zol
