// Pictures loaded, pasted and cleared in the picture controls reach the blob column of a
// real database when the record is posted and applied, and come back as they were.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/dataaware/TBImage.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/SqlTestFixture.h"
#include "tests/support/Files.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingStandardDialogs.h"

using namespace zol;
using datasettest::SqlTest;

namespace {

QByteArray jpeg(QColor cor)
{
    return testsupport::pictureBytes("JPEG", {32, 24}, cor);
}

class PictureDatabaseTest : public SqlTest {
protected:
    // The FOTO column as the table holds it now, read again through a new dataset.
    QByteArray fotoGravada()
    {
        // Reopening the client makes the bytes come from the database and not from the row held in
        // memory. It lands on the first row, which is the right one because the test inserts a
        // single customer.
        client->close();
        client->open();
        return client->fieldByName("FOTO").asBytes();
    }

    void aplica(TPictureBox& caixa)
    {
        // Only TQEPcxDBImage is told to hand its picture to the field before the post; a TTBImage
        // fails the cast and goes straight to post().
        if (auto* db = dynamic_cast<TQEPcxDBImage*>(&caixa))
            db->PostEditValue();
        client->post();
        // The result counts the updates that failed, so 0 means the change was applied. A failed
        // ASSERT here ends only this helper, and the calling test goes on.
        ASSERT_EQ(client->applyUpdates(-1), 0);
    }

    testsupport::RecordingPresenter presenter;
    testsupport::RecordingStandardDialogs escolhas;
};

}  // namespace

TEST_P(PictureDatabaseTest, LoadedPastedAndClearedPicturesArePosted)
{
    insertCustomers({"1|Ana|10"});
    platform::ClientDataSet& dados = openCustomers();
    platform::DataSource fonte(&dados);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("foto.jpg");
    testsupport::writeFile(arquivo, jpeg(Qt::blue));
    const QString falso = pasta.filePath("falso.jpg");
    // Text under a .jpg name: Load() has to judge the content, not the extension.
    testsupport::writeFile(falso, "texto");

    TQEPcxDBImage controle;
    TTBImage tb;
    // Both controls work on the same row in turn, so TTBImage starts from the null that the first
    // round's Clear() left.
    for (TPictureBox* caixa :
         {static_cast<TPictureBox*>(&controle), static_cast<TPictureBox*>(&tb)}) {
        SCOPED_TRACE(caixa == &tb ? "TTBImage" : "TQEPcxDBImage");
        if (caixa == &tb) {
            tb.setDataSource(&fonte);
            tb.setDataField("FOTO");
        } else {
            controle.setDataSource(&fonte);
            controle.setDataField("FOTO");
        }
        escolhas.chooseFile(arquivo);
        ASSERT_TRUE(caixa->Load());
        aplica(*caixa);
        EXPECT_EQ(fotoGravada(), testsupport::readFile(arquivo));

        escolhas.chooseFile(falso);
        EXPECT_FALSE(caixa->Load());
        EXPECT_EQ(fotoGravada(), testsupport::readFile(arquivo)) << "a bad file changes nothing";

        // The clipboard carries a decoded image, not the JPEG bytes, so the control has to encode
        // it again; what gets stored is a PNG.
        QApplication::clipboard()->setImage(QImage::fromData(jpeg(Qt::yellow)));
        ASSERT_TRUE(caixa->Paste());
        aplica(*caixa);
        const QByteArray colada = fotoGravada();
        EXPECT_TRUE(colada.startsWith("\x89PNG"));
        EXPECT_EQ(caixa->PictureBytes(), colada);

        ASSERT_TRUE(caixa->Clear());
        aplica(*caixa);
        EXPECT_TRUE(fotoGravada().isEmpty());
        // Empty bytes would also fit a zero-length blob; the null check tells the two apart.
        EXPECT_TRUE(client->fieldByName("FOTO").isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PictureDatabaseTest,
                         testing::Values(testsupport::TestDatabase::Engine::Firebird,
                                         testsupport::TestDatabase::Engine::MariaDb),
                         datasettest::engineParamName);
