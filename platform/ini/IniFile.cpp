/*
 * Keeps a settings file as a list of parsed lines and answers lookups and edits from that list.
 * Reads and writes take mutex_, then call load(), which compares the file's stat() data with the
 * cached signature and reads the file again when they differ. An edit changes a copy of the cached
 * content and passes it to save(), which replaces the file first and the cache after, so a failed
 * write leaves the cache as it was. New lines go through the same parser that reads the file.
 * mutex_ is not recursive, so a method that calls another locking one must not hold it.
 */
#include "platform/ini/IniFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <optional>

namespace platform {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Needed beside the read-back comparison in sectionLine() and keyLine(): parseLine() takes its
// input as one line and never splits it, so a name with a line break would come back equal there,
// yet stand as two lines in the file.
bool hasLineBreakOrNul(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(0));
}

// Gives nullopt for text that is no number or does not fit an int, so that callers can fall back
// on their default. The sign is taken off before the prefix, which makes "-$10" read as -16.
std::optional<int> parseInteger(QString text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('x')) ||
               text.startsWith(QLatin1Char('X'))) {
        base = 16;
        text.remove(0, 1);
    }
    // A second sign is refused here, as toULongLong() accepts a leading "+" and would let "-+5"
    // through.
    if (text.isEmpty() || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Hexadecimal without a sign covers all 32 bits: $7FFFFFFF is 2147483647 and $80000000 is
    // -2147483648. $100000000 is too large and falls through to nullopt.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull)  // "$FFFFFFFF" is -1
        return static_cast<int>(static_cast<quint32>(magnitude));
    // The bound is one higher than for positive numbers, because -2147483648 is a valid int;
    // negating in 64 bits keeps that case from overflowing.
    if (negative && magnitude <= 0x80000000ull)
        return static_cast<int>(-static_cast<qlonglong>(magnitude));
    if (!negative && magnitude <= 0x7FFFFFFFull)
        return static_cast<int>(magnitude);
    return std::nullopt;
}

}  // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniFile::Signature IniFile::signature() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0) {
        // Only a missing file counts as empty. If other failures, such as a folder without access,
        // did too, a later write could replace settings that were merely unreadable.
        if (errno != ENOENT)
            throw IniFileError(QStringLiteral("Não foi possível ler o arquivo de configuração "
                                              "\"%1\": %2")
                                   .arg(fileName_, QString::fromLocal8Bit(std::strerror(errno)))
                                   .toStdString());
        return {};
    }
    if (S_ISDIR(st.st_mode))
        throw IniFileError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": é uma pasta")
                .arg(fileName_)
                .toStdString());
    return {true,
            qint64(st.st_mtim.tv_sec),
            qint64(st.st_mtim.tv_nsec),
            qint64(st.st_size),
            quint64(st.st_dev),
            quint64(st.st_ino)};
}

void IniFile::load() const
{
    // Taken before the file is read: if another program changes the file meanwhile, the stored
    // signature is the older one, so the next call sees a difference and reads again.
    const Signature current = signature();
    if (loaded_ && current == loadedSignature_)
        return;
    if (!current.exists) {
        content_ = Content{};
        loaded_ = true;
        loadedSignature_ = current;
        return;
    }

    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        throw IniFileError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2")
                .arg(fileName_, file.errorString())
                .toStdString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IniFileError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2")
                .arg(fileName_, file.errorString())
                .toStdString());

    Content content;
    if (data.startsWith(kBom)) {
        content.bom = true;
        data.remove(0, kBom.size());
    }
    // A file of two ended lines splits into three pieces, the last one empty, which is dropped. An
    // empty file gives a single empty piece and so ends with no lines.
    QList<QByteArray> raws = data.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast();  // the text after the final line break
    // The first line settles the ending that save() puts after every line.
    if (!raws.isEmpty() && raws.first().endsWith('\r'))
        content.lineEnding = "\r\n";
    for (QByteArray& raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        content.lines.append(parseLine(std::move(raw)));
    }
    content_ = std::move(content);
    loaded_ = true;
    loadedSignature_ = current;
}

IniFile::Line IniFile::parseLine(QByteArray raw)
{
    // Only the file's first bytes may be a byte-order mark: one that begins a later line is a
    // character of that line, as it is to other programs reading the file.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    // Names and values come from this decoded, trimmed copy, while raw keeps the bytes as read, so
    // an untouched line goes back with its indentation and even with bytes that are not valid
    // UTF-8.
    const QString text = QString(decoder.decode(raw)).trimmed();
    Line line{std::move(raw)};
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        // Text after the bracket is ignored: "[ab] x" has close at 3 and a name of 2 characters.
        // Without a closing bracket mid() gets -1 and takes the rest, so "[ab" also names ab.
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!text.startsWith(QLatin1Char(';'))) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // At 0 there would be no name, so "=x" stays Other, as does a line without "=". The first
        // "=" splits, so "a=b=c" is key a with value "b=c".
        if (equals > 0) {
            line.kind = Line::Key;
            line.name = text.left(equals).trimmed();
            line.value = text.mid(equals + 1).trimmed();
        }
    }
    return line;
}

IniFile::Line IniFile::sectionLine(const QString& name) const
{
    Line line = parseLine((QLatin1Char('[') + name + QLatin1Char(']')).toUtf8());
    // "a]b" reads back as a and fails the comparison. An empty name would pass it, since "[]"
    // parses as a section with an empty name, and so has its own test.
    if (name.isEmpty() || hasLineBreakOrNul(name) || line.kind != Line::Section ||
        line.name != name)
        throw IniFileError(QStringLiteral("Nome de seção inválido \"%1\" para o arquivo \"%2\"")
                               .arg(name, fileName_)
                               .toStdString());
    return line;
}

IniFile::Line IniFile::keyLine(const QString& name, const QString& value) const
{
    if (hasLineBreakOrNul(value))
        throw IniFileError(
            QStringLiteral("O valor da chave \"%1\" não pode ter quebras de linha (arquivo \"%2\")")
                .arg(name, fileName_)
                .toStdString());
    Line line = parseLine((name + QLatin1Char('=') + value).toUtf8());
    // As key names, "a=b" reads back as a, ";a" as Other and "[a" as a section, so all three are
    // refused.
    if (name.isEmpty() || hasLineBreakOrNul(name) || line.kind != Line::Key || line.name != name)
        throw IniFileError(QStringLiteral("Nome de chave inválido \"%1\" para o arquivo \"%2\"")
                               .arg(name, fileName_)
                               .toStdString());
    // Reading drops blanks at the ends, so callers must pass a trimmed value. An unpaired
    // surrogate, which UTF-8 cannot carry, still fails here.
    if (line.value != value)
        throw IniFileError(QStringLiteral("O valor da chave \"%1\" não seria lido como foi escrito "
                                          "(arquivo \"%2\")")
                               .arg(name, fileName_)
                               .toStdString());
    return line;
}

// Call with mutex_ held and after load(), as loaded_ is not set here.
void IniFile::save(const Content& content)
{
    QByteArray data;
    if (content.bom)
        data += kBom;
    for (const Line& line : content.lines)
        data += line.raw + content.lineEnding;

    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw IniFileError(
            QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                .arg(fileName_, file.errorString())
                .toStdString());
    // Reached only once the new file is in place. The signature is taken anew because the replaced
    // file has another inode and time; with the old one, the next load() would read back what was
    // just written.
    content_ = content;
    loadedSignature_ = signature();
}

qsizetype IniFile::findSection(const Content& content, const QString& section) const
{
    for (qsizetype k = 0; k < content.lines.size(); ++k)
        if (content.lines[k].kind == Line::Section && sameName(content.lines[k].name, section))
            return k;
    return -1;
}

qsizetype IniFile::sectionEnd(const Content& content, qsizetype sectionLine) const
{
    qsizetype k = sectionLine + 1;
    while (k < content.lines.size() && content.lines[k].kind != Line::Section)
        ++k;
    return k;
}

qsizetype IniFile::findKey(const Content& content, qsizetype sectionLine,
                           const QString& ident) const
{
    if (sectionLine < 0)
        return -1;
    const qsizetype end = sectionEnd(content, sectionLine);
    for (qsizetype k = sectionLine + 1; k < end; ++k)
        if (content.lines[k].kind == Line::Key && sameName(content.lines[k].name, ident))
            return k;
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& ident,
                            const QString& defaultValue) const
{
    std::lock_guard lock(mutex_);
    load();
    const qsizetype key =
        findKey(content_, findSection(content_, section.trimmed()), ident.trimmed());
    // A key that is present with an empty value gives the empty string, not the default.
    return key < 0 ? defaultValue : content_.lines[key].value;
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    // A missing key arrives as an empty string, which parseInteger() refuses, so missing and
    // malformed values both give the default.
    return parseInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    const QString text = ReadString(section, ident, QString()).trimmed();
    // Numbers are tried first: "2" and "$10" are true, "0" is false. One beyond the int range,
    // such as 3000000000, counts as no number and ends at the default.
    if (const auto number = parseInteger(text))
        return *number != 0;
    if (sameName(text, QLatin1String("true")))
        return true;
    if (sameName(text, QLatin1String("false")))
        return false;
    return defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // A line is written only as a fresh reader reads it back: a name or value that would read
    // as something else, or change the file's structure, is refused and nothing is written.
    const QString sectionName = section.trimmed();
    const QString trimmedValue = value.trimmed();
    const Line newSection = sectionLine(sectionName);
    const Line newKey = keyLine(ident.trimmed(), trimmedValue);

    std::lock_guard lock(mutex_);
    load();
    // Work on a copy, so that an exception from keyLine() or save() leaves content_ matching the
    // file.
    Content content = content_;
    const qsizetype sectionAt = findSection(content, sectionName);
    const qsizetype keyAt = findKey(content, sectionAt, newKey.name);
    if (keyAt >= 0) {
        // The key keeps its spelling in the file.
        content.lines[keyAt] = keyLine(content.lines[keyAt].name, trimmedValue);
    } else if (sectionAt >= 0) {
        // The new key goes right after the section's last key, ahead of blank or comment lines
        // that trail it. With the header at 0, a key at 1, a blank line at 2 and the next header
        // at 3, it is inserted at 2. A section without keys gets it just below its header.
        qsizetype at = sectionAt + 1;
        for (qsizetype k = at; k < sectionEnd(content, sectionAt); ++k)
            if (content.lines[k].kind == Line::Key)
                at = k + 1;
        content.lines.insert(at, newKey);
    } else {
        if (!content.lines.isEmpty() && !content.lines.last().raw.trimmed().isEmpty())
            content.lines.append(Line{});
        content.lines.append(newSection);
        content.lines.append(newKey);
    }
    save(content);
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSection(const QString& section) const
{
    std::lock_guard lock(mutex_);
    load();
    QStringList names;
    const qsizetype sectionLine = findSection(content_, section.trimmed());
    if (sectionLine < 0)
        return names;
    const qsizetype end = sectionEnd(content_, sectionLine);
    for (qsizetype k = sectionLine + 1; k < end; ++k) {
        const Line& line = content_.lines[k];
        // Compares as findKey() does, so the spelling listed is that of the first duplicate, the
        // one whose value ReadString() returns.
        if (line.kind == Line::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniFile::ReadSections() const
{
    std::lock_guard lock(mutex_);
    load();
    QStringList names;
    for (const Line& line : content_.lines)
        if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    // No lock here: ReadSection() and ReadString() each take mutex_ themselves.
    QStringList pairs;
    for (const QString& key : ReadSection(section))
        pairs.append(key + QLatin1Char('=') + ReadString(section, key, QString()));
    return pairs;
}

void IniFile::EraseSection(const QString& section)
{
    std::lock_guard lock(mutex_);
    load();
    // Each pass removes a header and the lines up to the next header, comments included, then
    // searches from the top because indexes have shifted. With [A], a key, [B] and [a], erasing
    // "a" leaves [B] and [a] after the first pass and [B] after the second.
    Content content = content_;
    bool changed = false;
    // Every copy goes, so that a later duplicate does not surface in its place.
    for (qsizetype at; (at = findSection(content, section.trimmed())) >= 0; changed = true)
        content.lines.remove(at, sectionEnd(content, at) - at);
    // When nothing matched, the file is not rewritten, and a missing one is not created.
    if (changed)
        save(content);
}

void IniFile::DeleteKey(const QString& section, const QString& ident)
{
    std::lock_guard lock(mutex_);
    load();
    Content content = content_;
    // This index stays valid through the loop, because the removed lines all lie below it; -1 ends
    // the loop at once. Duplicates of the key go too, or the next one would become the value read.
    const qsizetype sectionLine = findSection(content, section.trimmed());
    bool changed = false;
    for (qsizetype at; (at = findKey(content, sectionLine, ident.trimmed())) >= 0; changed = true)
        content.lines.remove(at);
    if (changed)
        save(content);
}

bool IniFile::SectionExists(const QString& section) const
{
    return !ReadSection(section).isEmpty();
}

// Tells a key with an empty value from a missing one, which ReadString() with an empty default
// cannot.
bool IniFile::ValueExists(const QString& section, const QString& ident) const
{
    std::lock_guard lock(mutex_);
    load();
    return findKey(content_, findSection(content_, section.trimmed()), ident.trimmed()) >= 0;
}

}  // namespace platform
