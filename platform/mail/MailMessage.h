#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

enum class MimeEncoding { QuotedPrintable, Base64 };

// One part of a MIME message: a leaf with its content, or a multipart ("multipart/...")
// with children. Leaves are always written quoted-printable or Base64, so no line of the
// rendered message exceeds 76 characters whatever the content.
struct MimePart {
    QByteArray contentType = "text/plain";
    QByteArray charset;  // text parts: the charset of `content`
    QList<std::pair<QByteArray, QByteArray>>
        typeParameters;  // e.g. {"type", "multipart/alternative"}
    MimeEncoding encoding = MimeEncoding::QuotedPrintable;
    QByteArray disposition;  // "inline", "attachment" or empty
    QString fileName;        // name offered for an attachment
    QByteArray contentId;
    QByteArray content;  // leaf bytes, not yet encoded
    std::vector<MimePart> parts;

    bool isMultipart() const { return contentType.startsWith("multipart/"); }
};

enum class MailPriority { Highest = 1, High = 2, Normal = 3, Low = 4, Lowest = 5 };

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList recipients;  // bare addresses
    QString subject;
    MailPriority priority = MailPriority::Normal;
    QString messageId;  // without the angle brackets; empty: none written
    QDateTime date;     // invalid: the moment of rendering
    MimePart body;
};

// The message as RFC 5322 text with CRLF line ends. Header values lose their line breaks
// (so no text can add a header) and non-ASCII words are written as RFC 2047 words.
QByteArray renderMail(const MailMessage& message);

// A file as an attachment part ("attachment" disposition, Base64, type from the name).
// Empty with `error` set when the file cannot be read.
std::optional<MimePart> fileAttachment(const QString& path, QString* error);

// Addresses from a list typed by a user: separated by ";" or ",", blanks around dropped,
// empty items skipped.
QStringList splitMailAddresses(const QString& text);

// An address that can go into an SMTP envelope as written: not empty, no blanks, control
// characters, angle brackets, quotes or list separators (a local name without "@" is
// the server's to accept or refuse).
bool isPlainMailAddress(const QString& address);

// Encoders, exposed for the message's own tests.
QByteArray encodeQuotedPrintable(const QByteArray& data);
QByteArray encodeHeaderText(const QString& text);  // RFC 2047 where needed

}  // namespace platform
