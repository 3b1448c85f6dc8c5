#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <stdexcept>

namespace platform {

// A settings file that could not be read or written, or a name or value that cannot be
// stored in one. The message names the file.
class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An INI file read and written the way Windows programs expect:
// - section and key names compare without regard to case; the first of duplicates wins;
// - file order, comments and lines we do not understand are kept byte for byte;
// - a value is everything after the first "=", blanks around it trimmed, no quotes or
//   escapes interpreted (";x" and "a=b" are values);
// - the file is UTF-8 (a byte-order mark at its start is accepted; one that begins a later
//   line is a character of that line);
// - a write is made only as a fresh reader reads it back: a section, key or value that would
//   read as something else, or change the file's structure, is refused (IniFileError) and
//   the file is left as it was;
// - every write goes to the file at once, through a temporary file renamed over it, so a
//   failed write leaves the previous file whole.
// A missing file reads as empty. Reads see changes made by other programs. Thread-safe.
class IniFile {
public:
    explicit IniFile(QString fileName);

    QString FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    // A number: non-zero is true. Also "true"/"false" in any case. Else the default.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);  // "1" / "0"

    QStringList ReadSection(const QString& section) const;        // key names, file order
    QStringList ReadSections() const;                             // section names, file order
    QStringList ReadSectionValues(const QString& section) const;  // "key=value"
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    bool SectionExists(const QString& section) const;  // holds at least one key
    bool ValueExists(const QString& section, const QString& ident) const;

private:
    struct Line {
        QByteArray raw;  // without its line ending
        enum Kind { Other, Section, Key } kind = Other;
        QString name;  // section or key name, trimmed
        QString value;
    };
    struct Content {
        QList<Line> lines;
        QByteArray lineEnding = "\n";
        bool bom = false;
    };

    // What tells that the file changed since it was read: a rename gives a new inode.
    struct Signature {
        bool exists = false;
        qint64 seconds = 0, nanoseconds = 0, size = 0;
        quint64 device = 0, inode = 0;
        bool operator==(const Signature&) const = default;
    };
    Signature signature() const;

    // A line as a fresh reader of the file reads it.
    static Line parseLine(QByteArray raw);
    // The line written for a section or a key, checked to read back as the same name and
    // value; IniFileError when it would not.
    Line sectionLine(const QString& name) const;
    Line keyLine(const QString& name, const QString& value) const;

    void load() const;  // with mutex_ held
    void save(const Content& content);
    qsizetype findSection(const Content& content, const QString& section) const;
    qsizetype sectionEnd(const Content& content, qsizetype sectionLine) const;
    qsizetype findKey(const Content& content, qsizetype sectionLine, const QString& ident) const;

    QString fileName_;
    mutable std::mutex mutex_;
    mutable Content content_;
    mutable bool loaded_ = false;
    mutable Signature loadedSignature_;
};

}  // namespace platform
