#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <vector>

#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePages.h"

namespace platform {
namespace {

using rtf::CodePageDecoder;
using rtf::codePageOfCharset;

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch

// Control words of formatting Qt cannot show; kept in the character format.
const QSet<QByteArray>& keptWords()
{
    static const QSet<QByteArray> words{"uldb", "striked", "outl", "shad", "embo", "impr"};
    return words;
}

const QSet<QByteArray>& hiddenDestinations()
{
    static const QSet<QByteArray> words{"info",        "stylesheet",   "header",
                                        "headerl",     "headerr",      "headerf",
                                        "footer",      "footerl",      "footerr",
                                        "footerf",     "footnote",     "fldinst",
                                        "revtbl",      "rsidtbl",      "xmlnstbl",
                                        "generator",   "themedata",    "colorschememapping",
                                        "datastore",   "latentstyles", "object",
                                        "objdata",     "nonshppict",   "bkmkstart",
                                        "bkmkend",     "pntext",       "pntxta",
                                        "pntxtb",      "template",     "filetbl",
                                        "listtext",    "mmathPr",      "pgdsctbl",
                                        "leveltext",   "levelnumbers", "listname",
                                        "annotation",  "atnid",        "atnauthor",
                                        "txfieldtext", "fldtype",      "protusertbl",
                                        "nonesttables"};
    return words;
}

// Destinations whose text is shown (or read) even when written as {\*\...}.
const QSet<QByteArray>& knownOptionalDestinations()
{
    static const QSet<QByteArray> words{"shppict",           "pn",      "listtable",
                                        "listoverridetable", "fldrslt", "nesttableprops"};
    return words;
}

QTextListFormat::Style listStyle(int numberFormat, int level)
{
    switch (numberFormat) {
        case 0:
            return QTextListFormat::ListDecimal;
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        default:
            break;
    }
    static const QTextListFormat::Style bullets[] = {
        QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
    return bullets[level % 3];
}

std::atomic<int> pictureCounter{0};

class RtfReader {
public:
    RtfReader(QTextDocument& document, const QByteArray& rtf) : rtf_(rtf), cursor_(&document) {}

    void read()
    {
        QTextDocument& document = *cursor_.document();
        document.clear();
        cursor_ = QTextCursor(&document);
        cursor_.beginEditBlock();
        while (pos_ < rtf_.size()) {
            const char c = rtf_.at(pos_++);
            if (c == '{') {
                flushBytes();
                stack_.push_back(state_);
                pendingSkip_ = 0;
            } else if (c == '}') {
                flushBytes();
                closeGroup();
                if (stack_.empty())
                    break;  // the document's group is closed: what follows is not RTF
            } else if (c == '\\') {
                controlSequence();
            } else if (c != '\r' && c != '\n') {
                textByte(c);
            }
        }
        flushBytes();
        if (!runs_.empty())
            endParagraph();
        cursor_.endEditBlock();
    }

private:
    enum class Destination {
        Text,
        Hidden,
        FontTable,
        ColorTable,
        ListTable,
        ListOverrides,
        OldList,
        Picture,
        NestedRow  // {\*\nesttableprops ...}: a nested table's row definition and its end
    };

    struct Paragraph {
        Qt::Alignment alignment = Qt::AlignLeft;
        int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;
        int depth = 0;  // tables the paragraph lies in: \intbl is 1, \itapN is N
        bool pageBreakBefore = false;
        int list = 0;  // \ls; negative for the older \pn lists (-1 bullets, -2 numbers)
        int level = 0;
        int oldListFormat = 23;
    };

    struct State {
        Destination destination = Destination::Text;
        bool bold = false, italic = false, strikeOut = false, hidden = false;
        QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
        QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
        QFont::Capitalization capitals = QFont::MixedCase;
        QStringList kept;
        int font = -1;
        int halfPoints = 24;
        int color = 0, highlight = 0;
        int unicodeSkip = 1;
        Paragraph paragraph;
    };

    struct Run {
        QString text;
        QTextCharFormat format;
        // A hidden-text object's runs, put into its format when the paragraph is placed:
        // kept here, appending to them costs the new text alone.
        QStringList hiddenTexts;
        QVariantList hiddenFormats;
    };

    // ---- tokens

    void controlSequence()
    {
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_.at(pos_);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_.at(pos_))))
            ++pos_;
        const QByteArray word = rtf_.mid(start, pos_ - start);
        bool hasNumber = false, negative = false;
        long long number = 0;
        if (pos_ < rtf_.size() && rtf_.at(pos_) == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_.at(pos_)))) {
            hasNumber = true;
            number = std::min<long long>(number * 10 + (rtf_.at(pos_) - '0'), 1'000'000'000);
            ++pos_;
        }
        if (pos_ < rtf_.size() && rtf_.at(pos_) == ' ')
            ++pos_;  // the delimiter belongs to the word
        flushBytes();
        const bool optional = std::exchange(optional_, false);
        controlWord(word, hasNumber, static_cast<int>(negative ? -number : number), optional);
    }

    void controlSymbol(char c)
    {
        if (c == '\'') {
            bool ok = false;
            const int byte = rtf_.mid(pos_, 2).toInt(&ok, 16);
            pos_ = std::min(pos_ + 2, rtf_.size());
            if (ok)
                textByte(static_cast<char>(byte));
            return;
        }
        flushBytes();
        switch (c) {
            case '\\':
            case '{':
            case '}':
                textByte(c);
                break;
            case '~':
                text(QStringLiteral("\u00A0"));
                break;
            case '_':
                text(QStringLiteral("\u2011"));
                break;
            case '-':
                break;  // optional hyphen
            case '*':
                optional_ = true;
                break;
            case '\r':
            case '\n':
                paragraphMark();
                break;
            default:
                if (pendingSkip_ > 0)
                    --pendingSkip_;
                break;
        }
    }

    void controlWord(const QByteArray& w, bool hasNumber, int n, bool optional)
    {
        const bool on = !hasNumber || n != 0;
        Destination& destination = state_.destination;
        if (optional && !knownOptionalDestinations().contains(w)) {
            destination = Destination::Hidden;  // an optional destination not read here
            return;
        }
        if (w == "u" && hasNumber) {
            unicode(n < 0 ? n + 65536 : n);
            return;
        }
        if (w == "uc") {
            state_.unicodeSkip = std::max(0, n);
            return;
        }
        if (w == "bin") {
            const qsizetype length = std::clamp<qsizetype>(n, 0, rtf_.size() - pos_);
            if (destination == Destination::Picture)
                picture_.data += rtf_.mid(pos_, length);
            pos_ += length;
            return;
        }
        if (hiddenDestinations().contains(w)) {
            destination = Destination::Hidden;
            return;
        }
        if (w == "ansicpg" && hasNumber) {
            codePage_ = n;
            return;
        }
        switch (destination) {
            case Destination::Hidden:
                return;
            case Destination::FontTable:
                fontTableWord(w, n);
                return;
            case Destination::ColorTable:
                colorTableWord(w, n);
                return;
            case Destination::ListTable:
            case Destination::ListOverrides:
                listTableWord(w, n);
                return;
            case Destination::Picture:
                pictureWord(w, n);
                return;
            case Destination::OldList:
                oldListWord(w, n);
                return;
            case Destination::NestedRow:
                nestedRowWord(w, n);
                return;
            case Destination::Text:
                break;
        }
        if (w == "fonttbl") {
            destination = Destination::FontTable;
        } else if (w == "colortbl") {
            destination = Destination::ColorTable;
            colors_.clear();
            color_ = QColor(0, 0, 0);
            colorSet_ = false;
        } else if (w == "listtable") {
            destination = Destination::ListTable;
        } else if (w == "listoverridetable") {
            destination = Destination::ListOverrides;
        } else if (w == "pict") {
            destination = Destination::Picture;
            picture_ = Picture{};
            pictureGroup_ = stack_.size();
        } else if (w == "nesttableprops") {
            destination = Destination::NestedRow;
        } else if (w == "pn") {
            destination = Destination::OldList;
            state_.paragraph.list = -1;
        } else if (paragraphWord(w, hasNumber, n) || tableWord(w, n)) {
        } else if (keptWords().contains(w)) {
            const QString word =
                QString::fromLatin1(w) + (w == "striked" ? QStringLiteral("1") : QString());
            state_.kept.removeAll(word);
            if (on)
                state_.kept << word;
            if (w == "uldb")
                state_.underline =
                    on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
            if (w == "striked")
                state_.strikeOut = on;
        } else {
            characterWord(w, on, n);
        }
    }

    bool paragraphWord(const QByteArray& w, bool hasNumber, int n)
    {
        Paragraph& p = state_.paragraph;
        if (w == "par" || w == "sect") {
            paragraphMark();
        } else if (w == "page") {
            paragraphMark();
            nextPageBreak_ = true;
        } else if (w == "pard") {
            p = Paragraph();
        } else if (w == "ql") {
            p.alignment = Qt::AlignLeft;
        } else if (w == "qc") {
            p.alignment = Qt::AlignHCenter;
        } else if (w == "qr") {
            p.alignment = Qt::AlignRight;
        } else if (w == "qj") {
            p.alignment = Qt::AlignJustify;
        } else if (w == "li") {
            p.leftIndent = n;
        } else if (w == "ri") {
            p.rightIndent = n;
        } else if (w == "fi") {
            p.firstIndent = n;
        } else if (w == "sb") {
            p.spaceBefore = n;
        } else if (w == "sa") {
            p.spaceAfter = n;
        } else if (w == "pagebb") {
            p.pageBreakBefore = !hasNumber || n != 0;
        } else if (w == "ls") {
            p.list = n;
        } else if (w == "ilvl") {
            p.level = std::clamp(n, 0, 8);
        } else if (w == "line") {
            text(QString(QChar::LineSeparator));
        } else if (w == "tab") {
            text(QStringLiteral("\t"));
        } else {
            return false;
        }
        return true;
    }

    bool tableWord(const QByteArray& w, int n)
    {
        Paragraph& p = state_.paragraph;
        if (w == "intbl") {
            p.depth = std::max(p.depth, 1);
        } else if (w == "itap") {
            p.depth = std::clamp(n, 0, kDeepestTable);
        } else if (w == "trowd") {
            rowDefinition_ = RowDefinition{};
        } else if (w == "trleft") {
            rowDefinition_.left = n;
        } else if (w == "cellx") {
            rowDefinition_.boundaries.push_back(n);
        } else if (w == "cell") {
            endCell(1);
        } else if (w == "nestcell") {
            endCell(std::max(2, p.depth));
        } else if (w == "row") {
            endRow(1, rowDefinition_);
        } else if (w == "nestrow") {
            endRow(std::max(2, int(tables_.size())), nestedRow_);
        } else {
            return false;
        }
        return true;
    }

    void characterWord(const QByteArray& w, bool on, int n)
    {
        State& s = state_;
        if (w == "plain") {
            State plain;
            plain.destination = s.destination;
            plain.unicodeSkip = s.unicodeSkip;
            plain.paragraph = s.paragraph;
            s = plain;
        } else if (w == "b") {
            s.bold = on;
        } else if (w == "i") {
            s.italic = on;
        } else if (w == "v") {
            s.hidden = on;
        } else if (w == "ul" || w == "ulw" || w == "ulth" || w == "ulhair") {
            s.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        } else if (w == "uld" || w == "ulthd") {
            s.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        } else if (w == "uldash" || w == "ulthdash" || w == "ulldash") {
            s.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        } else if (w == "uldashd" || w == "ulthdashd") {
            s.underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline;
        } else if (w == "uldashdd" || w == "ulthdashdd") {
            s.underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline;
        } else if (w == "ulwave" || w == "ulhwave" || w == "ululdbwave") {
            s.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        } else if (w == "ulnone") {
            s.underline = QTextCharFormat::NoUnderline;
            s.kept.removeAll(QStringLiteral("uldb"));
        } else if (w == "strike") {
            s.strikeOut = on;
        } else if (w == "caps") {
            s.capitals = on ? QFont::AllUppercase : QFont::MixedCase;
        } else if (w == "scaps") {
            s.capitals = on ? QFont::SmallCaps : QFont::MixedCase;
        } else if (w == "super") {
            s.vertical = QTextCharFormat::AlignSuperScript;
        } else if (w == "sub") {
            s.vertical = QTextCharFormat::AlignSubScript;
        } else if (w == "nosupersub") {
            s.vertical = QTextCharFormat::AlignNormal;
        } else if (w == "f") {
            s.font = n;
        } else if (w == "fs") {
            s.halfPoints = n > 0 ? std::min(n, 3276) : 24;
        } else if (w == "cf") {
            s.color = n;
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            s.highlight = n;
        } else if (w == "emdash") {
            text(QStringLiteral("\u2014"));
        } else if (w == "endash") {
            text(QStringLiteral("\u2013"));
        } else if (w == "bullet") {
            text(QStringLiteral("\u2022"));
        } else if (w == "lquote") {
            text(QStringLiteral("\u2018"));
        } else if (w == "rquote") {
            text(QStringLiteral("\u2019"));
        } else if (w == "ldblquote") {
            text(QStringLiteral("\u201C"));
        } else if (w == "rdblquote") {
            text(QStringLiteral("\u201D"));
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            text(QStringLiteral(" "));
        } else if (pendingSkip_ > 0) {
            --pendingSkip_;
        }
    }

    // ---- tables of the header

    void fontTableWord(const QByteArray& w, int n)
    {
        if (w == "f") {
            font_ = n;
            fontName_.clear();
        } else if (w == "fcharset" && font_ >= 0) {
            fontCodePage_[font_] = codePageOfCharset(n);
        }
    }

    void colorTableWord(const QByteArray& w, int n)
    {
        const int value = std::clamp(n, 0, 255);
        if (w == "red")
            color_.setRed(value), colorSet_ = true;
        else if (w == "green")
            color_.setGreen(value), colorSet_ = true;
        else if (w == "blue")
            color_.setBlue(value), colorSet_ = true;
    }

    void listTableWord(const QByteArray& w, int n)
    {
        if (w == "list") {
            levels_.clear();
        } else if (w == "listlevel") {
            levels_.push_back(23);
        } else if ((w == "levelnfc" || w == "levelnfcn") && !levels_.empty()) {
            levels_.back() = n;
        } else if (w == "listid") {
            if (state_.destination == Destination::ListTable)
                listLevels_[n] = levels_;
            else
                overrideList_ = n;
        } else if (w == "ls" && state_.destination == Destination::ListOverrides) {
            listOfOverride_[n] = overrideList_;
        }
    }

    void oldListWord(const QByteArray& w, int n)
    {
        Paragraph& p = state_.paragraph;
        if (w == "pnlvlblt") {
            p.list = -1;
            p.oldListFormat = 23;
        } else if (w == "pnlvlbody" || w == "pndec") {
            p.list = -2;
            p.oldListFormat = 0;
        } else if (w == "pnlvl") {
            p.level = std::clamp(n - 1, 0, 8);
        } else if (w == "pnucrm" || w == "pnlcrm" || w == "pnucltr" || w == "pnlcltr") {
            p.list = -2;
            p.oldListFormat = w == "pnucrm" ? 1 : w == "pnlcrm" ? 2 : w == "pnucltr" ? 3 : 4;
        }
    }

    void nestedRowWord(const QByteArray& w, int n)
    {
        if (w == "trowd")
            nestedRow_ = RowDefinition{};
        else if (w == "trleft")
            nestedRow_.left = n;
        else if (w == "cellx")
            nestedRow_.boundaries.push_back(n);
        else if (w == "nestrow")
            endRow(std::max(2, int(tables_.size())), nestedRow_);
    }

    void pictureWord(const QByteArray& w, int n)
    {
        if (w == "pngblip")
            picture_.format = "png";
        else if (w == "jpegblip")
            picture_.format = "jpeg";
        else if (w == "emfblip")
            picture_.format = "emfblip";
        else if (w == "wmetafile")
            picture_.format = "wmetafile" + QByteArray::number(n > 0 ? n : 1);
        else if (w == "macpict" || w == "dibitmap" || w == "wbitmap")
            picture_.format = "other";
        else if (w == "picw")
            picture_.width = n;
        else if (w == "pich")
            picture_.height = n;
        else if (w == "picwgoal")
            picture_.widthGoal = n;
        else if (w == "pichgoal")
            picture_.heightGoal = n;
        else if (w == "picscalex")
            picture_.scaleX = n;
        else if (w == "picscaley")
            picture_.scaleY = n;
    }

    // ---- groups

    void closeGroup()
    {
        pendingSkip_ = 0;
        if (stack_.empty())
            return;
        if (state_.destination == Destination::FontTable && font_ >= 0 &&
            !fontName_.trimmed().isEmpty())
            fonts_[font_] = fontName_.trimmed();
        const State inner = state_;
        state_ = stack_.back();
        stack_.pop_back();
        if (inner.destination == Destination::Picture && stack_.size() < pictureGroup_)
            endPicture();
        if (inner.destination == Destination::OldList && state_.destination == Destination::Text)
            state_.paragraph = inner.paragraph;  // the {\*\pn ...} group sets its paragraph
    }

    // ---- text

    void textByte(char c)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;  // the stand-in for readers without Unicode
            return;
        }
        switch (state_.destination) {
            case Destination::Text:
                if (pendingBytes_.isEmpty())
                    pendingCodePage_ = currentCodePage();
                pendingBytes_ += c;
                return;
            case Destination::FontTable:
                if (c == ';') {
                    if (font_ >= 0)
                        fonts_[font_] = fontName_.trimmed();
                    fontName_.clear();
                } else {
                    fontName_ += decoder_.decode(
                        fontCodePage_.value(font_) ? fontCodePage_.value(font_) : codePage_,
                        QByteArray(1, c));
                }
                return;
            case Destination::ColorTable:
                if (c == ';') {
                    colors_ << (colorSet_ ? color_ : QColor());
                    color_ = QColor(0, 0, 0);
                    colorSet_ = false;
                }
                return;
            case Destination::Picture:
                if (std::isxdigit(static_cast<unsigned char>(c)))
                    picture_.hex += c;
                return;
            default:
                return;
        }
    }

    int currentCodePage() const
    {
        const int fontPage = fontCodePage_.value(state_.font);
        return fontPage ? fontPage : codePage_;
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty())
            return;
        const QByteArray bytes = std::exchange(pendingBytes_, {});
        append(decoder_.decode(pendingCodePage_, bytes));
    }

    void unicode(int code)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (state_.destination == Destination::Text)
            append(QString(QChar(static_cast<char16_t>(code))));
        pendingSkip_ = state_.unicodeSkip;
    }

    void text(const QString& t)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (state_.destination == Destination::Text)
            append(t);
    }

    void append(const QString& t)
    {
        if (state_.hidden) {
            appendHidden(t);
            return;
        }
        const QTextCharFormat f = charFormat();
        if (!runs_.empty() && runs_.back().format == f && !f.isImageFormat())
            runs_.back().text += t;
        else
            runs_.push_back({t, f});
        paragraph_ = state_.paragraph;
    }

    // Hidden runs gather in one invisible object until visible text follows.
    void appendHidden(const QString& t)
    {
        State visible = state_;
        visible.hidden = false;
        std::swap(visible, state_);
        const QTextCharFormat f = charFormat();
        std::swap(visible, state_);
        if (runs_.empty() || runs_.back().format.objectType() != kRtfHiddenTextObject) {
            QTextCharFormat object;
            object.setObjectType(kRtfHiddenTextObject);
            runs_.push_back({QString(QChar::ObjectReplacementCharacter), object});
        }
        Run& object = runs_.back();
        if (!object.hiddenFormats.isEmpty() &&
            object.hiddenFormats.last().value<QTextFormat>() == f) {
            object.hiddenTexts.last() += t;
        } else {
            object.hiddenTexts << t;
            object.hiddenFormats << QVariant::fromValue<QTextFormat>(f);
        }
        paragraph_ = state_.paragraph;
    }

    QColor color(int index) const
    {
        return index > 0 && index < colors_.size() ? colors_[index] : QColor();
    }

    QTextCharFormat charFormat() const
    {
        const State& s = state_;
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setUnderlineStyle(s.underline);
        f.setFontStrikeOut(s.strikeOut);
        f.setVerticalAlignment(s.vertical);
        if (s.capitals != QFont::MixedCase)
            f.setFontCapitalization(s.capitals);
        f.setFontPointSize(s.halfPoints / 2.0);
        if (const auto font = fonts_.constFind(s.font);
            font != fonts_.constEnd() && !font->isEmpty())
            f.setFontFamilies({*font});
        if (const QColor c = color(s.color); c.isValid())
            f.setForeground(c);
        if (const QColor c = color(s.highlight); c.isValid())
            f.setBackground(c);
        if (!s.kept.isEmpty())
            f.setProperty(kRtfKeptFormatting, s.kept);
        return f;
    }

    // ---- pictures

    struct Picture {
        QByteArray format;  // "png", "jpeg", the metafile's control word, or "other"
        QByteArray hex, data;
        int width = 0, height = 0;  // \picw, \pich
        int widthGoal = 0, heightGoal = 0, scaleX = 100, scaleY = 100;
    };

    static bool isMetafile(const QByteArray& format)
    {
        return format == "emfblip" || format.startsWith("wmetafile");
    }

    void endPicture()
    {
        const QByteArray bytes = picture_.data + QByteArray::fromHex(picture_.hex);
        QTextImageFormat image;
        image.merge(charFormat());
        QSizeF natural;
        QVariant shown;
        if (picture_.format == "png" || picture_.format == "jpeg") {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            natural = reader.size();
            if (natural.isEmpty())
                return;  // not a picture after all
            shown = bytes;
        } else if (isMetafile(picture_.format) && !bytes.isEmpty()) {
            // A metafile's \picw and \pich are hundredths of a millimetre.
            natural = QSizeF(picture_.width, picture_.height) * 96 / 2540;
            if (natural.isEmpty())
                natural = QSizeF(96, 96);
            image.setProperty(kRtfPictureKind, picture_.format);
            image.setProperty(kRtfPictureBytes, bytes);
            image.setProperty(kRtfPictureExtent, QSize(picture_.width, picture_.height));
        } else {
            return;  // device bitmaps and Macintosh pictures are not read
        }
        const double width =
            picture_.widthGoal > 0 ? picture_.widthGoal / kTwipsPerPixel : natural.width();
        const double height =
            picture_.heightGoal > 0 ? picture_.heightGoal / kTwipsPerPixel : natural.height();
        image.setWidth(width * std::clamp(picture_.scaleX, 1, 1000) / 100.0);
        image.setHeight(height * std::clamp(picture_.scaleY, 1, 1000) / 100.0);
        if (!shown.isValid())
            shown = placeholderFor(image.width(), image.height());
        const QString name = QStringLiteral("rtfpict:%1").arg(++pictureCounter);
        cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), shown);
        image.setName(name);
        runs_.push_back({QString(QChar::ObjectReplacementCharacter), image});
        paragraph_ = state_.paragraph;
    }

    // A document's placeholders are drawn at their size (at most 4000 x 4000) until they
    // come to 16 million pixels in all (64 MB); the ones after that share one small box,
    // which the layout stretches to each one's size.
    static constexpr qint64 kPlaceholderPixels = 4000 * 4000;

    QImage placeholderFor(double width, double height)
    {
        const QSize size(std::clamp(qRound(width), 1, 4000), std::clamp(qRound(height), 1, 4000));
        const qint64 pixels = qint64(size.width()) * size.height();
        if (pixels <= placeholderPixelsLeft_) {
            placeholderPixelsLeft_ -= pixels;
            return placeholder(size);
        }
        if (sharedPlaceholder_.isNull())
            sharedPlaceholder_ = placeholder(QSize(32, 32));
        return sharedPlaceholder_;
    }

    // What stands for a picture Qt cannot draw: a grey box of its size, framed and crossed
    // (drawn without text, so that no font is needed where there is no screen).
    static QImage placeholder(QSize size)
    {
        QImage box(size, QImage::Format_ARGB32_Premultiplied);
        box.fill(QColor(238, 238, 238));
        QPainter painter(&box);
        painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
        const QRect edge = QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1);
        painter.drawRect(edge);
        painter.drawLine(edge.topLeft(), edge.bottomRight());
        painter.drawLine(edge.bottomLeft(), edge.topRight());
        return box;
    }

    // ---- paragraphs, lists and tables

    // The tables a paragraph can lie in, one inside a cell of the other.
    static constexpr int kDeepestTable = 16;

    // Qt's tables are full grids, so a row shorter than its table is padded with empty
    // cells. So that padding cannot grow as rows times columns of the input, a table is at
    // most 63 columns wide (Word's widest) and holds at most 4 cells for each cell and row
    // end read into it, with room for 63 more: a cell past the last column joins the last
    // column's cell, and a row the table cannot pad any more starts a new table below it.
    static constexpr int kWidestTable = 63;
    static constexpr int kCellsPerCellRead = 4;

    struct RowDefinition {
        std::vector<int> boundaries;  // \cellx: each cell's right edge
        int left = 0;                 // \trleft
    };

    struct TableLevel {
        QTextTable* table = nullptr;
        int row = 0, column = 0;
        bool rowEnded = false;
        bool cellFresh = true;  // the current cell holds nothing yet
        qint64 cellsRead = 0;   // \cell and \row ends read into the table

        bool canHold(qint64 rows, qint64 columns) const
        {
            return columns <= kWidestTable &&
                   rows * columns <= kCellsPerCellRead * (cellsRead + kWidestTable);
        }
    };

    void paragraphMark()
    {
        pendingSkip_ = 0;
        if (state_.destination != Destination::Text)
            return;
        paragraph_ = state_.paragraph;
        endParagraph();
    }

    // Places a block for the next paragraph: the container's first, empty block, or a new one.
    void placeBlock(int depth)
    {
        while (int(tables_.size()) > depth)
            closeTable();
        while (int(tables_.size()) < depth)
            openTable();
        bool fresh = std::exchange(fresh_, false);
        if (depth > 0) {
            TableLevel& level = tables_.back();
            moveToCell(level);
            fresh = std::exchange(level.cellFresh, false) || fresh;
        }
        if (!fresh)
            cursor_.insertBlock();
        if (QTextList* list = cursor_.block().textList())
            list->remove(cursor_.block());  // a new block joins the list of the one before
    }

    // Puts the cursor at the end of the level's current cell, starting a new row after
    // one that ended.
    void moveToCell(TableLevel& level)
    {
        if (level.rowEnded) {
            if (level.canHold(level.table->rows() + 1, level.table->columns())) {
                level.table->appendRows(1);
                ++level.row;
            } else {
                startTableBelow(level);
            }
            level.column = 0;
            level.rowEnded = false;
            level.cellFresh = true;
        }
        const int columns = level.table->columns();
        if (level.column >= columns && level.canHold(level.table->rows(), level.column + 1))
            level.table->appendColumns(level.column - columns + 1);
        const int column = std::min(level.column, level.table->columns() - 1);
        if (column < level.column)
            level.cellFresh = false;  // the last cell goes on with a paragraph of its own
        cursor_ = level.table->cellAt(level.row, column).lastCursorPosition();
    }

    // Replaces the level's table by a new one of one cell right below it.
    void startTableBelow(TableLevel& level)
    {
        cursor_ = level.table->lastCursorPosition();
        cursor_.movePosition(QTextCursor::NextBlock);
        level = TableLevel{cursor_.insertTable(1, 1, tableFormat())};
    }

    // A table at the end of the current block, or of the enclosing table's current cell;
    // Qt keeps a block before and after it.
    void openTable()
    {
        // A nested row's definition follows its cells: such a table grows cell by cell.
        const int columns = tables_.empty() ? std::clamp<int>(int(rowDefinition_.boundaries.size()),
                                                              1, kWidestTable)
                                            : 1;
        if (!tables_.empty()) {
            TableLevel& outer = tables_.back();
            moveToCell(outer);
            outer.cellFresh = false;
            fresh_ = false;
        }
        tables_.push_back({cursor_.insertTable(1, columns, tableFormat())});
    }

    void closeTable()
    {
        QTextTable* table = tables_.back().table;
        tables_.pop_back();
        cursor_ = table->lastCursorPosition();
        cursor_.movePosition(QTextCursor::NextBlock);
        fresh_ = true;  // the block Qt keeps after a table
    }

    QTextTableFormat tableFormat() const
    {
        QTextTableFormat f;
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setCellPadding(3);
        f.setCellSpacing(0);
        f.setBorderCollapse(true);
        return f;
    }

    void endParagraph()
    {
        const Paragraph p = paragraph_;
        placeBlock(p.depth);
        QTextBlockFormat block;
        block.setAlignment(p.alignment);
        if (p.list == 0) {  // a list's indent stands for \li and \fi
            block.setLeftMargin(std::max(0, p.leftIndent) / kTwipsPerPixel);
            block.setTextIndent(p.firstIndent / kTwipsPerPixel);
        }
        block.setRightMargin(std::max(0, p.rightIndent) / kTwipsPerPixel);
        block.setTopMargin(std::max(0, p.spaceBefore) / kTwipsPerPixel);
        block.setBottomMargin(std::max(0, p.spaceAfter) / kTwipsPerPixel);
        if (p.pageBreakBefore || std::exchange(nextPageBreak_, false))
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.setBlockFormat(block);
        if (p.list != 0)
            addToList(p);
        for (Run& run : runs_) {
            if (!run.hiddenTexts.isEmpty()) {
                run.format.setProperty(kRtfHiddenTexts, run.hiddenTexts);
                run.format.setProperty(kRtfHiddenFormats, run.hiddenFormats);
            }
            if (run.format.isImageFormat())
                cursor_.insertImage(run.format.toImageFormat());
            else
                cursor_.insertText(run.text, run.format);
        }
        if (runs_.empty())
            cursor_.setBlockCharFormat(charFormat());
        runs_.clear();
        paragraph_ = state_.paragraph;
    }

    void addToList(const Paragraph& p)
    {
        const std::pair<int, int> key{p.list, p.level};
        if (const auto found = lists_.find(key); found != lists_.end() && found->second) {
            found->second->add(cursor_.block());
            return;
        }
        int numberFormat = p.list < 0 ? p.oldListFormat : 23;
        if (p.list > 0) {
            const auto list = listLevels_.find(listOfOverride_.value(p.list, -1));
            if (list != listLevels_.end() && p.level < int(list->second.size()))
                numberFormat = list->second[p.level];
        }
        QTextListFormat format;
        format.setStyle(listStyle(numberFormat, p.level));
        format.setIndent(p.level + 1);
        lists_[key] = cursor_.createList(format);
    }

    // \cell ends a cell of the outermost table (depth 1), \nestcell one of a nested table.
    void endCell(int depth)
    {
        flushBytes();
        if (state_.destination != Destination::Text)
            return;
        paragraph_ = state_.paragraph;
        paragraph_.depth = depth;
        endParagraph();
        TableLevel& level = tables_.back();
        ++level.column;
        ++level.cellsRead;
        level.cellFresh = true;
    }

    void endRow(int depth, const RowDefinition& definition)
    {
        if (!runs_.empty()) {
            paragraph_.depth = depth;
            endParagraph();
        }
        if (int(tables_.size()) < depth)
            return;
        while (int(tables_.size()) > depth)
            closeTable();
        TableLevel& level = tables_.back();
        ++level.cellsRead;
        if (!definition.boundaries.empty()) {
            QList<QTextLength> widths;
            qint64 left = definition.left;
            for (int boundary : definition.boundaries) {
                if (widths.size() == kWidestTable)
                    break;
                widths << QTextLength(
                    QTextLength::FixedLength,
                    double(std::max<qint64>(1, boundary - left)) / kTwipsPerPixel);
                left = boundary;
            }
            QTextTableFormat f = level.table->format();
            if (f.columnWidthConstraints().size() < widths.size() ||
                f.columnWidthConstraints().isEmpty()) {
                while (widths.size() < level.table->columns())
                    widths << QTextLength();
                f.setColumnWidthConstraints(widths);
                level.table->setFormat(f);
            }
        }
        level.rowEnded = true;
    }

    const QByteArray& rtf_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    bool fresh_ = true;  // the cursor's block holds nothing yet
    State state_;
    std::vector<State> stack_;
    bool optional_ = false;
    int pendingSkip_ = 0;

    int codePage_ = 1252;
    CodePageDecoder decoder_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 1252;

    QMap<int, QString> fonts_;
    QMap<int, int> fontCodePage_;
    int font_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    QColor color_;
    bool colorSet_ = false;

    std::vector<Run> runs_;
    Paragraph paragraph_;
    bool nextPageBreak_ = false;

    std::map<int, std::vector<int>> listLevels_;  // \listid: the number format of each level
    std::vector<int> levels_;
    QMap<int, int> listOfOverride_;  // \ls: \listid
    int overrideList_ = -1;
    std::map<std::pair<int, int>, QTextList*> lists_;

    Picture picture_;
    size_t pictureGroup_ = 0;
    qint64 placeholderPixelsLeft_ = kPlaceholderPixels;
    QImage sharedPlaceholder_;

    std::vector<TableLevel> tables_;  // the outermost first
    RowDefinition rowDefinition_;     // of the outermost table's rows
    RowDefinition nestedRow_;         // of a nested table's row, read after its cells
};

}  // namespace

bool isRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

bool readRtf(QTextDocument& document, const QByteArray& rtf)
{
    if (!isRtf(rtf))
        return false;
    RtfReader(document, rtf).read();
    return true;
}

}  // namespace platform
