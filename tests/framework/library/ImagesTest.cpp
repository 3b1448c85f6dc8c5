/*
 * Resizes pictures made on the spot and looks at single pixels of the decoded result to see where
 * the picture landed on its canvas. The fixture writes a plain red image to a temporary folder,
 * ResizeImageFromFile reads it back, and the JPEG bytes it returns are decoded for sampling.
 * Failures return null and show a message box, which the recording presenter keeps for checking.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "framework/library/Images.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

// googletest builds a new fixture for each test, so the folder and the list of shown boxes start
// empty every time.
class Images : public ::testing::Test {
protected:
    // A picture of one colour, saved in the given format.
    QString picture(const QString& name, int width, int height, const char* format) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 0, 0));
        const QString file = dir.filePath(name);
        EXPECT_TRUE(image.save(file, format, 95));
        return file;
    }

    static QImage decoded(const TJPEGImage& jpeg)
    {
        return QImage::fromData(jpeg.jpegData(), "JPEG");
    }

    // JPEG is lossy, so colours are tested by range: the fill of (200, 0, 0) may drift and still
    // count as red.
    static bool isRed(QColor c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; }
    static bool isWhite(QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() > 220; }

    QTemporaryDir dir;
    testsupport::RecordingPresenter presenter;
};

}  // namespace

TEST_F(Images, ProportionalResizeFillsTheTopLeftOfTheCanvas)
{
    // 400 x 200 into 100 x 100 scales by a quarter, giving a 100 x 50 picture with white below it.
    // The samples at y 47 and y 53 stay a few pixels off the edge at 50, where compression blurs
    // red into white.
    const QString file = picture("largo.jpg", 400, 200, "JPEG");
    const auto jpeg = ResizeImageFromFile(file, 100, 100, true);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->CompressionQuality(), 100);
    const QImage image = decoded(*jpeg);
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_TRUE(isRed(image.pixelColor(50, 25)));
    EXPECT_TRUE(isRed(image.pixelColor(98, 47)));
    EXPECT_TRUE(isWhite(image.pixelColor(50, 53)));  // below the 100 x 50 picture
    EXPECT_TRUE(isWhite(image.pixelColor(5, 95)));

    // A tall picture keeps the height and leaves the right side.
    const auto alto = ResizeImageFromFile(picture("alto.jpeg", 100, 400, "JPEG"), 80, 80, true);
    // 100 x 400 into 80 x 80 scales by a fifth, giving 20 x 80: x 10 lies in the picture and x 30
    // beside it.
    ASSERT_TRUE(alto);
    const QImage tall = decoded(*alto);
    EXPECT_TRUE(isRed(tall.pixelColor(10, 70)));
    EXPECT_TRUE(isWhite(tall.pixelColor(30, 40)));  // 20 x 80 picture
}

TEST_F(Images, StretchedResizeAndBitmapFiles)
{
    // The upper-case extension must be accepted like the lower-case one. The sample near the far
    // corner shows that the picture reaches the whole 64 x 32 canvas.
    const auto esticado =
        ResizeImageFromFile(picture("largo.JPG", 400, 200, "JPEG"), 64, 32, false);
    ASSERT_TRUE(esticado);
    const QImage image = decoded(*esticado);
    ASSERT_EQ(image.size(), QSize(64, 32));
    EXPECT_TRUE(isRed(image.pixelColor(62, 30)));

    const auto bitmap = ResizeImageFromFile(picture("quadro.bmp", 30, 30, "BMP"), 10, 10, true);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(isRed(decoded(*bitmap).pixelColor(9, 9)));  // square: fills the canvas

    const QString saved = dir.filePath("salvo.jpg");
    ASSERT_TRUE(bitmap->SaveToFile(saved));
    EXPECT_EQ(QImage(saved).size(), QSize(10, 10));
    // Success must be silent: none of the calls above may show a box.
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(Images, FailuresAreToldAndGiveNull)
{
    const QString ausente = dir.filePath("nao-existe.jpg");
    EXPECT_FALSE(ResizeImageFromFile(ausente, 10, 10, true));

    QFile falso(dir.filePath("falso.jpg"));
    ASSERT_TRUE(falso.open(QIODevice::WriteOnly));
    falso.write("isto não é uma imagem");
    // Closing writes the buffered text to disk before the resize opens the file by name.
    falso.close();
    EXPECT_FALSE(ResizeImageFromFile(falso.fileName(), 10, 10, true));
    // A JPEG named as a bitmap is read as a bitmap.
    EXPECT_FALSE(ResizeImageFromFile(picture("disfarcado.bmp", 10, 10, "JPEG"), 10, 10, true));
    // A width of zero is refused with a message, although the picture itself is good.
    EXPECT_FALSE(ResizeImageFromFile(picture("ok.jpg", 10, 10, "JPEG"), 0, 10, true));

    // One box per failure, in the order of the calls: missing file, text named as JPEG, JPEG named
    // as bitmap, zero width. The indexes below depend on that order.
    ASSERT_EQ(presenter.shown.size(), 4);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "Erro ao redimensionar imagem!\r\rArquivo \"" + ausente + "\" não encontrado!");
    EXPECT_EQ(presenter.shown[1].dialogo.pTexto,
              "Erro ao redimensionar imagem. Possível corrompimento do arquivo.");
    EXPECT_EQ(presenter.shown[2].dialogo.pTexto,
              "Erro ao redimensionar imagem. Possível corrompimento do arquivo.");
    EXPECT_TRUE(presenter.shown[3].dialogo.pTexto.startsWith("Erro ao redimensionar imagem!"));
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);
}
