/*
 * Starts and stops the interface and checks what the library's hooks hold before, during and
 * after, then goes through those hooks to drive the rich-text, mail and HTML editors.
 * UserInterfaceScope starts the interface when built and stops it when destroyed, with nested
 * scopes counted. The editors block in a modal loop, so each of those tests first starts a timer
 * that finds the window, acts on it and closes it. The state is shared by the whole process: a
 * test must leave no scope open, and a RecordingPresenter must be created after the scope to lie
 * in front of its dialogs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "framework/data/table/SearchWindows.h"
#include "framework/library/MailEditor.h"
#include "framework/library/OpenScreens.h"
#include "framework/library/Style.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "framework/ui/editors/TFMEditorHTML.h"
#include "framework/ui/editors/TFMZOLWordEditor.h"
#include "framework/ui/editors/WidgetHtmlMailEditor.h"
#include "framework/ui/grid/GridPrinting.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/search/StandardSearchWindow.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/startup/UserInterface.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dialogs/DialogTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

// Acts on the editor window as soon as it is shown modally.
void quandoAbrir(std::function<void(TFMEditorHTML*)> acao)
{
    // The timer repeats until the active modal window is an editor, so it may be started well
    // before the window exists. It is stopped before the action, because the action processes
    // events itself and a further tick would run it twice. deleteLater is needed since the timer
    // is still emitting its signal here.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto* janela = qobject_cast<TFMEditorHTML*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            acao(janela);
        }
    });
    timer->start();
}

// Asks the library for an editor as a caller would and looks only at its type. With no editor to
// be had, the cast of a null pointer gives null and the answer is false.
bool temEditorDeJanela()
{
    return dynamic_cast<WidgetHtmlMailEditor*>(createHtmlMailEditor().get()) != nullptr;
}

// Searches depth first, the part itself before its children, and returns the first match or null.
// The type is compared whole. The pointer leads into the message that was passed, so it is valid
// only as long as that message is.
const platform::MimePart* parte(const platform::MimePart& raiz, const QByteArray& tipo)
{
    if (raiz.contentType == tipo)
        return &raiz;
    for (const platform::MimePart& filha : raiz.parts) {
        if (const platform::MimePart* achada = parte(filha, tipo))
            return achada;
    }
    return nullptr;
}

}  // namespace

// The same questions are asked before, during and after the scope, so that each answer is seen to
// change and to change back.
TEST(UserInterface, StartUpPutsTheFrameworkWindowsBehindTheLibrary)
{
    EXPECT_FALSE(temEditorDeJanela());
    EXPECT_EQ(janelasPesquisa(), nullptr);
    // A real window on screen, so that a false answer means that no one is looking for open
    // screens and not that there is nothing to find.
    QWidget aberta;
    aberta.setWindowTitle("Cadastro");
    aberta.show();
    EXPECT_FALSE(isScreenOpen("QWidget", "Cadastro")) << "no windows before the interface";
    {
        UserInterfaceScope interface;
        EXPECT_EQ(QApplication::style()->name(), "windows") << "the library's start-up style";
        EXPECT_TRUE(isScreenOpen("QWidget", "Cadastro"));
        EXPECT_TRUE(temEditorDeJanela());
        EXPECT_TRUE(dynamic_cast<WidgetMessagePresenter*>(&messagePresenter()));
        EXPECT_EQ(platform::dialogText(platform::DialogText::Confirm), "Confirme");
        EXPECT_EQ(platform::dialogText(platform::DialogText::Yes), "&Sim");
        EXPECT_NE(janelasPesquisa(), nullptr) << "the tables' advanced search";
        // Both pointers are null: a search component can be created without a connection or
        // company table.
        const std::unique_ptr<QObject> processo =
            janelasPesquisa()->criaPesquisaTela(tpProcessoProdutivo, nullptr, nullptr);
        EXPECT_NE(dynamic_cast<TPesquisaQEP*>(processo.get()), nullptr)
            << "the framework's specialised screens";
        const std::unique_ptr<QObject> produto =
            janelasPesquisa()->criaPesquisaTela(tpProduto, nullptr, nullptr);
        EXPECT_NE(dynamic_cast<TPesquisaQEP*>(produto.get()), nullptr);
        {
            UserInterfaceScope outra;  // counted: the inner shut-down leaves things in place
        }
        EXPECT_TRUE(temEditorDeJanela());
        EXPECT_TRUE(dynamic_cast<WidgetMessagePresenter*>(&messagePresenter()));
    }
    EXPECT_FALSE(temEditorDeJanela());
    EXPECT_EQ(janelasPesquisa(), nullptr);
    EXPECT_FALSE(dynamic_cast<WidgetMessagePresenter*>(&messagePresenter()));
    EXPECT_FALSE(isScreenOpen("QWidget", "Cadastro"));

    // A presenter put in place after start-up (a test's) survives the shut-down.
    userInterfaceStartUp();
    {
        // Start and stop are called by hand here because the presenter has to be in place when the
        // shut-down runs. Declared inside a scope, it would be destroyed before the scope ended.
        testsupport::RecordingPresenter presenter;
        userInterfaceShutDown();
        EXPECT_EQ(&messagePresenter(), &presenter);
    }
}

// Every hook the framework's lower layers keep for the interface, as (name, filled?).
std::vector<std::pair<const char*, bool>> hooksFilled()
{
    // The values are read at the moment of the call, so the list must be asked for again after
    // each start or stop. A hook made of two functions counts as filled only when both are there.
    return {
        {"open screens", openScreensHook()->activeName && openScreensHook()->isOpen},
        {"display styles", displayStylesHook()->apply && displayStylesHook()->palette},
        {"message presenter", messagePresenterHook().get() != nullptr},
        {"HTML mail editor", bool(htmlMailEditorHook().get())},
        {"word editor of rich text", bool(editorRTFHook().get())},
        {"search windows", janelasPesquisaHook().get() != nullptr},
        {"import and export classes", registroClassesComponente().find("TZOLImportXLS") != nullptr},
        {"import and export libraries",
         registroBibliotecasScript().find("TatZOLExport3XLSLibrary") != nullptr},
    };
}

TEST(UserInterface, StartUpFillsEveryHookAndShutDownEmptiesThemAgain)
{
    // If one of these fails, an earlier test may have left the interface running, since the hooks
    // belong to the process.
    for (const auto& [hook, filled] : hooksFilled())
        EXPECT_FALSE(filled) << hook << " before the start-up";
    {
        UserInterfaceScope interface;
        for (const auto& [hook, filled] : hooksFilled())
            EXPECT_TRUE(filled) << hook;
        // The grid's reports and the file choosers live in the interface itself: filled always.
        EXPECT_NE(gridReportPresenterHook().get(), nullptr);
        EXPECT_NE(standardDialogsHook().get(), nullptr);
    }
    for (const auto& [hook, filled] : hooksFilled())
        EXPECT_FALSE(filled) << hook << " after the shut-down";
}

TEST(UserInterface, TheWordEditorOfRichTextOpensOnTheField)
{
    // The editor is reached only through the hook, which is empty outside a scope; calling it
    // would then fail.
    UserInterfaceScope interface;
    platform::ClientDataSet dados;
    dados.fieldDefs().add("TEXTO", platform::FieldType::Memo);
    dados.createDataSet();
    // The appended record becomes the current one, and the editor reads its text from there. The
    // RTF must be turned into plain "original" on the way.
    dados.appendRecord({QStringLiteral("{\\rtf1 original}")});
    platform::DataSource fonte;
    fonte.setDataSet(&dados);

    QString titulo, texto;
    // A timer of its own, because quandoAbrir reacts only to TFMEditorHTML. Title and text are
    // read before the click on cancel closes the window.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &titulo, &texto] {
        if (auto* editor = qobject_cast<TFMZOLWordEditor*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            titulo = editor->windowTitle();
            texto = editor->RichEditControl->toPlainText();
            editor->btnCancelar->click();
        }
    });
    timer->start();
    // Blocks until the timer's action has closed the editor, so titulo and texto are filled when
    // it returns.
    editorRTFHook().get()(&fonte, "TEXTO");
    EXPECT_EQ(titulo, "Editor");
    EXPECT_EQ(texto.trimmed(), "original");
}

// The recipient, subject and body go in as plain variables, are changed in the window and come
// back changed, together with a finished message.
TEST(UserInterface, TheLibrarysMailEditingStepRunsInTheEditorWindow)
{
    UserInterfaceScope interface;
    testsupport::RecordingPresenter presenter;
    QTemporaryDir pasta;
    const QString anexo = pasta.filePath("proposta.txt");
    QFile arquivo(anexo);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("proposta");
    // Closed before the editor runs, so that the contents are on disk when the attachment is read.
    arquivo.close();

    bool painelVisivel = false;
    QString paraMostrado, corpoMostrado;
    QStringList anexosMostrados;
    quandoAbrir([&](TFMEditorHTML* janela) {
        painelVisivel = janela->pnEmail->isVisible();
        paraMostrado = janela->edtPara->text();
        anexosMostrados = janela->Anexos();
        corpoMostrado = janela->TextoPlano();
        janela->edtPara->setText("ana@exemplo.com.br");
        janela->edAssunto->setText("Proposta revisada");
        // textCursor returns a copy, so moving it has no effect until it is set again. At the
        // start, the typed "Oi! " comes before "Segue a proposta."
        QTextCursor cursor = janela->rchEditor->textCursor();
        cursor.movePosition(QTextCursor::Start);
        janela->rchEditor->setTextCursor(cursor);
        QTest::keyClicks(janela->rchEditor, "Oi! ");
        // Sending closes the window and makes EditorEmail return true; the values are taken over
        // from the edits as they stand now.
        QTest::mouseClick(janela->btnEnviar, Qt::LeftButton);
    });
    QString destinatario = "cliente@exemplo.com";
    QString assunto = "Proposta";
    QString corpo = "Segue a proposta.";
    QStringList anexos = {anexo};
    platform::MailMessage mensagem;
    // The first three arguments are rewritten with what was typed. The signature is placed below
    // the body, so the window shows "Segue a proposta.", a line break and "Vendas".
    ASSERT_TRUE(EditorEmail(destinatario, assunto, corpo, true, mensagem, anexos,
                            "<html><b>Vendas</b></html>"));

    EXPECT_TRUE(painelVisivel);
    EXPECT_EQ(paraMostrado, "cliente@exemplo.com");
    EXPECT_EQ(anexosMostrados, QStringList{anexo});
    EXPECT_EQ(corpoMostrado, "Segue a proposta.\nVendas");
    EXPECT_EQ(destinatario, "ana@exemplo.com.br");
    EXPECT_EQ(assunto, "Proposta revisada");
    // The body comes back as a complete HTML document with the edited subject as its title. Qt
    // writes the bold of the signature as a font weight in a style, hence the text looked for two
    // lines below.
    EXPECT_TRUE(corpo.contains("<title>Proposta revisada</title>"));
    EXPECT_TRUE(corpo.contains("Oi! Segue a proposta."));
    EXPECT_TRUE(corpo.contains("font-weight:700;\">Vendas"));
    EXPECT_TRUE(presenter.shown.isEmpty());

    const platform::MimePart* texto = parte(mensagem.body, "text/plain");
    const platform::MimePart* html = parte(mensagem.body, "text/html");
    // Both are checked before use, because parte returns null when the message has no such part.
    ASSERT_TRUE(texto && html);
    EXPECT_EQ(QString::fromUtf8(texto->content), "Oi! Segue a proposta.\nVendas");
    // The HTML part must be the very text handed back in corpo, while the text part holds the same
    // content without formatting.
    EXPECT_EQ(QString::fromUtf8(html->content), corpo);
    EXPECT_EQ(mensagem.body.contentType, "multipart/mixed");
}

TEST(UserInterface, EditingAnHtmlTextAsksWhetherToApplyTheChanges)
{
    UserInterfaceScope interface;
    testsupport::RecordingPresenter presenter;
    // Answer 1 applies the changes and 2 discards them, so both the return value and the text are
    // compared with resposta == 1.
    for (int resposta : {1, 2}) {
        // Given before the window opens, because the question comes up inside the modal loop while
        // EditorHtml is still blocking.
        presenter.answer(resposta);
        quandoAbrir([](TFMEditorHTML* janela) {
            QTextCursor cursor = janela->rchEditor->textCursor();
            cursor.movePosition(QTextCursor::End);
            janela->rchEditor->setTextCursor(cursor);
            // The typing makes the text differ from what was opened, which is the condition under
            // which closing asks the question.
            QTest::keyClicks(janela->rchEditor, " editado");
            janela->close();
        });
        // A fresh text for each pass, so that the edit applied in the first one cannot pass for a
        // result of the second.
        QString html = "<p>original</p>";
        const bool aplicado = EditorHtml(html);
        EXPECT_EQ(aplicado, resposta == 1);
        EXPECT_EQ(html.contains("original editado"), resposta == 1) << html.toStdString();
    }
    // One question per pass. The count is asserted first because the next line reads the second
    // entry.
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[1].dialogo.pTexto, "Deseja aplicar as alterações?");
}
