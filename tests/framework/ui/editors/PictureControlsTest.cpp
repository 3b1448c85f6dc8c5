// The picture controls bound to a blob field: loading, pasting, copying, saving and
// clearing, bad files, read-only fields and the fit modes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/dataaware/TBImage.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/Files.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/framework/ui/GridFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;

namespace {

QByteArray imagem(const char* formato, QSize tamanho, QColor cor)
{
    return testsupport::pictureBytes(formato, tamanho, cor);
}

// The two controls, each as a picture box bound to a field.
struct Controle {
    const char* nome;
    std::function<TPictureBox*(QWidget*, platform::DataSource*)> cria;
};

const Controle kControles[] = {
    {"TQEPcxDBImage",
     [](QWidget* pai, platform::DataSource* fonte) -> TPictureBox* {
         auto* c = new TQEPcxDBImage(pai);
         c->setDataSource(fonte);
         c->setDataField("FOTO");
         return c;
     }},
    {"TTBImage",
     [](QWidget* pai, platform::DataSource* fonte) -> TPictureBox* {
         auto* c = new TTBImage(pai);
         c->setDataSource(fonte);
         c->setDataField("FOTO");
         return c;
     }},
};

// The value goes to the field as each control writes it: on the record's post.
void grava(TPictureBox* controle, platform::DataSet& dados)
{
    if (auto* db = dynamic_cast<TQEPcxDBImage*>(controle))
        db->PostEditValue();
    dados.post();
}

class PictureControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        dados = std::make_unique<platform::DataSet>("fotos");
        dados->fieldDefs().add("CODIGO", platform::FieldType::Integer);
        dados->fieldDefs().add("FOTO", platform::FieldType::Blob);
        dados->open();
        dados->append();
        dados->fieldByName("CODIGO").setAsInteger(1);
        dados->fieldByName("FOTO").setAsBytes(original);
        dados->post();
        dados->mergeChangeLog();
        fonte = std::make_unique<platform::DataSource>(dados.get());
        janela.resize(240, 200);
        new QVBoxLayout(&janela);
        ASSERT_TRUE(pasta.isValid());
        jpeg = pasta.filePath("foto.jpg");
        testsupport::writeFile(jpeg, imagem("JPEG", {64, 48}, QColor(0, 128, 255)));
        falso = pasta.filePath("falso.png");
        testsupport::writeFile(falso, "isto não é uma imagem");
    }

    QByteArray guardado() { return dados->fieldByName("FOTO").asBytes(); }

    const QByteArray original = imagem("PNG", {20, 10}, Qt::red);
    std::unique_ptr<platform::DataSet> dados;
    std::unique_ptr<platform::DataSource> fonte;
    QWidget janela;
    QTemporaryDir pasta;
    QString jpeg, falso;
    testsupport::RecordingPresenter presenter;
    testsupport::RecordingStandardDialogs escolhas;
};

}  // namespace

TEST_F(PictureControls, LoadPasteCopySaveAndClearReachTheField)
{
    for (const Controle& c : kControles) {
        SCOPED_TRACE(c.nome);
        TPictureBox* caixa = c.cria(&janela, fonte.get());
        janela.layout()->addWidget(caixa);
        janela.show();
        EXPECT_EQ(caixa->PictureBytes(), original);
        EXPECT_EQ(caixa->Picture().size(), QSize(20, 10));

        // A file that holds no picture: a message, and nothing changes.
        escolhas.chooseFile(falso);
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_Insert);
        ASSERT_EQ(presenter.shown.size(), 1);
        EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("não contém uma imagem"));
        EXPECT_EQ(caixa->PictureBytes(), original);
        EXPECT_EQ(dados->state(), platform::DataSetState::Browse);
        presenter.shown.clear();

        // A JPEG from a file is kept as it is.
        escolhas.chooseFile(jpeg);
        caixa->acLoad->trigger();
        EXPECT_EQ(dados->state(), platform::DataSetState::Edit);
        grava(caixa, *dados);
        EXPECT_EQ(guardado(), testsupport::readFile(jpeg));

        // Copy, then paste a picture of the clipboard (kept as PNG).
        QTest::keyClick(caixa, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(64, 48));
        QApplication::clipboard()->setImage(QImage::fromData(imagem("BMP", {8, 8}, Qt::green)));
        QTest::keyClick(caixa, Qt::Key_V, Qt::ControlModifier);
        grava(caixa, *dados);
        EXPECT_TRUE(guardado().startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(guardado()).pixelColor(4, 4), QColor(Qt::green));

        // Saved to a file as the field holds it.
        const QString salvo = pasta.filePath(QString("salvo_%1.png").arg(c.nome));
        escolhas.chooseSaveFile(salvo);
        caixa->acSave->trigger();
        EXPECT_EQ(testsupport::readFile(salvo), guardado());

        // Cleared: the field becomes null.
        QTest::keyClick(caixa, Qt::Key_Delete);
        grava(caixa, *dados);
        EXPECT_TRUE(dados->fieldByName("FOTO").isNull());
        EXPECT_TRUE(caixa->Picture().isNull());

        // Back to the first picture for the next control.
        dados->edit();
        dados->fieldByName("FOTO").setAsBytes(original);
        dados->post();
        delete caixa;
    }
}

TEST_F(PictureControls, ReadOnlyFieldsRefuseEveryChange)
{
    dados->fieldByName("FOTO").setReadOnly(true);
    for (const Controle& c : kControles) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TPictureBox> caixa(c.cria(nullptr, fonte.get()));
        if (auto* db = dynamic_cast<TQEPcxDBImage*>(caixa.get()))
            db->setReadOnly(true);
        EXPECT_TRUE(caixa->PictureReadOnly());
        escolhas.chooseFile(jpeg);
        EXPECT_FALSE(caixa->Load());
        QApplication::clipboard()->setImage(QImage::fromData(original));
        EXPECT_FALSE(caixa->Paste());
        EXPECT_FALSE(caixa->Clear());
        EXPECT_FALSE(caixa->Cut());
        EXPECT_FALSE(caixa->acLoad->isEnabled());
        EXPECT_FALSE(caixa->acClear->isEnabled());
        EXPECT_TRUE(caixa->acCopy->isEnabled()) << "copying and saving stay";
        EXPECT_EQ(dados->state(), platform::DataSetState::Browse);
        EXPECT_EQ(guardado(), original);
    }
}

TEST_F(PictureControls, ABlobThatHoldsNoPictureShowsAnEmptyBoxAndStaysStored)
{
    dados->edit();
    dados->fieldByName("FOTO").setAsBytes("lixo binário");
    dados->post();
    for (const Controle& c : kControles) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TPictureBox> caixa(c.cria(nullptr, fonte.get()));
        EXPECT_TRUE(caixa->Picture().isNull());
        EXPECT_EQ(caixa->text(), "(imagem inválida)");
        EXPECT_EQ(caixa->PictureBytes(), QByteArray("lixo binário"));
        EXPECT_EQ(dados->state(), platform::DataSetState::Browse);
    }
}

TEST_F(PictureControls, FitModesAndAProportionalFitThatNeverEnlarges)
{
    const QPixmap pequena = QPixmap::fromImage(QImage::fromData(original));  // 20 x 10
    const QPixmap grande =
        QPixmap::fromImage(QImage::fromData(imagem("PNG", {400, 200}, Qt::blue)));
    const QSize area(200, 200);
    const struct {
        TcxImageFitMode modo;
        QSize pequena, grande;
    } casos[] = {
        {ifmNormal, {20, 10}, {400, 200}},
        {ifmStretch, {200, 200}, {200, 200}},
        {ifmProportionalStretch, {20, 10}, {200, 100}},
        {ifmFit, {200, 100}, {200, 100}},
        {ifmFill, {400, 200}, {400, 200}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.modo));
        EXPECT_EQ(AjustaImagem(pequena, area, c.modo).size(), c.pequena);
        EXPECT_EQ(AjustaImagem(grande, area, c.modo).size(), c.grande);
    }
    EXPECT_EQ(ModoDeAjuste("ifmFit"), ifmFit);
    EXPECT_EQ(ModoDeAjuste("qualquer"), ifmNormal);

    // The TB picture fits proportionally: a small picture keeps its size.
    TTBImage tb;
    tb.setDataSource(fonte.get());
    tb.setDataField("FOTO");
    tb.resize(200, 200);
    tb.show();
    EXPECT_EQ(tb.FitMode(), ifmProportionalStretch);
    ASSERT_FALSE(tb.pixmap().isNull());
    EXPECT_EQ(tb.pixmap().size(), QSize(20, 10));
}

TEST_F(PictureControls, Screenshot)
{
    testsupport::writeFile(jpeg, [] {
        // A photo-like picture: a sky, a sun and the ground.
        QImage foto(320, 200, QImage::Format_RGB32);
        for (int y = 0; y < foto.height(); ++y)
            for (int x = 0; x < foto.width(); ++x) {
                const bool chao = y > 140 + (x % 40) / 8;
                const bool sol = (x - 240) * (x - 240) + (y - 50) * (y - 50) < 900;
                foto.setPixelColor(x, y,
                                   sol    ? QColor(255, 210, 40)
                                   : chao ? QColor(40, 140 + y % 30, 50)
                                          : QColor(90 + y / 3, 160 + y / 4, 235));
            }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        foto.save(&buffer, "JPEG", 90);
        return bytes;
    }());
    auto* legenda = new QLabel("Foto do produto", &janela);
    auto* caixa = new TQEPcxDBImage(&janela);
    caixa->setDataSource(fonte.get());
    caixa->setDataField("FOTO");
    caixa->setFitMode(ifmProportionalStretch);
    caixa->setFrameShape(QFrame::StyledPanel);
    janela.layout()->addWidget(legenda);
    static_cast<QVBoxLayout*>(janela.layout())->addWidget(caixa, 1);
    janela.resize(360, 260);
    janela.show();
    escolhas.chooseFile(jpeg);
    ASSERT_TRUE(caixa->Load());
    QApplication::processEvents();
    testsupport::saveScreenshot(janela, "TQEPcxDBImage_foto");
}

TEST_F(PictureControls, TheGridsPictureColumnShowsLoadsAndClearsThePicture)
{
    gridtest::DictionaryScope dicionario({[] {
        TSTabela t;
        t.NomeTabela = "TFOTO";
        TSatrib foto;
        foto.Campo = "FOTO";
        foto.Descricao = "Foto";
        foto.TipoControle = "Imagem";  // the grid compares the letter case
        foto.PropriedadeControle = "ifmFit";
        foto.Tipo = "ftBlob";
        t.Campos.push_back(foto);
        return t;
    }()});
    janela.resize(500, 300);
    TQEPcxGrid* grade = new TQEPcxGrid(&janela);
    janela.layout()->addWidget(grade);
    GridTableView* v = grade->addView("tvFotos");
    v->setDataSource(fonte.get());
    v->addColumn("CODIGO");
    v->addColumn("FOTO");
    grade->set_TabelasControleCases("TFOTO");
    grade->Loaded();
    janela.show();
    GridColumn* coluna = v->columnByField("FOTO");
    ASSERT_TRUE(coluna->usesEditor(GridEditorKind::Image));
    EXPECT_EQ(coluna->ImageFitMode, "ifmFit");

    const QModelIndex celula = v->rows().index(0, v->indexOf(coluna));
    v->tableView()->setCurrentIndex(celula);
    v->tableView()->edit(celula);
    auto* caixa = v->tableView()->findChild<TPictureBox*>();
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->PictureBytes(), original);
    EXPECT_EQ(caixa->FitMode(), ifmFit);
    escolhas.chooseFile(jpeg);
    ASSERT_TRUE(caixa->Load());
    EXPECT_EQ(guardado(), testsupport::readFile(jpeg)) << "the cell writes it to the field";
    QTest::keyClick(caixa, Qt::Key_Delete);
    dados->post();
    EXPECT_TRUE(dados->fieldByName("FOTO").isNull());
}
