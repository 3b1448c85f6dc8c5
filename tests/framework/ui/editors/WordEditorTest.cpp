/*
 * Drives the rich-text editor that TZOLWord opens on a dataset field and checks what ends up in
 * that field. The fixture builds a one-row dataset, and executa() runs Execute() while a queued
 * callback plays the user, typing and clicking in the open window. The tests then read the field
 * back, mostly through the RTF codec. The dataset's state before Execute() decides whether the
 * editor accepts typing, so the tests that write call dados->edit() first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/library/RichText.h"
#include "framework/ui/editors/TFMZOLWordEditor.h"
#include "framework/ui/editors/ZOLWord.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/rtf/Rtf.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/rtf/UnrtfReadBack.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;

namespace {

const QByteArray kDocumento =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Contrato {\\b assinado}\\par}";

class WordEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dados = std::make_unique<platform::DataSet>("documentos");
        dados->fieldDefs().add("CODIGO", platform::FieldType::Integer);
        dados->fieldDefs().add("TEXTO", platform::FieldType::Memo);
        dados->fieldDefs().add("ARQUIVO", platform::FieldType::Blob);
        dados->open();
        dados->append();
        dados->fieldByName("CODIGO").setAsInteger(1);
        // The same RTF goes in twice, as a string in the memo and as bytes in the blob. It is
        // plain ASCII, so fromLatin1 loses nothing.
        dados->fieldByName("TEXTO").setValue(QString::fromLatin1(kDocumento));
        dados->fieldByName("ARQUIVO").setValue(kDocumento);
        dados->post();
        // Folds the insert into the base data, so the row starts without a pending change.
        dados->mergeChangeLog();
        fonte = std::make_unique<platform::DataSource>(dados.get());
        word.SetDataSource(fonte.get());
        // The name has a blank on each side, yet the tests reach TEXTO through it, so the binding
        // has to trim it.
        word.SetDataField(" TEXTO ");
    }

    // Runs Execute with `noEditor` acting in the user's place once the editor is up.
    void executa(std::function<void(TFMZOLWordEditor&)> noEditor)
    {
        bool agiu = false;
        // Queued before Execute(), which returns only after the editor has closed; the timer fires
        // in the event loop that runs meanwhile.
        QTimer::singleShot(0, [&] {
            // A failed ASSERT in here leaves only the callback; agiu then stays false and the
            // check after Execute() fails as well.
            ASSERT_NE(FMZOLWordEditor, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([] { return FMZOLWordEditor->isVisible(); }, 5000));
            agiu = true;
            noEditor(*FMZOLWordEditor);
            // An editor left open would keep Execute() from returning. The pointer is tested again
            // because noEditor may already have closed the window.
            if (FMZOLWordEditor && FMZOLWordEditor->isVisible())
                FMZOLWordEditor->done(QDialog::Rejected);  // a test that forgot to leave
        });
        word.Execute();
        EXPECT_TRUE(agiu);
        EXPECT_EQ(FMZOLWordEditor, nullptr);
    }

    static void digita(TFMZOLWordEditor& editor, const QString& texto)
    {
        // Moves to the end first, so the text is appended: " em 2026" gives "Contrato assinado em
        // 2026".
        editor.RichEditControl->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor.RichEditControl, texto);
    }

    QString texto(const char* campo)
    {
        return rtfToPlainText(dados->fieldByName(campo).asString());
    }

    // The order matters: fonte points to dados and word to fonte, and members are destroyed in
    // reverse, so each goes before what it points to.
    std::unique_ptr<platform::DataSet> dados;
    std::unique_ptr<platform::DataSource> fonte;
    TZOLWord word;
    testsupport::RecordingPresenter presenter;
};

}  // namespace

TEST_F(WordEditorTest, BrowsingOpensReadOnlyAndNeverWrites)
{
    executa([](TFMZOLWordEditor& editor) {
        EXPECT_TRUE(editor.RichEditControl->isReadOnly());
        EXPECT_EQ(editor.RichEditControl->toPlainText(), "Contrato assinado");
        EXPECT_EQ(editor.windowTitle(), "Editor");
        // Even the save button must leave the field alone here: the stored string stays identical
        // and the dataset does not slip into edit state.
        editor.btnGravarSair->click();
    });
    EXPECT_EQ(dados->state(), platform::DataSetState::Browse);
    EXPECT_EQ(dados->fieldByName("TEXTO").asString(), QString::fromLatin1(kDocumento));
}

TEST_F(WordEditorTest, SavingWritesTheDocumentBackAsRtf)
{
    dados->edit();
    executa([](TFMZOLWordEditor& editor) {
        EXPECT_FALSE(editor.RichEditControl->isReadOnly());
        digita(editor, " em 2026");
        testsupport::saveScreenshot(editor, "TFMZOLWordEditor");
        editor.btnGravarSair->click();
    });
    // Read without a post: the editor writes to the field and leaves the record open for the
    // caller to post.
    EXPECT_TRUE(dados->fieldByName("TEXTO").asString().startsWith("{\\rtf1"));
    EXPECT_EQ(texto("TEXTO"), "Contrato assinado em 2026");

    // A binary field takes the same document as bytes.
    word.SetDataField("ARQUIVO");
    // ARQUIVO still holds the starting document, since the first run wrote only TEXTO; hence
    // "Contrato assinado!" below, without " em 2026".
    executa([](TFMZOLWordEditor& editor) {
        digita(editor, "!");
        editor.btnGravarSair->click();
    });
    QTextDocument lido;
    ASSERT_TRUE(platform::readRtf(lido, dados->fieldByName("ARQUIVO").value().toByteArray()));
    EXPECT_EQ(lido.toPlainText(), "Contrato assinado!");
}

TEST_F(WordEditorTest, LeavingWithoutSavingAsksAndKeepsTheField)
{
    dados->edit();
    // Answers are used in the order they are queued: the first click on btnCancelar gets 2 and the
    // editor stays, the second gets 1 and it closes.
    presenter.answer(2);  // "Não": stay
    presenter.answer(1);  // "Sim": leave without saving
    executa([&](TFMZOLWordEditor& editor) {
        digita(editor, " rascunho");
        editor.btnCancelar->click();
        EXPECT_TRUE(editor.isVisible());
        editor.btnCancelar->click();
    });
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Sair sem salvar?");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);
    EXPECT_FALSE(dados->fieldByName("TEXTO").changed());
}

TEST_F(WordEditorTest, SavingWithoutChangesLeavesTheFieldAndCancellingUnchangedAsksNothing)
{
    dados->edit();
    executa([](TFMZOLWordEditor& editor) { editor.btnGravarSair->click(); });
    EXPECT_FALSE(dados->fieldByName("TEXTO").changed());
    executa([](TFMZOLWordEditor& editor) { editor.btnCancelar->click(); });
    // Covers both runs: neither saving nor cancelling an untouched document shows a message.
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(WordEditorTest, ANullOrNonRtfFieldOpensEmptyAndNothingRunsWithoutABinding)
{
    dados->edit();
    // Text that is not RTF is not shown as plain text; the editor opens empty.
    dados->fieldByName("TEXTO").setValue(QStringLiteral("texto simples"));
    executa([](TFMZOLWordEditor& editor) {
        EXPECT_TRUE(editor.RichEditControl->toPlainText().isEmpty());
        editor.btnCancelar->click();
    });
    dados->fieldByName("TEXTO").clear();
    executa([](TFMZOLWordEditor& editor) {
        digita(editor, "novo");
        editor.btnGravarSair->click();
    });
    EXPECT_EQ(texto("TEXTO"), "novo");

    bool abriu = false;
    // Had either Execute() below opened an editor, this would fire while it was up and see the
    // pointer set.
    QTimer::singleShot(0, [&] { abriu = FMZOLWordEditor != nullptr; });
    word.SetDataField("  ");
    word.Execute();
    TZOLWord semFonte;
    semFonte.SetDataField("TEXTO");
    semFonte.Execute();
    // Lets the timer run while abriu is still in scope, as neither Execute() is expected to spin
    // an event loop.
    QTest::qWait(1);
    EXPECT_FALSE(abriu);
}

TEST_F(WordEditorTest, ListsTablesPicturesAndDoubleLinesAreSavedAsRtf)
{
    const QString pasta = QDir::temp().filePath("vardeck_word_picture");
    QDir().mkpath(pasta);
    QImage foto(48, 32, QImage::Format_RGB32);
    foto.fill(QColor(30, 120, 200));
    const QString arquivo = pasta + "/foto.png";
    ASSERT_TRUE(foto.save(arquivo));
    testsupport::writeFile(pasta + "/nada.png", "not a picture");
    testsupport::RecordingStandardDialogs escolhas;
    // The dialogs hand these out in order, so the first actImagem gets the text file and the
    // second the real picture.
    escolhas.chooseFile(pasta + "/nada.png");
    escolhas.chooseFile(arquivo);

    dados->edit();
    executa([&](TFMZOLWordEditor& editor) {
        digita(editor, " duplo");
        QTextCursor palavra = editor.RichEditControl->textCursor();
        // From the end of " duplo" this selects "duplo" without the blank, so only that word gets
        // the double underline.
        palavra.movePosition(QTextCursor::WordLeft, QTextCursor::KeepAnchor);
        editor.RichEditControl->setTextCursor(palavra);
        editor.actSublinhadoDuplo->trigger();
        // Drops the selection; otherwise Return would replace the selected word.
        editor.RichEditControl->moveCursor(QTextCursor::End);
        QTest::keyClick(editor.RichEditControl, Qt::Key_Return);
        editor.actMarcadores->trigger();
        digita(editor, "um");
        QTest::keyClick(editor.RichEditControl, Qt::Key_Return);
        editor.actAumentarNivel->trigger();
        digita(editor, "dentro");
        QTest::keyClick(editor.RichEditControl, Qt::Key_Return);
        editor.actDiminuirNivel->trigger();
        digita(editor, "dois");
        QTest::keyClick(editor.RichEditControl, Qt::Key_Return);
        editor.actMarcadores->trigger();  // out of the list
        editor.actTabela->trigger();
        // Typed where the table action leaves the cursor. digita() would first jump to the end of
        // the document and miss the cell.
        QTest::keyClicks(editor.RichEditControl, "a1");
        editor.RichEditControl->moveCursor(QTextCursor::End);
        editor.actImagem->trigger();  // not a picture: refused with a message
        EXPECT_EQ(presenter.shown.size(), 1);
        editor.actImagem->trigger();
        editor.actQuebraPagina->trigger();
        QTest::keyClicks(editor.RichEditControl, "fim");
        editor.resize(896, 595);
        testsupport::saveScreenshot(editor, "TFMZOLWordEditor_lista_tabela_imagem");
        editor.btnGravarSair->click();
    });
    ASSERT_EQ(escolhas.fileCaptions.size(), 2);
    EXPECT_EQ(escolhas.fileCaptions[0], "Inserir imagem");

    const QByteArray rtf = RTFDoCampo(dados->fieldByName("TEXTO"));
    QTextDocument lido;
    ASSERT_TRUE(platform::readRtf(lido, rtf));
    QMap<QString, QTextBlock> blocos;
    // Keyed by text, so blocks with equal text, such as empty ones, overwrite each other; the
    // texts looked up below occur once each.
    for (QTextBlock b = lido.begin(); b.isValid(); b = b.next())
        blocos[b.text()] = b;
    ASSERT_TRUE(blocos.contains("um") && blocos.contains("dentro") && blocos.contains("dois"));
    ASSERT_NE(blocos["um"].textList(), nullptr);
    // Same list object: the nested "dentro" between the two items must not split the outer list.
    EXPECT_EQ(blocos["um"].textList(), blocos["dois"].textList());
    ASSERT_NE(blocos["dentro"].textList(), nullptr);
    EXPECT_EQ(blocos["dentro"].textList()->format().indent(), 2);
    EXPECT_EQ(blocos["um"].textList()->format().indent(), 1);
    EXPECT_TRUE(rtf.contains("\\uldb")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\trowd")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pngblip")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\page")) << rtf.constData();
    EXPECT_TRUE(blocos["fim"].blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
    // A second reader checks the RTF, so an error that the codec makes alike in writing and
    // reading would still show.
    const auto leitura = testsupport::readWithUnrtf(rtf);
    ASSERT_TRUE(leitura.ran);
    ASSERT_EQ(leitura.pictures.size(), 1);
    // PNG is lossless, so the pixel must match the fill colour exactly.
    EXPECT_EQ(QImage::fromData(leitura.pictures[0]).pixelColor(5, 5), QColor(30, 120, 200));
    // The cell's text may or may not be wrapped in a span with formatting; both forms pass.
    EXPECT_TRUE(leitura.html.contains(QRegularExpression("<td>(<span[^>]*>)?a1<")))
        << leitura.html.toStdString();
    EXPECT_TRUE(leitura.html.contains(QRegularExpression("<u>duplo</u>")))
        << leitura.html.toStdString();
}
