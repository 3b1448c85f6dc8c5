/*
 * Turns a message description into mail text with CRLF line ends. renderMail() writes the message
 * headers, then renderPart() walks down the tree of parts, appending to one output buffer and
 * sharing one boundary counter. Header text is first cleared of control characters, then kept as
 * ASCII or encoded, and folded last by headerLine(), which allows for the breaks that encoding put
 * in. Addresses are flattened but not checked on the way: isPlainMailAddress() is a separate test
 * for callers.
 */
#include "platform/mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace platform {
namespace {

// Limit for Base64 and quoted-printable lines, CRLF not counted; headerLine() folds by its own
// limit of 78. As a multiple of 4, it keeps every Base64 group on one line.
constexpr int kMaxLine = 76;

bool isHeaderSafeAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// Line breaks and other control characters in a header value would end the header (or
// start a new one): they become blanks.
QString flattenHeaderText(const QString& text)
{
    QString flat;
    flat.reserve(text.size());
    for (QChar c : text)
        flat += (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u' ') : c;
    return flat;
}

// RFC 2047 "B" words of at most 36 bytes of UTF-8 each (48 Base64 characters), never
// splitting a character, joined by a folding blank.
QByteArray encodedWords(const QString& text)
{
    // With the 12 characters around the Base64 text, a word has at most 60, within the 75 that RFC
    // 2047 allows. Readers drop the fold between two encoded words, so it adds no blank to the
    // text.
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted in one step, as its halves alone would not give valid
        // UTF-8.
        qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        // With 35 bytes held, a two-byte letter would make 37, so the current word is closed
        // first.
        if (chunk.size() + bytes.size() > 36)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return words.join("\r\n ");
}

// Takes only text that passed isAsciiText(), because toLatin1() loses characters beyond Latin-1.
QByteArray quotedString(const QString& text)
{
    QByteArray quoted = "\"";
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += '\\';
        quoted += c.toLatin1();
    }
    return quoted + '"';
}

bool isAsciiText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isHeaderSafeAscii);
}

// Folds a header line longer than the recommended width at its blanks.
QByteArray headerLine(const QByteArray& name, const QByteArray& value)
{
    QByteArray line = name + ": ";
    qsizetype lineStart = 0;
    const QList<QByteArray> words = value.split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& word = words[i];
        if (i > 0) {
            const qsizetype currentLength = line.size() - lineStart;
            const qsizetype firstLineOfWord =
                word.indexOf('\r') < 0 ? word.size() : word.indexOf('\r');
            // The blank counts too: on a line of 70 characters a word of 7 makes 78 and stays,
            // while one of 8 moves to the next line. For a word with a break inside, only the part
            // before the break has to fit.
            if (currentLength + 1 + firstLineOfWord > 78) {
                line += "\r\n ";
                // The new line starts at the folding blank, which counts towards its length.
                lineStart = line.size() - 1;
            } else {
                line += ' ';
            }
        }
        line += word;
        // Encoded words bring their own CRLF, which split() leaves at the end of the word before
        // the blank. lineStart then moves behind it, the next word finds a length of 0, and the
        // plain blank added there becomes the folding blank.
        const qsizetype lastBreak = line.lastIndexOf("\r\n");
        if (lastBreak >= lineStart)
            lineStart = lastBreak + 2;
    }
    return line + "\r\n";
}

QByteArray parameterValue(const QByteArray& name, const QString& value)
{
    // Flattening comes first, so a name with a tab still counts as ASCII and is quoted. "ção.txt"
    // goes out as %C3%A7%C3%A3o.txt, without quotes.
    const QString flat = flattenHeaderText(value);
    if (isAsciiText(flat))
        return name + '=' + quotedString(flat);
    // RFC 2231: the value as percent-encoded UTF-8.
    return name + "*=utf-8''" + flat.toUtf8().toPercentEncoding();
}

QByteArray newBoundary(int index)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // "=_" never occurs in quoted-printable or Base64 text, so no content line can look
    // like the boundary; the index keeps nested boundaries apart.
    QByteArray boundary = "=_part" + QByteArray::number(index) + '_';
    // sizeof counts the closing NUL; the - 1 keeps it from being drawn.
    for (int i = 0; i < 24; ++i)
        boundary += alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))];
    return boundary;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / kMaxLine * 2 + 2);
    // 100 bytes encode to 136 characters, written as lines of 76 and 60. Empty data gives no line.
    for (qsizetype i = 0; i < encoded.size(); i += kMaxLine)
        lines += encoded.mid(i, kMaxLine) + "\r\n";
    return lines;
}

// Dropping angle brackets keeps an id that already has them from being wrapped twice, and dropping
// control characters keeps a line break in it from ending the header.
QByteArray angleId(const QByteArray& id)
{
    QByteArray clean;
    for (char c : id)
        if (c > ' ' && c != '<' && c != '>' && c != 0x7F)
            clean += c;
    return '<' + clean + '>';
}

// Writes one part's headers, a blank line and its body, calling itself for children. A multipart's
// charset, encoding, disposition, file name and content id are not written. boundaryIndex is
// passed by reference so that each multipart in the tree gets its own number.
void renderPart(const MimePart& part, QByteArray& out, int& boundaryIndex)
{
    QByteArray contentType = part.contentType;
    if (!part.charset.isEmpty() && !part.isMultipart())
        contentType += "; charset=" + part.charset;
    for (const auto& [name, value] : part.typeParameters)
        contentType += "; " + parameterValue(name, QString::fromUtf8(value));
    if (!part.fileName.isEmpty() && !part.isMultipart())
        contentType += "; " + parameterValue("name", part.fileName);

    if (part.isMultipart()) {
        const QByteArray boundary = newBoundary(boundaryIndex++);
        out += headerLine("Content-Type", contentType + "; boundary=\"" + boundary + '"');
        out += "\r\n";
        for (const MimePart& child : part.parts) {
            out += "--" + boundary + "\r\n";
            renderPart(child, out, boundaryIndex);
            // MIME counts the CRLF before a boundary as part of the boundary, so this extra one
            // leaves the child's own last line break in its content.
            out += "\r\n";
        }
        out += "--" + boundary + "--\r\n";
        return;
    }

    out += headerLine("Content-Type", contentType);
    out += headerLine("Content-Transfer-Encoding",
                      part.encoding == MimeEncoding::Base64 ? "base64" : "quoted-printable");
    if (!part.disposition.isEmpty()) {
        QByteArray disposition = part.disposition;
        if (!part.fileName.isEmpty())
            disposition += "; " + parameterValue("filename", part.fileName);
        out += headerLine("Content-Disposition", disposition);
    }
    if (!part.contentId.isEmpty())
        out += headerLine("Content-ID", angleId(part.contentId));
    out += "\r\n";
    if (part.encoding == MimeEncoding::Base64) {
        out += base64Lines(part.content);
    } else {
        out += encodeQuotedPrintable(part.content);
        if (!out.endsWith("\r\n"))
            out += "\r\n";
    }
}

QByteArray mailbox(const QString& name, const QString& address)
{
    const QString flatName = flattenHeaderText(name).trimmed();
    const QByteArray bareAddress = flattenHeaderText(address).trimmed().toUtf8();
    if (flatName.isEmpty())
        return bareAddress;
    // The encoded form stays outside quotes, since encoded words are not decoded inside a quoted
    // string.
    const QByteArray shownName =
        isAsciiText(flatName) ? quotedString(flatName) : encodedWords(flatName);
    return shownName + " <" + bareAddress + '>';
}

}  // namespace

// Suits text only: CR, LF and CRLF all come out as CRLF, so bytes that must survive unchanged need
// Base64. The current output line is collected in `line` until endLine() writes it, with a hard
// break from the data or a soft one that readers remove.
QByteArray encodeQuotedPrintable(const QByteArray& data)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() * 3 / 2 + 16);
    QByteArray line;
    const auto escape = [&](unsigned char c) {
        const char escaped[] = {'=', hex[c >> 4], hex[c & 0xF]};
        return QByteArray(escaped, 3);
    };
    const auto endLine = [&](bool hard) {
        // Blanks at the end of a line would be dropped in transport: they are escaped.
        if (hard && !line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t'))) {
            const unsigned char last = static_cast<unsigned char>(line.back());
            line.chop(1);
            const QByteArray escaped = escape(last);
            // A line of 75 that ends in a blank shrinks to 74, and the escape would make 77, so
            // the 74 go out with a soft break and "=20" starts the next line. From 74 characters
            // it is 73 + 3 = 76, which fits.
            if (line.size() + escaped.size() > kMaxLine) {
                out += line + "=\r\n";
                line.clear();
            }
            line += escaped;
        }
        out += line;
        out += hard ? "\r\n" : "=\r\n";
        line.clear();
    };

    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            endLine(true);
            continue;
        }
        QByteArray piece;
        const bool literal = (c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t';
        // A dot at the start of a line is escaped, so the SMTP end-of-data mark never
        // depends on the transport's dot-stuffing.
        if (literal && !(c == '.' && line.isEmpty()))
            piece = QByteArray(1, static_cast<char>(c));
        else
            piece = escape(c);
        // One column is kept free for the "=" of a soft break. A piece is added whole, so an
        // escape such as "=C3" is never cut in two.
        if (line.size() + piece.size() > kMaxLine - 1)
            endLine(false);
        line += piece;
    }
    // Data ending in a line break has left `line` empty, so no extra blank line appears; a last
    // line without a break gains one.
    if (!line.isEmpty())
        endLine(true);
    return out;
}

QByteArray encodeHeaderText(const QString& text)
{
    const QString flat = flattenHeaderText(text);
    // A single character outside printable ASCII puts the whole text into encoded words, its ASCII
    // words included.
    return isAsciiText(flat) ? flat.toLatin1() : encodedWords(flat);
}

QByteArray renderMail(const MailMessage& message)
{
    QByteArray out;
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    out += headerLine("Date", date.toString(Qt::RFC2822Date).toLatin1());
    out += headerLine("From", mailbox(message.fromName, message.fromAddress));
    QList<QByteArray> to;
    for (const QString& recipient : message.recipients)
        to << flattenHeaderText(recipient).trimmed().toUtf8();
    // Without recipients the header is left out. The blank after each comma gives headerLine() a
    // place to fold.
    if (!to.isEmpty())
        out += headerLine("To", to.join(", "));
    out += headerLine("Subject", encodeHeaderText(message.subject));
    if (!message.messageId.isEmpty())
        out += headerLine("Message-Id", angleId(message.messageId.toUtf8()));
    if (message.priority != MailPriority::Normal)
        out += headerLine("X-Priority", QByteArray::number(static_cast<int>(message.priority)));
    // Keep this ahead of renderPart(): the root part's Content-Type and related headers continue
    // this header block, and the blank line written there ends it.
    out += "MIME-Version: 1.0\r\n";
    int boundaryIndex = 0;
    renderPart(message.body, out, boundaryIndex);
    return out;
}

std::optional<MimePart> fileAttachment(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o anexo \"%1\": %2")
                         .arg(path, file.errorString());
        return std::nullopt;
    }
    MimePart part;
    part.contentType =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    if (part.contentType.isEmpty())
        part.contentType = "application/octet-stream";
    part.encoding = MimeEncoding::Base64;
    part.disposition = "attachment";
    // Only the last path component is kept, so the message does not show local folders.
    part.fileName = QFileInfo(path).fileName();
    part.content = file.readAll();
    return part;
}

QStringList splitMailAddresses(const QString& text)
{
    QStringList addresses;
    // "a@x; b@x,," gives a@x and b@x. Quotes do not protect a separator, so items must be bare
    // addresses without display names.
    for (const QString& item : text.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString address = item.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

bool isPlainMailAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address) {
        // isSpace() adds blanks beyond ASCII, such as U+00A0; non-ASCII letters pass.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace())
            return false;
        if (QStringView(u"<>\"()[]\\,;").contains(c))
            return false;
    }
    return true;
}

}  // namespace platform
