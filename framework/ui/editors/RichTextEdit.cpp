#include "framework/ui/editors/RichTextEdit.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QUrl>
#include <atomic>

#include "platform/rtf/Rtf.h"

namespace zol {
namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
std::atomic<int> pictureCounter{0};

}  // namespace

TRichTextEdit::TRichTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

bool TRichTextEdit::InsertPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull() || !AllowObjects || isReadOnly())
        return false;
    if (format != "png" && format != "jpeg")
        return InsertPicture(image);
    const QString name = QStringLiteral("picture:%1").arg(++pictureCounter);
    document()->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(image.width());
    picture.setHeight(image.height());
    textCursor().insertImage(picture);
    return true;
}

bool TRichTextEdit::InsertPicture(const QImage& image)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return InsertPicture(png);
}

QMimeData* TRichTextEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    QTextDocument selection;
    QTextCursor(&selection).insertFragment(textCursor().selection());
    platform::copyPictures(*document(), selection);
    data->setData(kRtfMime, platform::writeRtf(selection));
    return data;
}

bool TRichTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(kRtfMime) || (AllowObjects && source->hasImage()) ||
           QTextEdit::canInsertFromMimeData(source);
}

void TRichTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    if (source->hasFormat(kRtfMime)) {
        QTextDocument pasted;
        if (platform::readRtf(pasted, source->data(kRtfMime))) {
            if (!AllowObjects) {
                textCursor().insertText(platform::rtfPlainText(pasted));
                return;
            }
            textCursor().insertFragment(QTextDocumentFragment(&pasted));
            platform::copyPictures(pasted, *document());
            return;
        }
    }
    if (source->hasImage() && !source->hasText()) {
        InsertPicture(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    if (!AllowObjects) {
        textCursor().insertText(source->text());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

}  // namespace zol
