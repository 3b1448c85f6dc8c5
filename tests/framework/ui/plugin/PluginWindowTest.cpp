// The plug-in registration window over a real table: its layout, inserting through the
// navigator and the grid (the description in the rich-text editor), confirmed deletes,
// locating, and the library routine that shows it.

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "framework/data/DS.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/plugin/TFMCadPlugin.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::TBTest;

namespace {

// Sample description with a font table, a bold run, an escaped accent and a paragraph break. Its
// plain text is what the layout test expects in the grid: "\'f3" comes out as "ó" and "\par" as a
// space, giving "Gera relatórios em PDF".
const char* const kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gera \\b relat\\'f3rios\\b0\\par em PDF}";

// The user in the modal window that shows next.
void naJanelaModal(std::function<void(QWidget&)> acao)
{
    // The zero timer fires in the next event loop to run, which is the modal window's own, so this
    // has to be called before the step that opens the window. When no modal window is active at
    // that moment the action is skipped silently. What the action captures by reference must still
    // exist when it runs.
    QTimer::singleShot(0, [acao] {
        if (QWidget* w = QApplication::activeModalWidget())
            acao(*w);
    });
}

class PluginWindow : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        // The RTF goes inside an SQL literal, so its own quote is doubled first: "relat\'f3rios"
        // is sent as "relat\''f3rios". Without that the literal would end in the middle of the
        // text. The second row has a NULL description.
        insere("TPLUGIN", "COD_EMPRESA, CODIGO, NOME, DESCRICAO",
               {QStringLiteral("1|1|'Relatorios'|'%1'").arg(QString(kRtf).replace("'", "''")),
                "1|2|'Etiquetas'|NULL"});
        // The counter starts at 2, the highest code inserted above, so the insert test can expect
        // 3 for the next record.
        insere("TGENERAT", "COD_EMPRESA, TABELA, VALOR", {"1|'TPLUGIN'|2"});
        plugins = tabela("TPLUGIN");
        plugins->setIndexFieldNames("COD_EMPRESA;CODIGO");
        // The company is half of the table's index and nothing in the tests types it, so each new
        // record gets it here.
        plugins->onNewRecord = [](platform::DataSet& d) {
            d.fieldByName("COD_EMPRESA").setAsInteger(1);
        };
        plugins->open();
        ds.setDataSet(plugins.get());
        janela.setDataSource(&ds);
    }
    void TearDown() override
    {
        // The links are undone from the window inwards before the table is freed, because the
        // window and the data source are members that outlive this method and would otherwise
        // still point at it.
        janela.setDataSource(nullptr);
        ds.setDataSet(nullptr);
        plugins.reset();
        TBTest::TearDown();
    }
    // Finds a navigator button by its exact hint, accents included. An unknown hint gives null,
    // and the tests click the result without checking it.
    TTBNavigator::Button* botao(const QString& dica) const
    {
        for (auto* b : janela.TBNavigator1->Buttons())
            if (b->toolTip() == dica)
                return b;
        return nullptr;
    }
    // The column is looked up by field name, so the callers don't depend on the order of the
    // grid's columns.
    QModelIndex celula(int linha, const char* campo) const
    {
        return janela.TBGrid1->modelo().index(linha, janela.TBGrid1->colunaDoCampo(campo));
    }
    // What a cell of the grid shows.
    QString mostrado(int linha, const char* campo) const
    {
        // The raw value of a cell can be markup, so the text is taken from the column's delegate,
        // which decides what is painted. Qt returns null for a column with no delegate of its own;
        // the raw value is then used.
        const QModelIndex i = celula(linha, campo);
        auto* delegado =
            qobject_cast<QStyledItemDelegate*>(janela.TBGrid1->itemDelegateForColumn(i.column()));
        return delegado ? delegado->displayText(i.data(), QLocale()) : i.data().toString();
    }
    // Counts with a query of its own instead of asking the open dataset, so a delete must have
    // reached the table to be seen.
    int linhasNoBanco() const { return scalar("SELECT COUNT(*) FROM TPLUGIN").toInt(); }

    std::unique_ptr<TTB> plugins;
    TDS ds;
    TFMCadPlugin janela;
};

TEST_F(PluginWindow, LayoutAndColumns)
{
    EXPECT_EQ(janela.windowTitle(), "FmCadastroPlugin");
    EXPECT_EQ(janela.size(), QSize(923, 335));
    EXPECT_TRUE(janela.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 15329769 is 0xE9E9E9, a grey with three equal bytes, so the test says nothing about the
    // order of red and blue.
    EXPECT_EQ(janela.palette().color(QPalette::Window), toQColor(15329769));
    EXPECT_EQ(janela.btnFechar->text(), "Fechar");

    QStringList dicas;
    for (auto* b : janela.TBNavigator1->Buttons())
        dicas << b->toolTip();
    EXPECT_EQ(dicas, QStringList({"Anterior", "Próximo", "Incluir", "Excluir", "Alterar", "Gravar",
                                  "Cancelar", "Localizar registro"}));
    EXPECT_TRUE(janela.TBNavigator1->ConfirmDelete);

    TTBGrid& grade = *janela.TBGrid1;
    QStringList titulos;
    for (int c = 0; c < grade.modelo().columnCount(); ++c)
        titulos << grade.modelo().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos,
              QStringList({"Código (automatico)", "Nome", "Descrição", "Ultima modificação"}));
    EXPECT_GT(grade.columnWidth(1), grade.columnWidth(2)) << "51 characters against 36";
    EXPECT_TRUE(grade.options().testFlag(TTBGrid::dgEditing));
    EXPECT_TRUE(grade.options().testFlag(TTBGrid::dgConfirmDelete));
    EXPECT_EQ(grade.keyOptions(), TTBGrid::KeyOptions(TTBGrid::dgEnterToTab) |
                                      TTBGrid::dgAllowInsert | TTBGrid::dgAllowDelete);
    EXPECT_EQ(grade.editorRicoDaColuna(2), janela.TBRichEdit1);
    EXPECT_EQ(grade.editorRicoDaColuna(1), nullptr);
    EXPECT_EQ(TTBRichEdit::tituloDoEditor(), "Editor de Texto do Sistema");

    EXPECT_EQ(mostrado(0, "DESCRICAO"), "Gera relatórios em PDF")
        << "the description shows without its markup";
    EXPECT_EQ(mostrado(0, "NOME"), "Relatorios");

    janela.show();
    const QPoint centroDaTela = janela.screen()->availableGeometry().center();
    // The distance adds the horizontal and vertical offsets, so one pixel off in each direction
    // still passes; the window's odd width and height cannot be halved exactly.
    EXPECT_LE((janela.frameGeometry().center() - centroDaTela).manhattanLength(), 2)
        << "centred on the screen";
    tbtest::salvaImagem(janela, "plugin_cadastro");
}

TEST_F(PluginWindow, InsertsThroughTheNavigatorAndTheGrid)
{
    janela.show();
    TTBGrid& grade = *janela.TBGrid1;
    botao("Incluir")->click();
    ASSERT_EQ(plugins->state(), platform::DataSetState::Insert);
    // The row is read after the insert began, since the new record may not be on the row that was
    // current before.
    const int linha = grade.modelo().currentRow();

    // The name typed into its cell; Enter takes the focus to the next cell.
    grade.setFocus();
    grade.setCurrentIndex(celula(linha, "NOME"));
    // The key goes to the grid, which opens the editor and passes the letter on as its first
    // character. That is why only "xportador" is typed afterwards to get "Exportador".
    QTest::keyClick(&grade, 'E');
    // The pointer becomes null when Qt deletes the editor, which can happen some time after Enter.
    // The wait below relies on this; a plain pointer could not tell.
    QPointer<QLineEdit> editor = grade.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
    QTest::keyClicks(editor, "xportador");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 2000));
    // The first Enter only closed the editor. This one is sent to the grid, where dgEnterToTab
    // turns it into a move to the next cell.
    QTest::keyClick(&grade, Qt::Key_Return);
    EXPECT_EQ(grade.currentIndex().column(), grade.colunaDoCampo("DESCRICAO"));

    // The description goes through the full rich-text editor.
    naJanelaModal([](QWidget& dialogo) {
        EXPECT_EQ(dialogo.windowTitle(), "Editor de Texto do Sistema");
        dialogo.findChild<QTextEdit*>("Editor")->setHtml("Exporta <b>dados</b>");
        dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // F2 on the description cell opens the modal editor, and the call returns only after it
    // closes. The action queued above presses OK; without it the test would wait here.
    QTest::keyClick(&grade, Qt::Key_F2);
    botao("Gravar")->click();

    ASSERT_EQ(plugins->state(), platform::DataSetState::Browse);
    EXPECT_EQ(plugins->fieldByName("CODIGO").asInteger(), 3) << "the code is numbered";
    EXPECT_EQ(scalar("SELECT NOME FROM TPLUGIN WHERE CODIGO = 3").toString(), "Exportador");
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "DESCRICAO"), QByteArray("Exporta dados"));
    // Record numbers start at 1 and grid rows at 0, hence the subtraction.
    EXPECT_EQ(mostrado(plugins->recNo() - 1, "DESCRICAO"), "Exporta dados");
}

TEST_F(PluginWindow, DeletesOnlyWhatTheUserConfirms)
{
    struct Caso {
        const char* via;
        int resposta;  // 1 "Sim", 2 "Não"
        int restam;
    };
    // The cases share one table and depend on their order: two refusals keep both rows, then each
    // "Sim" removes one, going from 2 to 1 to 0.
    const Caso casos[] = {{"navigator", 2, 2}, {"grid", 2, 2}, {"navigator", 1, 1}, {"grid", 1, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 answered %2").arg(c.via).arg(c.resposta).toStdString());
        const int antes = mensagens().size();
        // The answer is set before the click, because the question is asked and answered during
        // it.
        presenter.answer(c.resposta);
        if (QString(c.via) == "navigator") {
            botao("Excluir")->click();
        } else {
            janela.TBGrid1->setFocus();
            QTest::keyClick(janela.TBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        }
        // Exactly one more message: the navigator and the grid each have their own confirm option,
        // and a delete must not ask twice.
        ASSERT_EQ(mensagens().size(), antes + 1);
        EXPECT_EQ(mensagens().last(), "Excluir registro?");
        EXPECT_EQ(linhasNoBanco(), c.restam);
    }
}

TEST_F(PluginWindow, LocateMovesToTheNextRecordShowingTheText)
{
    presenter.answerInput(QString("etiq"));
    botao("Localizar registro")->click();
    // Part of the name in another case is enough: "etiq" finds "Etiquetas", the last record. The
    // search for "RELAT" then has to start again from the top.
    EXPECT_EQ(plugins->fieldByName("NOME").asString(), "Etiquetas");
    presenter.answerInput(QString("RELAT"));
    botao("Localizar registro")->click();
    EXPECT_EQ(plugins->fieldByName("NOME").asString(), "Relatorios") << "the search wraps round";

    // A text found nowhere leaves the current record where it was and reports the text as typed.
    presenter.answerInput(QString("inexistente"));
    botao("Localizar registro")->click();
    EXPECT_EQ(plugins->fieldByName("NOME").asString(), "Relatorios");
    EXPECT_EQ(mensagens().last(), "\"inexistente\" não encontrado.");
}

TEST_F(PluginWindow, CadatraPluginShowsTheWindowModallyOverTheSource)
{
    // Set by the queued action to prove that it ran. If no window had opened, the checks inside it
    // would be skipped without a failure.
    bool viu = false;
    naJanelaModal([&](QWidget& w) {
        auto* cadastro = qobject_cast<TFMCadPlugin*>(&w);
        ASSERT_NE(cadastro, nullptr);
        viu = true;
        EXPECT_TRUE(cadastro->isModal());
        EXPECT_EQ(cadastro->TBGrid1->DataSource(), &ds);
        EXPECT_EQ(cadastro->TBNavigator1->DataSource(), &ds);
        EXPECT_EQ(cadastro->TBGrid1->TotalLinhas(), 2);
        cadastro->btnFechar->click();
    });
    // Returns only when the window is closed, which the action above does through its button.
    CadatraPlugin(&ds);
    EXPECT_TRUE(viu);

    viu = false;
    naJanelaModal([&](QWidget& w) {
        auto* cadastro = qobject_cast<TFMCadPlugin*>(&w);
        ASSERT_NE(cadastro, nullptr);
        viu = true;
        EXPECT_EQ(cadastro->TBGrid1->TotalLinhas(), 0);
        cadastro->btnFechar->click();
    });
    CadatraPlugin(nullptr);
    EXPECT_TRUE(viu) << "without a source the window shows empty";
    // The fixture's own window is of the same class and still alive, so it is left out of the
    // search.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TFMCadPlugin*>(w) && w != &janela)
            << "the window is freed when it closes";
}

}  // namespace
