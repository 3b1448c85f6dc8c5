/*
 * Checks the text that encodeQuotedPrintable and renderMail produce by taking it apart again and
 * comparing it with what went in; nothing is sent. The rendering tests mostly start from
 * simpleMessage, change the fields they are about, render, and look at the header lines or the
 * whole text. The last tests cover what happens around rendering: an attachment that cannot be
 * read, splitting a typed address list, and judging single addresses.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/mail/MailMessage.h"

using namespace platform;

namespace {

// Undoes the encoding without using the code under test. "a=3Db" gives "a=b": at '=' the two hex
// digits become one byte, and i moves on by 2 plus the loop's own step. An '=' right before CRLF
// is a soft break and leaves nothing behind.
QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Splits at LF only, so a line keeps its CR; the length limits in the tests allow one more
// character for it.
QList<QByteArray> lines(const QByteArray& text)
{
    return text.split('\n');
}

QList<QByteArray> headerLines(const QByteArray& rendered)
{
    return rendered.left(rendered.indexOf("\r\n\r\n")).split('\n');
}

// All ASCII, so an encoded header in a test comes from the text that test put in.
MailMessage simpleMessage()
{
    MailMessage message;
    message.fromAddress = "vendas@empresa.com.br";
    message.fromName = "Vendas";
    message.recipients = {"cliente@exemplo.com"};
    message.subject = "Pedido";
    message.body.contentType = "text/plain";
    message.body.charset = "utf-8";
    message.body.content = "corpo";
    return message;
}

}  // namespace

TEST(QuotedPrintable, KeepsEveryLineShortAndRoundTrips)
{
    const QByteArray longLine = QByteArray(200, 'a') + " fim";
    // CR, LF and CRLF all come out as CRLF, and one is added at the end. The 100 C3 bytes take
    // three characters each, so breaks must fall between escapes. In the last row the blank must
    // become =20, which makes 78 characters and forces a break.
    const struct {
        QByteArray input;
        QByteArray expectedRoundTrip;
    } cases[] = {
        {"simples", "simples\r\n"},
        {"a=b", "a=b\r\n"},
        {"espaço no fim   \nnova", "espaço no fim   \r\nnova\r\n"},
        {"tab no fim\t\r\nx", "tab no fim\t\r\nx\r\n"},
        {".ponto no início\n.", ".ponto no início\r\n.\r\n"},
        {"linha1\rlinha2\r\n\r\nlinha4", "linha1\r\nlinha2\r\n\r\nlinha4\r\n"},
        {longLine, longLine + "\r\n"},
        {QByteArray(100, '\xC3'), QByteArray(100, '\xC3') + "\r\n"},
        {QByteArray(75, 'x') + ' ', QByteArray(75, 'x') + " \r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray encoded = encodeQuotedPrintable(c.input);
        for (const QByteArray& line : lines(encoded)) {
            EXPECT_LE(line.size(), 77) << line.constData();  // 76 and the CR
            // SMTP ends a message at a line holding only a dot, and mail systems may strip blanks
            // at line ends, so both have to be escaped.
            EXPECT_FALSE(line.startsWith('.'))
                << "a line starting with a dot: " << line.constData();
            const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
            EXPECT_FALSE(content.endsWith(' ') || content.endsWith('\t'))
                << "blank at the end: " << line.constData();
        }
        EXPECT_EQ(decodeQuotedPrintable(encoded), c.expectedRoundTrip) << c.input.constData();
    }
}

TEST(MailRendering, HeaderTextCannotAddHeaders)
{
    MailMessage message = simpleMessage();
    message.subject = "Oi\r\nBcc: intruso@exemplo.com";
    message.fromName = "Nome\nX-Injected: 1";
    message.recipients = {"cliente@exemplo.com\r\nCc: outro@exemplo.com"};
    const QByteArray rendered = renderMail(message);
    for (const QByteArray& line : headerLines(rendered)) {
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.constData();
        EXPECT_FALSE(line.startsWith("Cc:")) << line.constData();
        EXPECT_FALSE(line.startsWith("X-Injected:")) << line.constData();
    }
    // CR and LF each become one blank, hence the two blanks after "Oi"; the text stays, but inside
    // the Subject line.
    EXPECT_TRUE(rendered.contains("Subject: Oi  Bcc: intruso@exemplo.com\r\n"));
}

TEST(MailRendering, NonAsciiHeadersAreEncodedWordsThatDecodeBack)
{
    MailMessage message = simpleMessage();
    // 196 bytes of UTF-8, far too many for one encoded word, ending in a character that takes two
    // QChars.
    message.subject =
        QString("Relatório de vendas — março ").repeated(6) + QString::fromUcs4(U"\U0001F600", 1);
    message.fromName = "João da Silva";
    const QByteArray rendered = renderMail(message);
    QString subject;
    bool inSubject = false;
    static const QRegularExpression word("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]+)\\?=");
    QByteArray decoded;
    for (const QByteArray& line : headerLines(rendered)) {
        EXPECT_LE(line.size(), 79) << line.constData();
        // A folded header goes on in lines that start with a blank, so the state changes only at a
        // line that starts a header.
        if (line.startsWith("Subject:"))
            inSubject = true;
        else if (!line.startsWith(' '))
            inSubject = false;
        if (!inSubject)
            continue;
        for (auto it = word.globalMatch(QString::fromLatin1(line)); it.hasNext();)
            decoded += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    }
    EXPECT_EQ(QString::fromUtf8(decoded), message.subject);
    EXPECT_TRUE(rendered.contains("From: =?UTF-8?B?" +
                                  QString("João da Silva").toUtf8().toBase64() +
                                  "?= <vendas@empresa.com.br>"));
}

TEST(MailRendering, NestedPartsGetTheirOwnBoundariesAndAttachmentsBase64)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("relatório.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // Runs through every byte value, including NUL, CR and LF, so any handling of the file as text
    // would show.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i % 256);
    file.write(bytes);
    // Closing flushes the bytes to disk before fileAttachment reads the file.
    file.close();

    MailMessage message = simpleMessage();
    message.messageId = "ABC@empresa.com.br";
    message.priority = MailPriority::Highest;
    MimePart alternative;
    alternative.contentType = "multipart/alternative";
    MimePart plain;
    plain.contentType = "text/plain";
    plain.charset = "utf-8";
    plain.content = "texto";
    MimePart html = plain;
    html.contentType = "text/html";
    html.content = "<p>texto</p>";
    alternative.parts = {plain, html};
    QString error;
    const std::optional<MimePart> attachment = fileAttachment(path, &error);
    ASSERT_TRUE(attachment) << error.toStdString();
    message.body.contentType = "multipart/mixed";
    message.body.parts = {alternative, *attachment};

    const QByteArray rendered = renderMail(message);
    static const QRegularExpression boundaryParameter("boundary=\"([^\"]+)\"");
    QStringList boundaries;
    for (auto it = boundaryParameter.globalMatch(QString::fromLatin1(rendered)); it.hasNext();)
        boundaries << it.next().captured(1);
    // One boundary for the mixed body and one for the alternative inside it. If they were equal,
    // the end of the inner part would also end the outer one and cut off the attachment.
    ASSERT_EQ(boundaries.size(), 2);
    EXPECT_NE(boundaries[0], boundaries[1]);
    for (const QString& boundary : boundaries)
        EXPECT_TRUE(rendered.contains("--" + boundary.toLatin1() + "--\r\n"));
    EXPECT_TRUE(rendered.contains("Message-Id: <ABC@empresa.com.br>\r\n"));
    EXPECT_TRUE(rendered.contains("X-Priority: 1\r\n"));
    EXPECT_TRUE(
        rendered.contains("Content-Type: application/pdf; name*=utf-8''relat%C3%B3rio.pdf"));
    EXPECT_TRUE(
        rendered.contains("Content-Disposition: attachment; filename*=utf-8''relat%C3%B3rio.pdf"));

    // The attachment's Base64 lines give back the file's bytes.
    const qsizetype start =
        rendered.indexOf("\r\n\r\n", rendered.indexOf("Content-Transfer-Encoding: base64")) + 4;
    // The data runs from the blank line after the part's headers to the CRLF before the next
    // boundary.
    const qsizetype end = rendered.indexOf("\r\n--", start);
    const QByteArray base64 = rendered.mid(start, end - start);
    for (const QByteArray& line : base64.split('\n'))
        EXPECT_LE(line.size(), 77);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(base64).replace("\r\n", "")), bytes);
}

TEST(MailRendering, MissingAttachmentSaysWhich)
{
    QString error;
    EXPECT_FALSE(fileAttachment("/nao/existe/anexo.pdf", &error));
    EXPECT_TRUE(error.contains("/nao/existe/anexo.pdf")) << error.toStdString();
}

TEST(MailAddresses, SplittingAndEnvelopeSafety)
{
    // Both ';' and ',' separate, blanks around an address go, and empty entries are dropped.
    EXPECT_EQ(splitMailAddresses(" a@x.com; b@y.com ,, c@z.com;"),
              QStringList({"a@x.com", "b@y.com", "c@z.com"}));
    EXPECT_TRUE(splitMailAddresses(" ; ").isEmpty());

    // Plain means that the address can stand between the angle brackets of an SMTP command as it
    // is. So "postmaster" passes without a domain, while blanks, brackets, quotes, commas and
    // control characters are refused.
    const struct {
        const char* address;
        bool plain;
    } cases[] = {
        {"a@b.com", true},      {"postmaster", true},        {"", false},
        {"a b@c.com", false},   {"a@b.com>\r\nRCPT", false}, {"<a@b.com>", false},
        {"\"a\"@b.com", false}, {"a@b.com,c@d.com", false},  {"a\t@b.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainMailAddress(QString::fromUtf8(c.address)), c.plain) << c.address;
}
