// The layout check that runs on every screenshot: what it reports and what it lets pass.

#include <gmock/gmock.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "tests/support/widgets/WindowLayout.h"

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::windowLayoutFaults;

namespace {

// Gives each test a fresh top-level window to fill. The tests create their widgets first, then
// call show(), then compare faults() with the exact list expected, so one fault too many fails a
// test just as a missing one does.
class WindowLayoutCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("Janela"));
        window.resize(300, 200);
    }
    // Called after the children are made: they become visible along with the window, whereas one
    // added later would stay hidden and the check would pass over it. Waiting for exposure lets
    // the layouts settle before geometry is read.
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Places a named line edit at fixed coordinates relative to its parent, which is the window
    // when none is given. The parent owns it, so the tests never delete it.
    QLineEdit* edit(const char* name, const QRect& where, QWidget* parent = nullptr)
    {
        auto* e = new QLineEdit(parent ? parent : &window);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(where);
        return e;
    }
    // Turned into std::string so that HasSubstr can match the faults and gmock prints them legibly
    // on failure.
    std::vector<std::string> faults() const
    {
        std::vector<std::string> list;
        for (const QString& f : windowLayoutFaults(window))
            list.push_back(f.toStdString());
        return list;
    }

    QWidget window;
};

TEST_F(WindowLayoutCheck, AWindowLaidOutByItsLayoutsHasNoFault)
{
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Nome do cliente")));
    layout->addWidget(new QLineEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("&OK")));
    buttons->addWidget(new QPushButton(QStringLiteral("&Cancelar")));
    layout->addLayout(buttons);
    // Hidden controls may lie anywhere: nobody sees them.
    edit("EdOculto", {250, 150, 200, 25})->hide();
    // Showing the window leaves explicitly hidden children hidden. Were EdOculto shown, it would
    // reach x = 450 in a window 300 wide and be reported.
    show();
    EXPECT_THAT(faults(), IsEmpty());
}

TEST_F(WindowLayoutCheck, NamesTheWindowAndTheTwoSiblingsThatOverlap)
{
    auto* panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("painel"));
    panel->setGeometry(0, 0, 300, 100);
    edit("EdNome", {5, 40, 150, 25}, panel);
    // Covers y 19 to 43 while EdNome starts at y 40, so the two share four rows of pixels between
    // x 5 and 119. EdCidade starts at x 160, past EdNome's last column, 154.
    edit("EdLimite", {0, 19, 120, 25}, panel);
    edit("EdCidade", {160, 40, 100, 25}, panel);  // touches neither
    // A panel laid over the whole of its parent (a wait panel) overlaps everything on purpose.
    auto* aguarde = new QWidget(panel);
    aguarde->setObjectName(QStringLiteral("aguarde"));
    aguarde->setGeometry(panel->rect());
    show();
    EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("QWidget \"Janela\""),
                                            HasSubstr("\"EdNome\""), HasSubstr("\"EdLimite\""),
                                            HasSubstr("overlap in QWidget \"painel\""))));
}

TEST_F(WindowLayoutCheck, NamesAChildReachingBeyondItsParent)
{
    auto* panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("painel"));
    panel->setGeometry(0, 0, 200, 100);
    edit("EdDireita", {150, 10, 100, 25}, panel);  // 50 pixels past the right edge
    // Ends at y 115 in a panel 100 high. The faults come in the order the children were created,
    // so EdDireita is expected first.
    edit("EdAbaixo", {10, 90, 100, 25}, panel);    // past the bottom edge
    show();
    EXPECT_THAT(faults(), ElementsAre(AllOf(HasSubstr("\"EdDireita\" (150,10 100x25) reaches "
                                                      "beyond its parent QWidget \"painel\"")),
                                      AllOf(HasSubstr("\"EdAbaixo\""), HasSubstr("beyond"))));
}

TEST_F(WindowLayoutCheck, TheContentsOfAScrollAreaMayBeLargerThanItsViewport)
{
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 200, 150);
    auto* contents = new QWidget;
    contents->resize(600, 400);
    // Ends at 550 by 325, inside the 600x400 contents. The exemption covers just the viewport's
    // direct child, so an edit reaching beyond the contents would still be reported.
    edit("EdLonge", {450, 300, 100, 25}, contents);
    // Moves the contents under the viewport, which then owns them; they keep their 600x400 since
    // the area is not set to resize its widget.
    area->setWidget(contents);
    show();
    EXPECT_THAT(faults(), IsEmpty());
}

TEST_F(WindowLayoutCheck, NamesTextControlsSqueezedBelowTheirText)
{
    auto* button = new QPushButton(QStringLiteral("Pesquisa Avançada de Produtos"), &window);
    button->setObjectName(QStringLiteral("btnPesqAvancada"));
    button->setGeometry(10, 10, 60, 25);
    auto* label = new QLabel(QStringLiteral("Selecione a pesquisa desejada:"), &window);
    // Without word wrap a label counts as cutting its text, so it is measured like the button. It
    // has no object name, hence the fault goes straight from the class to the text.
    label->setGeometry(10, 50, 60, 20);
    auto* wide = new QPushButton(QStringLiteral("OK"), &window);
    wide->setGeometry(10, 100, 120, 30);
    show();
    EXPECT_THAT(faults(),
                ElementsAre(HasSubstr("QPushButton \"btnPesqAvancada\" 'Pesquisa Avançada de "
                                      "Produtos' is 60x25, too small to show whole"),
                            HasSubstr("QLabel 'Selecione a pesquisa desejada:' is 60x20")));
}

TEST_F(WindowLayoutCheck, NamesGridColumnsTooNarrowForTheirCaptionUnlessATipShowsIt)
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("CODIGO_INTERNO"), QStringLiteral("COD_SUBGRUPO1"), QStringLiteral("UF")});
    // Of three columns equally narrow, this one passes because its tip contains the caption, and
    // UF passes because its caption fits in 40 pixels; just the first is left to report.
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("COD_SUBGRUPO1"), Qt::ToolTipRole);
    auto* table = new QTableView(&window);
    table->setObjectName(QStringLiteral("TBGridPesq"));
    table->setModel(&model);
    table->setGeometry(0, 0, 300, 200);
    // Widths are set after the model, since the header has no columns to size before it.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 40);
    table->setColumnWidth(2, 40);
    show();
    EXPECT_THAT(faults(), ElementsAre(HasSubstr("QTableView \"TBGridPesq\" column 'CODIGO_INTERNO' "
                                                "is 40 wide, its caption needs")));
}

TEST_F(WindowLayoutCheck, NamesAToolBarTooShortForItsCommands)
{
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QToolBar(QStringLiteral("Página inicial"));
    bar->setObjectName(QStringLiteral("Ribbon"));
    for (const char* texto : {"Negrito", "Itálico", "Sublinhado", "Tachado", "Subscrito",
                              "Sobrescrito", "Marcador", "Numeração", "Recuo", "Cor da fonte"})
        bar->addAction(QString::fromUtf8(texto));
    layout->addWidget(bar);
    layout->addStretch();
    show();
    EXPECT_THAT(faults(), ElementsAre(HasSubstr("QToolBar \"Ribbon\" hides commands behind its "
                                                "extension button")));
    // The bar's size hint is the width that holds its commands in one row; the extra 40 leaves
    // room for the layout's margins around it.
    window.resize(bar->sizeHint().width() + 40, 200);
    // Runs the event loop so that the bar lays itself out again and hides its extension button
    // before the second check.
    QTest::qWait(20);
    EXPECT_THAT(faults(), IsEmpty()) << "wide enough for every command";
}

}  // namespace
