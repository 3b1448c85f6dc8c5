#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <map>

#include "platform/core/Windows1252.h"
#include "platform/rtf/Rtf.h"

namespace platform {
namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kPageWidthTwips = 9360;  // 6.5 inches: a letter page less its margins

int twips(double pixels)
{
    return qRound(pixels * kTwipsPerPixel);
}

int numberFormat(QTextListFormat::Style style)
{
    switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23;  // bullet
    }
}

QByteArray escape(const QString& text)
{
    QByteArray r;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            r += '\\';
            r += char(u);
        } else if (u == '\t') {
            r += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            r += "\\line ";
        } else if (u == QChar::Nbsp) {
            r += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            r += char(u);
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            continue;
        } else if (const int code = windows1252Code(u); code > 0) {
            r += "\\'" + QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            r += "\\u" + QByteArray::number(qint16(u)) + "?";
        }
    }
    return r;
}

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    QByteArray write()
    {
        QByteArray body;
        writeFrame(body, document_.rootFrame());
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        if (fonts_.isEmpty())
            font({});
        for (int i = 0; i < fonts_.size(); ++i)
            rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escape(fonts_[i]) + ";}";
        rtf += "}\n{\\colortbl ;";
        for (const QColor& c : colors_)
            rtf += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ';';
        rtf += "}\n";
        if (!lists_.empty())
            rtf += listTables();
        rtf += body + "}";
        return rtf;
    }

private:
    // Blocks and tables of a frame in order; every paragraph but the last ends with \par
    // (a table's rows end themselves).
    void writeFrame(QByteArray& out, QTextFrame* frame)
    {
        for (auto it = frame->begin(); !it.atEnd();) {
            QTextFrame* child = it.currentFrame();
            const QTextBlock block = it.currentBlock();
            ++it;
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                writeTable(out, *table, 1);
            } else if (child) {
                writeFrame(out, child);
            } else if (block.isValid()) {
                writeBlock(out, block, 0);
                if (!it.atEnd())
                    out += it.currentFrame() || !pageBreakBefore(it.currentBlock()) ? "\\par\n"
                                                                                    : "\\page\n";
            }
        }
    }

    static bool pageBreakBefore(const QTextBlock& block)
    {
        return block.isValid() &&
               (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }

    // The outermost table (depth 1) defines each row before its cells and again before
    // \row; a nested one after its cells, in {\*\nesttableprops ...\nestrow}, followed by
    // what readers without nested tables take instead.
    void writeTable(QByteArray& out, QTextTable& table, int depth)
    {
        const QList<int> boundaries = cellBoundaries(table);
        for (int row = 0; row < table.rows(); ++row) {
            QByteArray definition = "\\trowd\\trgaph70\\trleft0";
            for (int column = 0; column < table.columns(); ++column)
                definition +=
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                    QByteArray::number(boundaries[column]);
            if (depth == 1)
                out += definition + "\n";
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() == row && cell.column() == column)
                    writeCell(out, cell, depth);
                else
                    out += "\\pard\\intbl" + itap(depth) + ' ';
                out += depth == 1 ? "\\cell\n" : "\\nestcell\n";
            }
            if (depth == 1)
                out += definition + "\\row\n";
            else
                out += "{\\*\\nesttableprops" + definition + "\\nestrow}{\\nonesttables\\par}\n";
        }
    }

    // A cell's paragraphs and the tables nested in it; its last paragraph is closed by
    // the cell's end.
    void writeCell(QByteArray& out, const QTextTableCell& cell, int depth)
    {
        for (auto it = cell.begin(); !it.atEnd();) {
            QTextFrame* child = it.currentFrame();
            const QTextBlock block = it.currentBlock();
            ++it;
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                writeTable(out, *table, depth + 1);
                continue;
            }
            if (!block.isValid())
                continue;
            writeBlock(out, block, depth);
            if (!it.atEnd())
                out += "\\par\n";
        }
    }

    static QByteArray itap(int depth)
    {
        return depth > 1 ? "\\itap" + QByteArray::number(depth) : QByteArray();
    }

    QList<int> cellBoundaries(const QTextTable& table) const
    {
        const QList<QTextLength> constraints = table.format().columnWidthConstraints();
        const int columns = table.columns();
        QList<int> widths(columns, 0);
        int fixed = 0, open = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength length = constraints.value(c);
            if (length.type() == QTextLength::FixedLength)
                widths[c] = std::max(1, twips(length.rawValue()));
            else if (length.type() == QTextLength::PercentageLength)
                widths[c] = std::max(1, int(kPageWidthTwips * length.rawValue() / 100));
            else
                ++open;
            fixed += widths[c];
        }
        const int share = open ? std::max(360, (kPageWidthTwips - fixed) / open) : 0;
        QList<int> boundaries;
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            right += widths[c] ? widths[c] : share;
            boundaries << right;
        }
        return boundaries;
    }

    void writeBlock(QByteArray& out, const QTextBlock& block, int depth)
    {
        const QTextBlockFormat f = block.blockFormat();
        out += "\\pard";
        if (depth > 0)
            out += "\\intbl" + itap(depth);
        out += alignment(f.alignment());
        int left = twips(f.leftMargin());
        int first = twips(f.textIndent());
        QTextList* list = block.textList();
        if (list) {
            const int level = std::clamp(list->format().indent() - 1, 0, 8);
            left += 360 * (level + 1);
            first -= 360;
            out += "\\ls" + QByteArray::number(listNumber(list)) + "\\ilvl" +
                   QByteArray::number(level);
        }
        if (left)
            out += "\\li" + QByteArray::number(left);
        if (first)
            out += "\\fi" + QByteArray::number(first);
        if (const int right = twips(f.rightMargin()))
            out += "\\ri" + QByteArray::number(right);
        if (const int before = twips(f.topMargin()))
            out += "\\sb" + QByteArray::number(before);
        if (const int after = twips(f.bottomMargin()))
            out += "\\sa" + QByteArray::number(after);
        if (list) {
            // For readers without lists: the item's mark as text.
            const bool bullet = numberFormat(list->format().style()) == 23;
            out += "{\\listtext " + (bullet ? QByteArray("\\'95") : escape(list->itemText(block))) +
                   "\\tab}";
        }
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            any = true;
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    out += picture(cf.toImageFormat());
                continue;
            }
            if (cf.objectType() == kRtfHiddenTextObject) {
                for (int i = 0; i < fragment.length(); ++i)
                    out += hiddenText(cf);
                continue;
            }
            out += '{' + charFormat(cf) + ' ' + escape(fragment.text()) + '}';
        }
        if (!any)
            out += charFormat(block.charFormat()) + ' ';
    }

    static QByteArray alignment(Qt::Alignment a)
    {
        if (a & Qt::AlignHCenter)
            return "\\qc";
        if (a & Qt::AlignRight)
            return "\\qr";
        if (a & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    int listNumber(QTextList* list)
    {
        const auto found = lists_.find(list);
        if (found != lists_.end())
            return found->second;
        const int number = int(lists_.size()) + 1;
        lists_[list] = number;
        listOrder_ << list;
        return number;
    }

    // One list definition a list: every level numbered (or bulleted) as the list is.
    QByteArray listTables() const
    {
        QByteArray table = "{\\*\\listtable";
        QByteArray overrides = "{\\*\\listoverridetable";
        for (int i = 0; i < listOrder_.size(); ++i) {
            const int nfc = numberFormat(listOrder_[i]->format().style());
            const QByteArray id = QByteArray::number(1000 + i);
            table += "\n{\\list\\listtemplateid" + id + "\\listsimple0";
            for (int level = 0; level < 9; ++level) {
                table += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" +
                         QByteArray::number(nfc) + "\\leveljc0\\levelstartat1\\levelfollow0";
                if (nfc == 23)
                    table += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    table += "{\\leveltext\\'02\\'0" + QByteArray::number(level) +
                             ".;}{\\levelnumbers\\'01;}";
                table += "\\fi-360\\li" + QByteArray::number(360 * (level + 1)) + "}";
            }
            table += "\\listid" + id + "}";
            overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" +
                         QByteArray::number(i + 1) + "}";
        }
        return table + "}\n" + overrides + "}\n";
    }

    int font(const QString& name)
    {
        if (name.isEmpty()) {
            const QString standard = document_.defaultFont().family();
            return font(standard.isEmpty() ? QStringLiteral("Arial") : standard);
        }
        const auto found = fontIndex_.constFind(name);
        if (found != fontIndex_.constEnd())
            return *found;
        fonts_ << name;
        fontIndex_.insert(name, int(fonts_.size()) - 1);
        return int(fonts_.size()) - 1;
    }

    int color(const QColor& c)
    {
        const QColor rgb = c.toRgb();
        const quint64 key = rgb.rgba64();
        const auto found = colorIndex_.constFind(key);
        if (found != colorIndex_.constEnd())
            return *found;
        colors_ << rgb;
        colorIndex_.insert(key, int(colors_.size()));  // entry 0 is the automatic colour
        return int(colors_.size());
    }

    QByteArray charFormat(const QTextCharFormat& f)
    {
        QByteArray r;
        const QStringList families = f.fontFamilies().toStringList();
        r += "\\f" + QByteArray::number(font(families.value(0)));
        const double points =
            f.fontPointSize() > 0 ? f.fontPointSize() : document_.defaultFont().pointSizeF();
        r += "\\fs" + QByteArray::number(qRound((points > 0 ? points : 12) * 2));
        const QStringList kept = f.property(kRtfKeptFormatting).toStringList();
        if (f.fontWeight() >= QFont::DemiBold)
            r += "\\b";
        if (f.fontItalic())
            r += "\\i";
        if (!kept.contains(QStringLiteral("uldb"))) {
            switch (f.underlineStyle()) {
                case QTextCharFormat::NoUnderline:
                    break;
                case QTextCharFormat::DotLine:
                    r += "\\uld";
                    break;
                case QTextCharFormat::DashUnderline:
                    r += "\\uldash";
                    break;
                case QTextCharFormat::DashDotLine:
                    r += "\\uldashd";
                    break;
                case QTextCharFormat::DashDotDotLine:
                    r += "\\uldashdd";
                    break;
                case QTextCharFormat::WaveUnderline:
                    r += "\\ulwave";
                    break;
                default:
                    r += "\\ul";
                    break;
            }
        }
        if (f.fontStrikeOut() && !kept.contains(QStringLiteral("striked1")))
            r += "\\strike";
        for (const QString& word : kept)
            r += '\\' + word.toLatin1();
        if (f.fontCapitalization() == QFont::AllUppercase)
            r += "\\caps";
        else if (f.fontCapitalization() == QFont::SmallCaps)
            r += "\\scaps";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            r += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            r += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            r += "\\cf" + QByteArray::number(color(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            r += "\\highlight" + QByteArray::number(color(f.background().color()));
        return r;
    }

    QByteArray hiddenText(const QTextCharFormat& object)
    {
        const QStringList texts = object.property(kRtfHiddenTexts).toStringList();
        const QVariantList formats = object.property(kRtfHiddenFormats).toList();
        QByteArray r;
        for (qsizetype i = 0; i < texts.size(); ++i)
            r += '{' + charFormat(formats.value(i).value<QTextFormat>().toCharFormat()) + "\\v " +
                 escape(texts[i]) + '}';
        return r;
    }

    // A picture Qt cannot draw goes back as it came, whatever stands for it on the screen.
    static QByteArray metafile(const QTextImageFormat& f)
    {
        const QByteArray kind = f.property(kRtfPictureKind).toByteArray();
        // Readers want the extent (hundredths of a millimetre): without one, the size shown.
        QSize extent = f.property(kRtfPictureExtent).toSize();
        if (extent.isEmpty())
            extent = QSize(qRound(f.width() * 2540 / 96), qRound(f.height() * 2540 / 96));
        QByteArray r = "{\\pict\\" + kind + "\\picw" + QByteArray::number(extent.width()) +
                       "\\pich" + QByteArray::number(extent.height());
        if (f.width() > 0 && f.height() > 0)
            r += "\\picwgoal" + QByteArray::number(twips(f.width())) + "\\pichgoal" +
                 QByteArray::number(twips(f.height()));
        return r + "\n" + hexLines(f.property(kRtfPictureBytes).toByteArray()) + "}";
    }

    static QByteArray hexLines(const QByteArray& bytes)
    {
        const QByteArray hex = bytes.toHex();
        QByteArray r;
        for (qsizetype i = 0; i < hex.size(); i += 128)
            r += hex.mid(i, 128) + '\n';
        return r;
    }

    // The picture's own bytes when they are PNG or JPEG; any other picture as PNG.
    QByteArray picture(const QTextImageFormat& f) const
    {
        if (f.hasProperty(kRtfPictureKind))
            return metafile(f);
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray bytes;
        QImage image;
        QSize size;
        if (resource.typeId() == QMetaType::QByteArray) {
            bytes = resource.toByteArray();
            // PNG and JPEG bytes go out as they are: their header gives the size, and the
            // picture (which may unpack to far more than its bytes) is never decoded.
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QByteArray format = reader.format();
            if (format == "png" || format == "jpeg")
                size = reader.size();
            else
                image.loadFromData(bytes);
        } else if (resource.typeId() == QMetaType::QImage) {
            image = resource.value<QImage>();
        } else if (resource.typeId() == QMetaType::QPixmap) {
            image = resource.value<QPixmap>().toImage();
        }
        QByteArray kind;
        if (size.isValid() && !size.isEmpty()) {
            kind = bytes.startsWith("\x89PNG") ? "\\pngblip" : "\\jpegblip";
        } else {
            if (image.isNull())
                return {};
            size = image.size();
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            kind = "\\pngblip";
        }
        const double width = f.width() > 0 ? f.width() : size.width();
        const double height = f.height() > 0 ? f.height() : size.height();
        QByteArray r = "{\\pict" + kind + "\\picw" + QByteArray::number(size.width()) + "\\pich" +
                       QByteArray::number(size.height()) + "\\picwgoal" +
                       QByteArray::number(twips(width)) + "\\pichgoal" +
                       QByteArray::number(twips(height)) + "\n";
        return r + hexLines(bytes) + "}";
    }

    const QTextDocument& document_;
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    QList<QColor> colors_;
    QHash<quint64, int> colorIndex_;
    std::map<QTextList*, int> lists_;
    QList<QTextList*> listOrder_;
};

void appendPlainText(QString& out, QTextFrame* frame)
{
    bool first = true;
    auto separate = [&] {
        if (!std::exchange(first, false))
            out += QStringLiteral("\r\n");
    };
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            for (int row = 0; row < table->rows(); ++row) {
                separate();
                for (int column = 0; column < table->columns(); ++column) {
                    if (column > 0)
                        out += u'\t';
                    const QTextTableCell cell = table->cellAt(row, column);
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    QTextCursor cursor = cell.firstCursorPosition();
                    cursor.setPosition(cell.lastCursorPosition().position(),
                                       QTextCursor::KeepAnchor);
                    out += cursor.selection()
                               .toPlainText()
                               .remove(QChar::ObjectReplacementCharacter)
                               .replace(u'\n', QStringLiteral(" "));
                }
            }
        } else if (it.currentFrame()) {
            separate();
            appendPlainText(out, it.currentFrame());
        } else {
            const QTextBlock block = it.currentBlock();
            auto next = it;
            ++next;
            const bool beforeTable =
                !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame());
            if (first && beforeTable && block.text().isEmpty())
                continue;  // the block Qt keeps before a table that opens the document
            separate();
            QString text = block.text();
            text.remove(QChar::ObjectReplacementCharacter);
            text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
            out += text;
        }
    }
}

}  // namespace

void copyPictures(const QTextDocument& from, QTextDocument& to)
{
    for (QTextBlock b = to.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl name(f.toImageFormat().name());
            const QVariant picture = from.resource(QTextDocument::ImageResource, name);
            if (picture.isValid() && !to.resource(QTextDocument::ImageResource, name).isValid())
                to.addResource(QTextDocument::ImageResource, name, picture);
        }
}

QByteArray writeRtf(const QTextDocument& document)
{
    return RtfWriter(document).write();
}

QString rtfPlainText(const QTextDocument& document)
{
    QString out;
    appendPlainText(out, document.rootFrame());
    return out;
}

QString rtfPlainText(const QByteArray& rtf)
{
    if (!isRtf(rtf))
        return fromWindows1252(rtf);
    QTextDocument document;
    readRtf(document, rtf);
    return rtfPlainText(document);
}

}  // namespace platform
