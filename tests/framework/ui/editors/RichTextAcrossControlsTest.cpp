// A formatted text written by one rich-text control reads back, unchanged, in every other:
// the field-bound rich edit, the TB rich-text box, the word editor, the grid's "RTF" column
// and the plain text of LimpaFormatacaoRichEdit all go through the one RTF codec.

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <functional>

#include "framework/library/AnsiText.h"
#include "framework/library/RichText.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/editors/TFMZOLWordEditor.h"
#include "framework/ui/editors/ZOLWord.h"
#include "platform/rtf/Rtf.h"
#include "tests/support/Pictures.h"
#include "tests/support/framework/ui/GridFixture.h"
#include "tests/support/rtf/UnrtfReadBack.h"

using namespace zol;

namespace {

QByteArray fotoPng()
{
    return testsupport::pictureBytes("PNG", {24, 16}, QColor(200, 40, 40));
}

// Written by a word processor: bold and coloured text, a bulleted list, a table, a picture.
QByteArray documentoInicial()
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
           "{\\colortbl ;\\red0\\green0\\blue255;}\n"
           "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'"
           "01\\u8226 "
           "?;}{\\levelnumbers;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
           "\n"
           "\\pard\\f0\\fs20 Pedido {\\b urgente} para {\\cf1 Jo\\'e3o}\\par\n"
           "\\pard\\ls1 parafusos\\par\\pard\\ls1 porcas\\par\n"
           "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Item\\cell Qtd\\cell\\row\n"
           "\\pard Foto: {\\pict\\pngblip\\picwgoal360\\pichgoal240 " +
           fotoPng().toHex() + "}}";
}

// What the stored value shows: its text, and that its formatting is all there.
void confereFormatacao(const QByteArray& rtf)
{
    QTextDocument d;
    ASSERT_TRUE(platform::readRtf(d, rtf)) << rtf.constData();
    bool negrito = false, azul = false, lista = false, foto = false;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        lista = lista || (b.textList() && b.text() == "porcas");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            negrito =
                negrito || (it.fragment().text() == "urgente" && f.fontWeight() == QFont::Bold);
            azul = azul || (it.fragment().text().startsWith("João") &&
                            f.foreground().color() == QColor(0, 0, 255));
            foto = foto || (f.isImageFormat() &&
                            d.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()))
                                    .toByteArray() == fotoPng());
        }
    }
    bool tabela = false;
    for (QTextFrame* frame : d.rootFrame()->childFrames())
        tabela = tabela || qobject_cast<QTextTable*>(frame) != nullptr;
    EXPECT_TRUE(negrito);
    EXPECT_TRUE(azul);
    EXPECT_TRUE(lista);
    EXPECT_TRUE(tabela);
    EXPECT_TRUE(foto);
}

void digitaNoFim(QTextEdit& edit, const QString& texto)
{
    edit.setFocus();
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(edit.viewport(), texto);
}

// The word editor as the user meets it: what it shows, then typing and "Gravar e Sair".
void usaEditor(QByteArray& mostrado, const QString& texto)
{
    QTimer::singleShot(0, [&mostrado, texto] {
        TFMZOLWordEditor* editor = FMZOLWordEditor;
        if (!editor)
            return;
        mostrado = platform::writeRtf(*editor->RichEditControl->document());
        digitaNoFim(*editor->RichEditControl, texto);
        editor->btnGravarSair->click();
    });
}

class RichTextAcrossControls : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        ds->edit();
        GravaRTFNoCampo(ds->fieldByName("OBS"), documentoInicial());
        ds->post();
    }

    QByteArray guardado() { return RTFDoCampo(ds->fieldByName("OBS")); }

    QString textoGuardado() { return platform::rtfPlainText(guardado()); }

    gridtest::DictionaryScope dicionario{{[] {
        TSTabela t;
        t.NomeTabela = "TCLIENTE";
        TSatrib obs;
        obs.Campo = "OBS";
        obs.Descricao = "Observações";
        obs.TipoControle = "RTF";
        obs.Tipo = "ftMemo";
        t.Campos.push_back(obs);
        return t;
    }()}};
};

}  // namespace

TEST_F(RichTextAcrossControls, EachControlReadsWhatTheOthersWrote)
{
    show();
    const QString inicial = textoGuardado();
    ASSERT_TRUE(inicial.startsWith("Pedido urgente para João\r\nparafusos\r\nporcas\r\nItem\tQtd"))
        << inicial.toStdString();

    // 1. The field-bound rich edit shows the document and writes it back with the change.
    auto* rico = new TQEPcxDBRichEdit(&form);
    rico->setDataSource(&source);
    rico->setDataField("OBS");
    rico->show();
    EXPECT_EQ(platform::rtfPlainText(*rico->TextEdit().document()), inicial);
    digitaNoFim(rico->TextEdit(), " A");
    rico->PostEditValue();
    ds->post();
    const QByteArray v1 = guardado();
    confereFormatacao(v1);
    EXPECT_EQ(textoGuardado(), inicial + " A");

    // 2. The TB rich-text box shows exactly what the rich edit wrote.
    auto* caixa = new TTBRichEdit(&form);
    caixa->setDataSource(&source);
    caixa->setDataField("OBS");
    caixa->show();
    EXPECT_EQ(platform::writeRtf(*caixa->document()), v1);
    digitaNoFim(*caixa, " B");
    ds->post();
    const QByteArray v2 = guardado();
    confereFormatacao(v2);
    EXPECT_EQ(textoGuardado(), inicial + " A B");
    EXPECT_EQ(platform::writeRtf(*rico->TextEdit().document()), v2) << "the rich edit follows";

    // 3. The word editor.
    ds->edit();
    QByteArray mostrado;
    usaEditor(mostrado, " C");
    TZOLWord word;
    word.SetDataSource(&source);
    word.SetDataField("OBS");
    word.Execute();
    EXPECT_EQ(mostrado, v2);
    ds->post();
    const QByteArray v3 = guardado();
    confereFormatacao(v3);
    EXPECT_EQ(textoGuardado(), inicial + " A B C");

    // 4. The grid's "RTF" column: the cell shows the plain text; Alt+Down opens the word
    // editor on the field, in edit state although the dataset was browsing.
    grid->set_TabelasControleCases("TCLIENTE");
    grid->Loaded();
    ASSERT_TRUE(view->columnByField("OBS")->usesEditor(GridEditorKind::RichEdit));
    view->tableView()->setFocus();
    editaCelula(0, "OBS");
    auto* celula =
        view->tableView()->findChild<QWidget*>("editor_" + view->columnByField("OBS")->Name);
    ASSERT_NE(celula, nullptr);
    auto* linha = celula->findChild<QLineEdit*>();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(), textoDoRico(ds->fieldByName("OBS").asString()));
    EXPECT_TRUE(linha->isReadOnly());
    usaEditor(mostrado, " D");
    QTest::keyClick(linha, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(mostrado, v3);
    ds->post();
    const QByteArray v4 = guardado();
    confereFormatacao(v4);
    EXPECT_EQ(textoGuardado(), inicial + " A B C D");

    // 5. The plain text the library reads, through the rich-text box, is the codec's.
    EXPECT_EQ(LimpaFormatacaoRichEdit(&source, "OBS"), toAnsi(inicial + " A B C D"));

    // 6. What is stored is RTF that another reader agrees with.
    EXPECT_TRUE(v4.startsWith("{\\rtf1"));
    const auto leitura = testsupport::readWithUnrtf(v4);
    ASSERT_TRUE(leitura.ran) << leitura.error.toStdString();
    for (const char* texto : {"Pedido", "urgente", "João", "parafusos", "Item", "Qtd", "A B C D"})
        EXPECT_TRUE(leitura.text.contains(QString::fromUtf8(texto))) << texto;
    ASSERT_EQ(leitura.pictures.size(), 1);
    EXPECT_EQ(leitura.pictures[0], fotoPng());
}

TEST_F(RichTextAcrossControls, RowsThatEarlierVersionsWroteAsHtmlShowTheirTextAndSaveAsRtf)
{
    ds->edit();
    ds->fieldByName("OBS").setAsString("<html><body><p>Linha <b>um</b></p></body></html>");
    ds->post();
    TQEPcxDBRichEdit rico;
    rico.setDataSource(&source);
    rico.setDataField("OBS");
    EXPECT_EQ(rico.TextEdit().toPlainText(), "Linha um");
    digitaNoFim(rico.TextEdit(), "!");
    rico.PostEditValue();
    ds->post();
    EXPECT_TRUE(guardado().startsWith("{\\rtf1"));
    EXPECT_EQ(textoGuardado(), "Linha um!");
}

namespace {

// Hidden text, a table nested in a cell and an EMF picture, as a word processor writes them.
const QByteArray kEmf = QByteArray::fromHex("0100000084000000deadbeef");

QByteArray documentoComOculto()
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 Valor{\\v  "
           "interno} final\\par\n"
           "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 Fora\\par\n"
           "\\pard\\intbl\\itap2 Dentro\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\nestrow}"
           "{\\nonesttables\\par}\n"
           "\\pard\\intbl\\itap1 \\cell Lado\\cell\\row\n"
           "\\pard Desenho: {\\pict\\emfblip\\picw2540\\pich2540\\picwgoal720\\pichgoal720 " +
           kEmf.toHex() + "}\\par}";
}

// What the stored value keeps of it.
void confereConservado(const QByteArray& rtf)
{
    QTextDocument d;
    ASSERT_TRUE(platform::readRtf(d, rtf)) << rtf.constData();
    QStringList ocultos;
    QByteArray emf;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == platform::kRtfHiddenTextObject)
                ocultos << f.property(platform::kRtfHiddenTexts).toStringList();
            if (f.isImageFormat())
                emf = f.property(platform::kRtfPictureBytes).toByteArray();
        }
    EXPECT_EQ(ocultos, QStringList{" interno"}) << rtf.constData();
    EXPECT_EQ(emf, kEmf);
    QTextTable* externa = nullptr;
    for (QTextFrame* frame : d.rootFrame()->childFrames())
        externa = externa ? externa : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(externa, nullptr);
    int internas = 0;
    for (auto it = externa->cellAt(0, 0).begin(); !it.atEnd(); ++it)
        internas += qobject_cast<QTextTable*>(it.currentFrame()) != nullptr;
    EXPECT_EQ(internas, 1) << "the nested table stays in its cell";
}

// The width of the first line of a shown text.
qreal larguraDaPrimeiraLinha(QTextEdit& edit)
{
    edit.document()->adjustSize();
    return edit.document()->begin().layout()->lineAt(0).naturalTextWidth();
}

}  // namespace

TEST_F(RichTextAcrossControls, HiddenTextNestedTablesAndMetafilesSurviveTheEditors)
{
    ds->edit();
    GravaRTFNoCampo(ds->fieldByName("OBS"), documentoComOculto());
    ds->post();
    show();

    auto* rico = new TQEPcxDBRichEdit(&form);
    rico->setDataSource(&source);
    rico->setDataField("OBS");
    rico->show();
    EXPECT_EQ(platform::rtfPlainText(*rico->TextEdit().document()).section("\r\n", 0, 0),
              "Valor final");
    // The hidden text takes no room on the line.
    TRichTextEdit visivel;
    visivel.setFont(rico->TextEdit().font());
    CarregaTextoRico(*visivel.document(),
                     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 Valor "
                     "final\\par}");
    // (Within a pixel: the text on either side of it is laid out on its own.)
    EXPECT_NEAR(larguraDaPrimeiraLinha(rico->TextEdit()), larguraDaPrimeiraLinha(visivel), 1.5);

    // Typing right after the hidden text writes visible text.
    rico->TextEdit().setFocus();  // entering shows the field's value afresh
    QTextCursor c(rico->TextEdit().document());
    c.setPosition(6);  // "Valor" and the hidden object
    rico->TextEdit().setTextCursor(c);
    QTest::keyClicks(rico->TextEdit().viewport(), "X");
    rico->PostEditValue();
    ds->post();
    confereConservado(guardado());
    EXPECT_TRUE(textoGuardado().startsWith("ValorX final")) << textoGuardado().toStdString();

    // The word editor keeps them too.
    ds->edit();
    QByteArray mostrado;
    usaEditor(mostrado, " Y");
    TZOLWord word;
    word.SetDataSource(&source);
    word.SetDataField("OBS");
    word.Execute();
    ds->post();
    confereConservado(guardado());
    EXPECT_TRUE(textoGuardado().endsWith("Desenho:  Y")) << textoGuardado().toStdString();

    TRichTextEdit tela;
    tela.setObjectName("TextoComOculto");
    CarregaTextoRico(*tela.document(), guardado());
    tela.resize(420, 260);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    saveScreenshot(tela, "rtf_oculto_tabela_aninhada_emf");
}
