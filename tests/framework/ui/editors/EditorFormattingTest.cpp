#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>

#include "framework/ui/editors/TFMEditorHTML.h"
#include "framework/ui/editors/TextFindDialog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingStandardDialogs.h"

using namespace zol;

namespace {

// One line per paragraph and per run of text: what a reader of the mail would see.
QStringList descreve(const QTextDocument* documento)
{
    QStringList linhas;
    for (QTextBlock bloco = documento->begin(); bloco.isValid(); bloco = bloco.next()) {
        const QTextBlockFormat p = bloco.blockFormat();
        const QTextList* lista = bloco.textList();
        linhas << QStringLiteral("P align=%1 margin=%2 list=%3 ruler=%4")
                      .arg(int(p.alignment() & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)))
                      .arg(p.leftMargin())
                      .arg(lista ? int(lista->format().style()) : 0)
                      .arg(p.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            linhas << QStringLiteral("  '%1' w=%2 i=%3 u=%4 fg=%5 bg=%6 pt=%7 img=%8")
                          .arg(f.text())
                          .arg(c.fontWeight())
                          .arg(c.fontItalic())
                          .arg(c.fontUnderline())
                          .arg(c.foreground().style() == Qt::NoBrush
                                   ? QString()
                                   : c.foreground().color().name())
                          .arg(c.background().style() == Qt::NoBrush
                                   ? QString()
                                   : c.background().color().name())
                          .arg(c.font().resolve(documento->defaultFont()).pointSizeF())
                          .arg(c.isImageFormat() ? c.toImageFormat().name() : QString());
        }
    }
    return linhas;
}

void seleciona(QTextEdit* editor, const QString& texto)
{
    QTextCursor cursor = editor->document()->find(texto);
    ASSERT_FALSE(cursor.isNull()) << texto.toStdString();
    editor->setTextCursor(cursor);
}

void caretEm(QTextEdit* editor, const QString& texto)
{
    QTextCursor cursor = editor->document()->find(texto);
    ASSERT_FALSE(cursor.isNull()) << texto.toStdString();
    cursor.setPosition(cursor.selectionStart() + 1);
    editor->setTextCursor(cursor);
}

QTextCharFormat formatoDe(QTextEdit* editor, const QString& texto)
{
    QTextCursor cursor = editor->document()->find(texto);
    cursor.setPosition(cursor.selectionEnd());
    return cursor.charFormat();  // the character before the position: the word's last one
}

QTextBlock blocoDe(QTextEdit* editor, const QString& texto)
{
    return editor->document()->find(texto).block();
}

class Editor : public ::testing::Test {
protected:
    TFMEditorHTML editor;
    testsupport::RecordingPresenter presenter;
    testsupport::RecordingStandardDialogs escolhas;
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(Editor, HtmlRoundTripKeepsTextFormattingAndParagraphs)
{
    const QString original = QStringLiteral(
        "<html><head><title>Título</title></head><body>"
        "<p>Olá, ação — coração ü € 日本</p>"
        "<p align=\"center\"><b>negrito</b> <i>itálico</i> <u>sublinhado</u> "
        "<span style=\"color:#c00000; background-color:#ffff00; font-size:14pt\">cor</span></p>"
        "<p align=\"right\">direita</p><p align=\"justify\">justificado</p>"
        "<ol><li>um</li><li>dois</li></ol><ul><li>marca</li></ul><hr />"
        "<p style=\"margin-left:40px\">recuado</p></body></html>");
    editor.CarregarHTML(original, pasta.path());
    EXPECT_EQ(editor.TextoPlano().section(u'\n', 0, 0), "Olá, ação — coração ü € 日本");
    EXPECT_FALSE(editor.rchEditor->document()->isModified());

    const QString html = editor.HTML(QStringLiteral("Assunto <b>& mais"));
    EXPECT_TRUE(html.contains("<title>Assunto &lt;b&gt;&amp; mais</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\" />"));
    EXPECT_TRUE(html.contains("<hr />"));

    TFMEditorHTML outro;
    outro.CarregarHTML(html, pasta.path());
    EXPECT_EQ(descreve(outro.rchEditor->document()), descreve(editor.rchEditor->document()));
    EXPECT_EQ(outro.rchEditor->document()->metaInformation(QTextDocument::DocumentTitle),
              "Assunto <b>& mais");
    EXPECT_EQ(outro.TextoPlano(), editor.TextoPlano());
    // Without a title of the caller's the loaded one stays, escaped as well.
    EXPECT_TRUE(outro.HTML().contains("<title>Assunto &lt;b&gt;&amp; mais</title>"));

    const QStringList linhas = descreve(editor.rchEditor->document());
    EXPECT_TRUE(linhas.contains("  'negrito' w=700 i=0 u=0 fg= bg= pt=10 img="))
        << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas.contains("  'cor' w=400 i=0 u=0 fg=#c00000 bg=#ffff00 pt=14 img="));
}

TEST_F(Editor, StyleButtonsSwitchTheirStyleOnTheSelectionOnly)
{
    const struct {
        QAction* TFMEditorHTML::*botao;
        std::function<bool(const QTextCharFormat&)> temEstilo;
    } casos[] = {
        {&TFMEditorHTML::btnNegrito,
         [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
        {&TFMEditorHTML::btnItalico, [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {&TFMEditorHTML::btnSublinhado, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
    };
    for (const auto& c : casos) {
        QAction* botao = editor.*c.botao;
        SCOPED_TRACE(botao->objectName().toStdString());
        editor.CarregarHTML("<p>um dois tres</p>");
        seleciona(editor.rchEditor, "dois");
        EXPECT_FALSE(botao->isChecked());
        botao->trigger();
        EXPECT_TRUE(c.temEstilo(formatoDe(editor.rchEditor, "dois")));
        EXPECT_FALSE(c.temEstilo(formatoDe(editor.rchEditor, "um")));
        EXPECT_FALSE(c.temEstilo(formatoDe(editor.rchEditor, "tres")));
        caretEm(editor.rchEditor, "tres");
        EXPECT_FALSE(botao->isChecked());
        caretEm(editor.rchEditor, "dois");
        EXPECT_TRUE(botao->isChecked());  // the button follows the caret
        seleciona(editor.rchEditor, "dois");
        botao->trigger();
        EXPECT_FALSE(c.temEstilo(formatoDe(editor.rchEditor, "dois")));
    }
}

TEST_F(Editor, FontAndSizeListsApplyTheirChoiceAndFollowTheCaret)
{
    editor.CarregarHTML("<p>um <span style=\"font-family:'NoSuchFont'\">dois</span> tres</p>");
    const int serifa = editor.cmbFont->findText("DejaVu Serif");
    ASSERT_GE(serifa, 0);
    QStringList listadas;
    for (int i = 0; i < editor.cmbFont->count(); ++i)
        listadas << editor.cmbFont->itemText(i);
    QStringList ordenadas = listadas;
    ordenadas.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listadas, ordenadas);

    seleciona(editor.rchEditor, "um");
    editor.cmbFont->setCurrentIndex(serifa);
    emit editor.cmbFont->activated(serifa);
    EXPECT_EQ(formatoDe(editor.rchEditor, "um").fontFamilies().toStringList(),
              QStringList{"DejaVu Serif"});

    const struct {
        QString digitado;
        qreal tamanho;
    } tamanhos[] = {{"14", 14}, {"abc", 10}, {"0", 10}, {"-3", 10}, {"9000", 10}, {"36", 36}};
    for (const auto& t : tamanhos) {
        SCOPED_TRACE(t.digitado.toStdString());
        seleciona(editor.rchEditor, "tres");
        editor.cmbFontSize->lineEdit()->setText(t.digitado);
        QTest::keyClick(editor.cmbFontSize->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(formatoDe(editor.rchEditor, "tres").fontPointSize(), t.tamanho);
        EXPECT_EQ(formatoDe(editor.rchEditor, "um").fontPointSize(), 0);
    }
    // A size picked from the list.
    seleciona(editor.rchEditor, "um");
    const int dezoito = editor.cmbFontSize->findText("18");
    editor.cmbFontSize->setCurrentIndex(dezoito);
    emit editor.cmbFontSize->activated(dezoito);
    EXPECT_EQ(formatoDe(editor.rchEditor, "um").fontPointSize(), 18);

    caretEm(editor.rchEditor, "tres");
    EXPECT_EQ(editor.cmbFontSize->currentText(), "36");
    caretEm(editor.rchEditor, "um");
    EXPECT_EQ(editor.cmbFont->currentText(), "DejaVu Serif");
    EXPECT_EQ(editor.cmbFontSize->currentText(), "18");
    caretEm(editor.rchEditor, "dois");
    EXPECT_EQ(editor.cmbFont->currentIndex(), -1);  // a font the machine does not have

    // Following the caret changes nothing in the text.
    editor.rchEditor->document()->setModified(false);
    for (const char* palavra : {"um", "dois", "tres"})
        caretEm(editor.rchEditor, palavra);
    EXPECT_FALSE(editor.rchEditor->document()->isModified());
}

TEST_F(Editor, ColourButtonsStartFromTheCurrentColourAndApplyTheChosenOne)
{
    editor.CarregarHTML("<p>um dois</p>");
    seleciona(editor.rchEditor, "dois");
    escolhas.chooseColor(QColor("#1060c0"));
    editor.btnCorTexto->trigger();
    escolhas.chooseColor(QColor("#ffe000"));
    editor.btnCorFundo->trigger();
    ASSERT_EQ(escolhas.initialColors.size(), 2);
    EXPECT_EQ(escolhas.initialColors[0], editor.rchEditor->palette().color(QPalette::Text));
    EXPECT_EQ(escolhas.initialColors[1], QColor(Qt::white));  // no background yet: white
    EXPECT_EQ(formatoDe(editor.rchEditor, "dois").foreground().color(), QColor("#1060c0"));
    EXPECT_EQ(formatoDe(editor.rchEditor, "dois").background().color(), QColor("#ffe000"));
    EXPECT_EQ(formatoDe(editor.rchEditor, "um").background().style(), Qt::NoBrush);

    // The next choice starts from the colours the text has; cancelling changes nothing.
    editor.btnCorTexto->trigger();
    editor.btnCorFundo->trigger();
    EXPECT_EQ(escolhas.initialColors[2], QColor("#1060c0"));
    EXPECT_EQ(escolhas.initialColors[3], QColor("#ffe000"));
    EXPECT_EQ(formatoDe(editor.rchEditor, "dois").foreground().color(), QColor("#1060c0"));
}

TEST_F(Editor, AlignmentButtonsAlignTheParagraphAndFollowTheCaret)
{
    editor.CarregarHTML("<p>primeiro</p><p align=\"right\">segundo</p>");
    const struct {
        QAction* TFMEditorHTML::*botao;
        Qt::Alignment alinhamento;
    } casos[] = {
        {&TFMEditorHTML::btnCentro, Qt::AlignHCenter},
        {&TFMEditorHTML::btnJustificado, Qt::AlignJustify},
        {&TFMEditorHTML::btnDireita, Qt::AlignRight},
        {&TFMEditorHTML::btnEsquerda, Qt::AlignLeft},
    };
    for (const auto& c : casos) {
        caretEm(editor.rchEditor, "primeiro");
        (editor.*c.botao)->trigger();
        EXPECT_EQ(
            blocoDe(editor.rchEditor, "primeiro").blockFormat().alignment() & ~Qt::AlignAbsolute,
            c.alinhamento);
        EXPECT_TRUE((editor.*c.botao)->isChecked());
    }
    caretEm(editor.rchEditor, "segundo");
    EXPECT_TRUE(editor.btnDireita->isChecked());
    EXPECT_FALSE(editor.btnEsquerda->isChecked());
}

TEST_F(Editor, IndentationMovesByTwentyBetweenZeroAndTwoHundred)
{
    editor.CarregarHTML("<p>um</p><p>dois</p><p>tres</p>");
    QTextCursor cursor = editor.rchEditor->document()->find("um");
    cursor.setPosition(editor.rchEditor->document()->find("dois").selectionEnd(),
                       QTextCursor::KeepAnchor);
    editor.rchEditor->setTextCursor(cursor);
    editor.btnAumentarRecuo->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "um").blockFormat().leftMargin(), 20);
    for (int i = 0; i < 10; ++i)
        editor.btnAumentarRecuo->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "um").blockFormat().leftMargin(), 200);
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").blockFormat().leftMargin(), 200);
    EXPECT_EQ(blocoDe(editor.rchEditor, "tres").blockFormat().leftMargin(), 0);
    editor.btnDiminuirRecuo->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").blockFormat().leftMargin(), 180);
    for (int i = 0; i < 12; ++i)
        editor.btnDiminuirRecuo->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "um").blockFormat().leftMargin(), 0);

    // A deeper paragraph of a loaded text is not pulled back by "increase".
    editor.CarregarHTML("<p style=\"margin-left:300px\">longe</p>");
    caretEm(editor.rchEditor, "longe");
    editor.btnAumentarRecuo->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "longe").blockFormat().leftMargin(), 300);
}

TEST_F(Editor, ListButtonsMakeNumberedAndBulletedListsAndContinueANeighbour)
{
    editor.CarregarHTML("<p>um</p><p>dois</p>");
    caretEm(editor.rchEditor, "um");
    editor.btnNumeracao->trigger();
    QTextList* lista = blocoDe(editor.rchEditor, "um").textList();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->format().style(), QTextListFormat::ListDecimal);
    EXPECT_FALSE(editor.btnMarcadores->isChecked());

    // The next paragraph joins the list above and goes on counting.
    caretEm(editor.rchEditor, "dois");
    EXPECT_FALSE(editor.btnNumeracao->isChecked());
    editor.btnNumeracao->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").textList(),
              blocoDe(editor.rchEditor, "um").textList());
    EXPECT_EQ(lista->itemText(blocoDe(editor.rchEditor, "dois")), "2.");

    // Bullets replace the numbers; the button up takes the list away.
    editor.btnMarcadores->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").textList()->format().style(),
              QTextListFormat::ListDisc);
    EXPECT_FALSE(editor.btnNumeracao->isChecked());
    EXPECT_TRUE(editor.btnMarcadores->isChecked());
    editor.btnMarcadores->trigger();
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").textList(), nullptr);
    EXPECT_EQ(blocoDe(editor.rchEditor, "dois").blockFormat().indent(), 0);
    EXPECT_EQ(blocoDe(editor.rchEditor, "um").textList()->format().style(),
              QTextListFormat::ListDecimal);

    // A bulleted neighbour is not continued by numbering.
    editor.CarregarHTML("<ul><li>a</li></ul><p>b</p>");
    caretEm(editor.rchEditor, "b");
    editor.btnNumeracao->trigger();
    EXPECT_NE(blocoDe(editor.rchEditor, "b").textList(), blocoDe(editor.rchEditor, "a").textList());
    EXPECT_EQ(blocoDe(editor.rchEditor, "b").textList()->itemText(blocoDe(editor.rchEditor, "b")),
              "1.");
}

TEST_F(Editor, HorizontalLineSplitsTheParagraphAtTheCaret)
{
    for (QAction* acao : {editor.btnLinhaHorizontal, editor.mnLinhaHorizontal}) {
        editor.CarregarHTML("<p>abcdef</p>");
        QTextCursor cursor(editor.rchEditor->document());
        cursor.setPosition(3);
        editor.rchEditor->setTextCursor(cursor);
        acao->trigger();
        const QStringList linhas = descreve(editor.rchEditor->document());
        ASSERT_EQ(linhas.size(), 5) << linhas.join('\n').toStdString();
        EXPECT_TRUE(linhas[0].endsWith("ruler=0"));
        EXPECT_EQ(linhas[1].left(7), "  'abc'");
        EXPECT_TRUE(linhas[2].endsWith("ruler=1"));
        EXPECT_TRUE(linhas[3].endsWith("ruler=0"));
        EXPECT_EQ(linhas[4].left(7), "  'def'");
        EXPECT_EQ(editor.rchEditor->textCursor().block().text(), "def");
        EXPECT_TRUE(editor.HTML().contains("<hr />"));
        editor.mnDesfazer->trigger();  // one step takes it all back
        EXPECT_EQ(editor.TextoPlano(), "abcdef");
    }
}

TEST_F(Editor, PictureIsInsertedFromTheChosenFileAndTravelsInTheHtml)
{
    const QString figura = pasta.filePath("figura.png");
    QImage imagem(12, 8, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(figura));
    const QString falsa = pasta.filePath("falsa.png");
    QFile texto(falsa);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("não sou uma imagem");
    texto.close();

    for (QAction* acao : {editor.actInserirImagem, editor.mnImagem}) {
        editor.CarregarHTML("<p>antes depois</p>");
        caretEm(editor.rchEditor, "depois");
        escolhas.chooseFile(figura);
        acao->trigger();
        const QString nome = QUrl::fromLocalFile(figura).toString();
        EXPECT_TRUE(descreve(editor.rchEditor->document()).join('\n').contains("img=" + nome));
        EXPECT_TRUE(editor.HTML().contains("<img src=\"" + nome + "\""));
        const QImage carregada = editor.rchEditor->document()
                                     ->resource(QTextDocument::ImageResource, QUrl(nome))
                                     .value<QImage>();
        EXPECT_EQ(carregada.size(), QSize(12, 8));
        EXPECT_EQ(editor.TextoPlano(),
                  "antes depois");  // the picture leaves no mark in the plain text
    }
    EXPECT_TRUE(escolhas.fileFilters.last().contains("*.bmp"));

    editor.CarregarHTML("<p>nada</p>");
    escolhas.chooseFile(falsa);
    editor.actInserirImagem->trigger();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "Não foi possível abrir a imagem \"" + falsa + "\".");
    EXPECT_FALSE(editor.HTML().contains("<img"));

    editor.actInserirImagem->trigger();  // cancelled
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_FALSE(editor.HTML().contains("<img"));
}

TEST_F(Editor, RelativePicturesOfALoadedTextAreFoundInTheBaseFolder)
{
    QImage imagem(5, 7, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(pasta.filePath("logo.png")));
    editor.CarregarHTML("<p><img src=\"logo.png\" /></p>", pasta.path());
    const QImage carregada = editor.rchEditor->document()
                                 ->resource(QTextDocument::ImageResource, QUrl("logo.png"))
                                 .value<QImage>();
    EXPECT_EQ(carregada.size(), QSize(5, 7));
}

TEST_F(Editor, MailBackgroundPictureAndColourTravelAsTheBodyBackground)
{
    const QString fundo = pasta.filePath("fundo.bmp");
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::cyan);
    ASSERT_TRUE(imagem.save(fundo));

    editor.CarregarHTML("<p>texto</p>");
    escolhas.chooseColor(QColor("#fff0d0"));
    editor.mnFundoCor->trigger();
    EXPECT_EQ(escolhas.initialColors.last(), QColor(Qt::white));
    EXPECT_TRUE(editor.HTML().contains("bgcolor=\"#fff0d0\""));
    EXPECT_EQ(editor.rchEditor->palette().color(QPalette::Base), QColor("#fff0d0"));

    escolhas.chooseFile(fundo);
    editor.mnFundoEscolher->trigger();
    const QString html = editor.HTML();
    EXPECT_TRUE(html.contains("background=\"" + QUrl::fromLocalFile(fundo).toString() + "\""))
        << html.toStdString();
    EXPECT_EQ(editor.rchEditor->document()->rootFrame()->frameFormat().background().style(),
              Qt::TexturePattern);

    // Reloaded, the picture is still there and "Limpar" takes it away, leaving the colour.
    TFMEditorHTML outro;
    outro.CarregarHTML(html);
    EXPECT_EQ(outro.rchEditor->document()->rootFrame()->frameFormat().background().style(),
              Qt::TexturePattern);
    outro.mnFundoLimpar->trigger();
    EXPECT_FALSE(outro.HTML().contains("background="));

    editor.mnFundoLimpar->trigger();
    EXPECT_FALSE(editor.HTML().contains("background="));
    EXPECT_TRUE(editor.HTML().contains("bgcolor=\"#fff0d0\""));

    // A loaded body colour becomes the editor's colour.
    outro.CarregarHTML("<body bgcolor=\"#203040\"><p>escuro</p></body>");
    EXPECT_EQ(outro.rchEditor->palette().color(QPalette::Base), QColor("#203040"));
}

TEST_F(Editor, EditMenuAndToolbarWorkOnTheText)
{
    editor.CarregarHTML("<p>um dois</p>");
    seleciona(editor.rchEditor, "dois");
    editor.btnRecortar->trigger();
    EXPECT_EQ(editor.TextoPlano(), "um ");
    EXPECT_EQ(QApplication::clipboard()->text(), "dois");
    editor.btnColar->trigger();
    editor.mnColar->trigger();
    EXPECT_EQ(editor.TextoPlano(), "um doisdois");
    editor.mnDesfazer->trigger();
    EXPECT_EQ(editor.TextoPlano(), "um dois");
    editor.btnRefazer->trigger();
    EXPECT_EQ(editor.TextoPlano(), "um doisdois");

    editor.mnSelecionarTudo->trigger();
    editor.mnCopiar->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "um doisdois");
    editor.mnLimpar->trigger();
    EXPECT_EQ(editor.TextoPlano(), "");
    editor.btnDesfazer->trigger();  // clearing can be undone
    EXPECT_EQ(editor.TextoPlano(), "um doisdois");
    seleciona(editor.rchEditor, "um");
    editor.mnRecortar->trigger();
    EXPECT_EQ(editor.TextoPlano(), " doisdois");
}

TEST_F(Editor, FindSelectsTheNextOccurrenceAndGoesRoundOnce)
{
    editor.CarregarHTML("<p>Casa, casa e CASA.</p>");
    editor.show();
    editor.mnProcurar->trigger();
    TextFindDialog* procurar = editor.FindDialog();
    ASSERT_TRUE(procurar);
    EXPECT_TRUE(procurar->isVisible());
    procurar->edtTexto->setText("casa");
    QList<int> posicoes;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(procurar->ProcurarProxima());
        posicoes << editor.rchEditor->textCursor().selectionStart();
    }
    EXPECT_EQ(posicoes, (QList<int>{0, 6, 13, 0}));
    procurar->chkMaiusculas->setChecked(true);
    ASSERT_TRUE(procurar->ProcurarProxima());
    EXPECT_EQ(editor.rchEditor->textCursor().selectionStart(), 6);
    EXPECT_TRUE(presenter.shown.isEmpty());

    procurar->edtTexto->setText("telhado");
    EXPECT_FALSE(procurar->ProcurarProxima());
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "\"telhado\" não encontrado!");
    EXPECT_EQ(editor.rchEditor->textCursor().selectionStart(), 6);  // the selection stays
    editor.hide();
}
