#pragma once

#include <QTextEdit>

class QImage;

namespace zol {

// The text box of every rich-text control. Its clipboard carries RTF, pictures included,
// so that text copied from one control keeps its formatting in another; pictures can be
// pasted and inserted while AllowObjects is on.
class TRichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichTextEdit(QWidget* parent = nullptr);

    bool AllowObjects = true;

    // Puts the picture at the cursor: PNG and JPEG bytes are kept as they are, any other
    // picture the image readers know is kept as PNG. False, changing nothing, when the
    // bytes hold no picture, objects are not allowed or the box is read-only.
    bool InsertPicture(const QByteArray& bytes);
    bool InsertPicture(const QImage& image);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace zol
