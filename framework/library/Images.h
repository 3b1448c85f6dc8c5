#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace zol {

// A picture held for saving as JPEG: the bitmap and the quality it is compressed with.
class TJPEGImage {
public:
    explicit TJPEGImage(QImage bitmap, int compressionQuality = 75);

    int Width() const { return m_bitmap.width(); }
    int Height() const { return m_bitmap.height(); }
    int CompressionQuality() const { return m_quality; }
    void setCompressionQuality(int quality) { m_quality = quality; }
    const QImage& bitmap() const { return m_bitmap; }

    QByteArray jpegData() const;  // empty when it cannot be encoded
    bool SaveToFile(const QString& arquivo) const;

private:
    QImage m_bitmap;
    int m_quality;
};

// A new width x height JPEG (quality 100) holding the picture of the file, stretched into
// the whole area or, proportionally, into its top-left part (the longer side fills the
// area, the other keeps the picture's proportion; the rest stays white). ".jpg" and
// ".jpeg" files are read as JPEG, any other as a bitmap (BMP). A missing or unreadable
// file, or a size below 1 pixel, is told to the user and gives null.
std::unique_ptr<TJPEGImage> ResizeImageFromFile(const QString& arquivo, int largura, int altura,
                                                bool proporcional);

}  // namespace zol
