#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "framework/library/Messages.h"
#include "framework/ui/editors/TFMEditorHTML.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;

namespace {

using testsupport::RecordingShell;

class MailEditor : public ::testing::Test {
protected:
    TFMEditorHTML editor;
    testsupport::RecordingPresenter presenter;
    testsupport::RecordingStandardDialogs escolhas;

    QStringList textosMostrados() const
    {
        QStringList textos;
        for (const auto& mostrado : presenter.shown)
            textos << mostrado.dialogo.pTexto;
        return textos;
    }
};

}  // namespace

TEST_F(MailEditor, TheMailPanelShowsOnlyInMailMode)
{
    for (bool email : {true, false}) {
        editor.XEviarEmail = email;
        editor.show();
        EXPECT_EQ(editor.pnEmail->isVisible(), email);
        EXPECT_TRUE(editor.rchEditor->isVisible());
        editor.hide();
    }
    EXPECT_EQ(editor.windowTitle(), "Editor HTML");
    EXPECT_FALSE(editor.xOk);
}

TEST_F(MailEditor, SendingNeedsASubjectFirstThenARecipient)
{
    const struct {
        QString assunto;
        QString para;
        QStringList mensagens;
        bool enviado;
    } casos[] = {
        {"", "", {"Campo \"Assunto\" obrigatório"}, false},
        {"   ", "ana@exemplo.com.br", {"Campo \"Assunto\" obrigatório"}, false},
        {"Orçamento", " ", {"Campo \"Para\" obrigatório"}, false},
        {"Orçamento", "ana@exemplo.com.br", {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.assunto.toStdString() + "/" + c.para.toStdString());
        presenter.shown.clear();
        TFMEditorHTML janela;
        janela.XEviarEmail = true;
        janela.show();
        janela.edAssunto->setText(c.assunto);
        janela.edtPara->setText(c.para);
        QTest::mouseClick(janela.btnEnviar, Qt::LeftButton);
        EXPECT_EQ(textosMostrados(), c.mensagens);
        for (const auto& mostrado : presenter.shown) {
            EXPECT_EQ(mostrado.dialogo.pHeight, 396);
            EXPECT_EQ(mostrado.dialogo.pWidth, 860);
        }
        EXPECT_EQ(janela.xOk, c.enviado);
        EXPECT_EQ(janela.isVisible(), !c.enviado);
        EXPECT_EQ(janela.result(), c.enviado ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(MailEditor, ClosingAsksWhatTheUserWants)
{
    const struct {
        bool email;
        bool enviado;
        int resposta;  // 1 "Sim", 2 "Não"
        QStringList perguntas;
        bool continuaAberta;
        bool xOk;
    } casos[] = {
        {true, false, 2, {"Deseja sair sem enviar email?"}, true, false},
        {true, false, 1, {"Deseja sair sem enviar email?"}, false, false},
        {false, false, 1, {"Deseja aplicar as alterações?"}, false, true},
        {false, false, 2, {"Deseja aplicar as alterações?"}, false, false},
    };
    for (const auto& c : casos) {
        for (bool tecla : {false, true}) {
            SCOPED_TRACE(c.perguntas[0].toStdString() + (tecla ? " Esc" : " fechar") +
                         std::to_string(c.resposta));
            presenter.shown.clear();
            TFMEditorHTML janela;
            janela.XEviarEmail = c.email;
            janela.show();
            presenter.answer(c.resposta);
            if (tecla)
                QTest::keyClick(&janela, Qt::Key_Escape);
            else
                janela.close();
            EXPECT_EQ(textosMostrados(), c.perguntas);
            EXPECT_EQ(presenter.shown[0].dialogo.PCaptionBtn1, "Sim");
            EXPECT_EQ(janela.isVisible(), c.continuaAberta);
            EXPECT_EQ(janela.xOk, c.xOk);
        }
    }
}

TEST_F(MailEditor, AttachmentsAreAddedRemovedAndOpened)
{
    RecordingShell shell;
    editor.XEviarEmail = true;
    editor.SetAnexos({"/dados/proposta.pdf"});
    escolhas.chooseFile("/dados/planilha.xlsx");
    QTest::mouseClick(editor.btnAdicionarAnexo, Qt::LeftButton);
    QTest::mouseClick(editor.btnAdicionarAnexo, Qt::LeftButton);  // cancelled: nothing added
    EXPECT_EQ(editor.Anexos(), (QStringList{"/dados/proposta.pdf", "/dados/planilha.xlsx"}));

    editor.show();
    QListWidgetItem* segundo = editor.lbxAnexos->item(1);
    const QRect area = editor.lbxAnexos->visualItemRect(segundo);
    QTest::mouseClick(editor.lbxAnexos->viewport(), Qt::LeftButton, {}, area.center());
    QTest::mouseDClick(editor.lbxAnexos->viewport(), Qt::LeftButton, {}, area.center());
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile("/dados/planilha.xlsx")});

    editor.lbxAnexos->setCurrentRow(0);
    QTest::mouseClick(editor.btnRemoverAnexo, Qt::LeftButton);
    EXPECT_EQ(editor.Anexos(), QStringList{"/dados/planilha.xlsx"});
    editor.lbxAnexos->setCurrentRow(-1);
    QTest::mouseClick(editor.btnRemoverAnexo, Qt::LeftButton);  // nothing selected: nothing happens
    EXPECT_EQ(editor.Anexos(), QStringList{"/dados/planilha.xlsx"});
    editor.hide();
}

TEST_F(MailEditor, ShowingTheEditorClosesTheWaitWindow)
{
    Mensagem("Preparando o e-mail...");
    ASSERT_TRUE(presenter.waitWindow && presenter.waitWindow->visible);
    editor.show();
    EXPECT_TRUE(presenter.waitWindow->destroyed);
    editor.hide();
}

TEST_F(MailEditor, ScreenshotOfTheMailEditorIsLegible)
{
    editor.XEviarEmail = true;
    editor.CarregarHTML(
        "<p>Prezada Ana,</p><p>Segue em anexo a <b>proposta comercial</b> revisada, com os "
        "<span style=\"color:#c00000\">novos prazos</span> de entrega.</p>"
        "<ul><li>Item 1: instalação</li><li>Item 2: treinamento</li></ul><p>Atenciosamente,</p>");
    editor.edtPara->setText("ana@exemplo.com.br");
    editor.edAssunto->setText("Proposta comercial revisada");
    editor.SetAnexos({"/dados/proposta.pdf", "/dados/cronograma.xlsx"});
    editor.resize(760, 520);
    editor.show();
    QApplication::processEvents();
    testsupport::saveScreenshot(editor, "editor_html");
    const QImage tela(QDir(testsupport::screenshotFolder()).filePath("editor_html.png"));
    editor.hide();
    EXPECT_EQ(tela.size(), QSize(760, 520));
    // Something was drawn: the picture is not one flat colour.
    QSet<QRgb> cores;
    for (int y = 0; y < tela.height(); y += 7)
        for (int x = 0; x < tela.width(); x += 7)
            cores.insert(tela.pixel(x, y));
    EXPECT_GT(cores.size(), 20);
}
