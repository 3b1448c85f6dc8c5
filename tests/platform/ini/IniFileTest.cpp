/*
 * Pins down how IniFile reads and rewrites settings files, down to the bytes left on disk. A test
 * puts a file in the fixture's temporary folder, acts on it through an IniFile on the same path,
 * and then reads values back or compares the raw bytes. Where a result must come from the disk and
 * not from the object that wrote it, a second IniFile reads it. Googletest builds a new fixture
 * for each test, so no file passes from one to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "tests/support/QtPrinters.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = "vardeck.ini") const { return dir.filePath(name); }
    // Replaces the whole file. It is opened without the Text flag, so line ends reach the disk
    // exactly as given, and the QFile closes on return, before an IniFile looks at it.
    void write(const QByteArray& bytes, const QString& name = "vardeck.ini") const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray bytes(const QString& name = "vardeck.ini") const
    {
        QFile file(path(name));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, NamesIgnoreCaseAndWritesKeepEverythingElseByteForByte)
{
    // Holds what a parse and rewrite could lose: a byte-order mark, a comment, CRLF ends, blanks
    // around '=', an empty line and a line without '='.
    const QByteArray original =
        "\xEF\xBB\xBF; configura\xC3\xA7\xC3\xA3o\r\n"
        "[Mensageria]\r\n"
        "cHost = broker.local\r\n"
        "cUser=zol\r\n"
        "\r\n"
        "linha sem igual\r\n"
        "[Outra]\r\n"
        "x=1\r\n";
    write(original);
    IniFile ini(path());

    EXPECT_EQ(ini.ReadString("MENSAGERIA", "chost", "?"), "broker.local");
    EXPECT_EQ(ini.ReadString("mensageria", "CUSER", "?"), "zol");
    EXPECT_EQ(ini.ReadString("Mensageria", "cPassword", "padrão"), "padrão");

    // Only the line written to is normalised: "cHost = broker.local" becomes "cHost=outro",
    // without the blanks around '='.
    ini.WriteString("mensageria", "CHOST", "outro");   // existing key keeps its spelling
    ini.WriteString("MENSAGERIA", "cSHost", "slave");  // after the section's last key
    ini.WriteString("Nova", "k", "v");                 // a new section at the end

    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF; configura\xC3\xA7\xC3\xA3o\r\n"
                                  "[Mensageria]\r\n"
                                  "cHost=outro\r\n"
                                  "cUser=zol\r\n"
                                  "cSHost=slave\r\n"
                                  "\r\n"
                                  "linha sem igual\r\n"
                                  "[Outra]\r\n"
                                  "x=1\r\n"
                                  "\r\n"
                                  "[Nova]\r\n"
                                  "k=v\r\n"));
}

TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    // Most of these look like syntax of the format. The position gives the key, so the fifth value
    // is stored as k4, whose UTF-8 bytes are checked at the end.
    const QString values[] = {
        ";não é comentário",
        "a=b=c",
        "#hash",
        "\"entre aspas\"",
        "çãõ ü € 日本語 🙂",
        "",
        "  blancos internos  mantidos ",
        "C:\\pasta\\arquivo",
        "[não seção]",
    };
    {
        IniFile ini(path());
        for (int k = 0; k < int(std::size(values)); ++k)
            ini.WriteString("S", QStringLiteral("k%1").arg(k), values[k]);
    }
    IniFile reread(path());  // a fresh reader sees what the file holds
    // Blanks at the ends are lost and those inside stay: "  blancos internos  mantidos " reads as
    // "blancos internos  mantidos". The empty value must read as empty, not as the default.
    for (int k = 0; k < int(std::size(values)); ++k)
        EXPECT_EQ(reread.ReadString("S", QStringLiteral("k%1").arg(k), "<default>"),
                  values[k].trimmed())
            << values[k].toStdString();
    EXPECT_TRUE(bytes().contains("k4=\xC3\xA7\xC3\xA3\xC3\xB5 \xC3\xBC \xE2\x82\xAC"));
}

TEST_F(IniFileTest, TypedReadsAcceptWhatThePlatformAccepts)
{
    write(
        "[S]\nk1=1\nk0=0\nk2=2\nneg=-1\nhex=0x1F\ndollar=$ff\nspaced= 7 \nword=abc\n"
        "empty=\njunk=12abc\nbig=2147483648\nsmall=-2147483648\nt=True\nf=FALSE\n");
    IniFile ini(path());
    // Text that is not wholly a number in int range gives the default: 12abc and 2147483648 both
    // read as 99, while -2147483648 still fits. For booleans 0 and FALSE are false, and 2 and -1
    // are true.
    const struct {
        const char* key;
        int integer;   // read with default 99
        bool boolean;  // read with default true
    } cases[] = {
        {"k1", 1, true},     {"k0", 0, false},   {"k2", 2, true},
        {"neg", -1, true},   {"hex", 31, true},  {"dollar", 255, true},
        {"spaced", 7, true}, {"word", 99, true}, {"empty", 99, true},
        {"junk", 99, true},  {"big", 99, true},  {"small", -2147483647 - 1, true},
        {"t", 99, true},     {"f", 99, false},   {"missing", 99, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger("s", c.key, 99), c.integer) << c.key;
        EXPECT_EQ(ini.ReadBool("s", c.key, true), c.boolean) << c.key;
    }
    // With the other default the same word gives false, so the true in the table came from the
    // default.
    EXPECT_FALSE(ini.ReadBool("s", "word", false));

    ini.WriteBool("S", "on", true);
    ini.WriteBool("S", "off", false);
    ini.WriteInteger("S", "n", -42);
    EXPECT_TRUE(bytes().endsWith("on=1\noff=0\nn=-42\n"));
}

TEST_F(IniFileTest, SectionListingAndRemoval)
{
    write("[A]\nx=1\nX=dup\ny=2\n[b]\n[C]\nz=3\n[a]\nw=late\n");
    IniFile ini(path());

    // [A] and [a] count as one section, listed once with the first spelling; the empty [b] is
    // listed although SectionExists denies it below.
    EXPECT_THAT(ini.ReadSections(), ElementsAre("A", "b", "C"));
    EXPECT_THAT(ini.ReadSection("a"), ElementsAre("x", "y"));
    EXPECT_THAT(ini.ReadSectionValues("A"), ElementsAre("x=1", "y=2"));
    EXPECT_TRUE(ini.SectionExists("c"));
    EXPECT_FALSE(ini.SectionExists("B"));  // no keys
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    // Lookups stop at the first copy of a section, and w stands only in the later [a].
    EXPECT_FALSE(ini.ValueExists("A", "w"));

    ini.DeleteKey("a", "X");
    EXPECT_FALSE(ini.ValueExists("A", "x"));  // the duplicate went too
    ini.EraseSection("A");
    // Had only the first copy been erased, the later one would now be found and w would read as
    // "late".
    EXPECT_EQ(ini.ReadString("A", "w", "gone"), "gone");  // the later copy went too
    EXPECT_EQ(bytes(), "[b]\n[C]\nz=3\n");
}

TEST_F(IniFileTest, ChangesByOtherProgramsAreSeen)
{
    write("[S]\nk=1\n");
    // This one object lives through every change below, so it may not go on answering from an
    // earlier read.
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    write("[S]\nk=22\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "22");
    IniFile(path()).WriteString("S", "k", "3");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "3");
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
}

TEST_F(IniFileTest, BytesThatAreNotUtf8SurviveAWriteOfAnotherKey)
{
    // E7 followed by E3 is not valid UTF-8; decoding and encoding the whole file again would
    // replace these bytes, so untouched lines must be carried over as bytes.
    const QByteArray legacy = "[S]\nold=senha\xE7\xE3o\n";  // Windows-1252 from another program
    write(legacy);
    IniFile(path()).WriteString("S", "new", "x");
    EXPECT_EQ(bytes(), legacy + "new=x\n");
}

TEST_F(IniFileTest, WhatWouldChangeTheFileStructureIsRefusedAndNothingIsWritten)
{
    const QByteArray original = "[S]\nk=1\n";
    write(original);
    IniFile ini(path());
    // Written as given, each row would read back as something else: the first adds an [Admin]
    // section, key a=b becomes key a with value b=v, and ;c becomes a comment.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "x\n[Admin]\npw=1"},
        {"S", "k", "a\rb"},
        {"S", "a=b", "v"},
        {"S", "", "v"},
        {"S", "[x", "v"},
        {"S", ";c", "v"},
        {"A]B", "k", "v"},
        {"", "k", "v"},
        {"S\nT", "k", "v"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), IniFileError)
            << c.section << "/" << c.key;
    EXPECT_EQ(bytes(), original);
}

// What a fresh reader of the file finds: sections, their keys and values, in file order.
QStringList contentsOf(const QString& file)
{
    const IniFile ini(file);
    QStringList contents;
    for (const QString& section : ini.ReadSections()) {
        contents << "[" + section + "]";
        contents << ini.ReadSectionValues(section);
    }
    return contents;
}

// A write is read back by a fresh reader as it was written, with nothing else changed, or
// refused with the file as it was. A byte-order mark is one only at the file's start: at the
// start of a key it is a character of the key (once it was written as a line a fresh reader
// took it off, and "\uFEFF[Outra" wrote a section "Outra=1").
TEST_F(IniFileTest, AWriteReadsBackAsWrittenOrIsRefused)
{
    const QByteArray original = "\xEF\xBB\xBF[S]\r\nk=1\r\n[T]\r\nm=2\r\n";
    const QString bom(QChar(0xFEFF));
    // Half of a surrogate pair has no UTF-8 form, so it could not be read back and must be
    // refused.
    const QString lone(QChar(0xD800));
    // Blanks and line breaks at the ends of a name are trimmed before it is judged: " t\r\n" with
    // key M finds m in [T] and changes it to 3.
    const struct {
        QString section, key, value;
        QStringList after;  // empty: refused
    } cases[] = {
        {"S", bom + "[Outra", "1", {"[S]", "k=1", bom + "[Outra=1", "[T]", "m=2"}},
        {"S", "\r" + bom, "...", {"[S]", "k=1", bom + "=...", "[T]", "m=2"}},
        {"S", bom + ";x", "1", {"[S]", "k=1", bom + ";x=1", "[T]", "m=2"}},
        {bom + "S", "k", "2", {"[S]", "k=1", "[T]", "m=2", "[" + bom + "S]", "k=2"}},
        {" t\r\n", "M", " 3 ", {"[S]", "k=1", "[T]", "m=3"}},
        {"S", "k" + lone, "1", {}},
        {"S", "k", "1" + lone, {}},
        {lone, "k", "1", {}},
        {"S", "[x", "v", {}},
        {"S", "=x", "v", {}},
        {"A]B", "k", "v", {}},
    };
    for (const auto& c : cases) {
        // Each case starts from the original again, so its expected content does not depend on
        // earlier rows.
        write(original);
        bool refused = false;
        try {
            IniFile(path()).WriteString(c.section, c.key, c.value);
        } catch (const IniFileError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.after.isEmpty())
            << c.section.toStdString() << "/" << c.key.toStdString();
        if (refused) {
            EXPECT_EQ(bytes(), original);
        } else {
            EXPECT_EQ(contentsOf(path()), c.after);
            EXPECT_EQ(IniFile(path()).ReadString(c.section, c.key, "?"), c.value.trimmed());
        }
    }
}

TEST_F(IniFileTest, FilesThatCannotBeReadOrWrittenGiveClearErrors)
{
    // A folder exists at the path but cannot be read as a file, unlike a missing file, which just
    // yields defaults.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    IniFile folder(path("folder.ini"));
    try {
        folder.ReadString("S", "k", "");
        FAIL() << "a folder read as a settings file";
    } catch (const IniFileError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("folder.ini"));
    }
    EXPECT_THROW(folder.WriteString("S", "k", "v"), IniFileError);

    IniFile nowhere(path("missing/vardeck.ini"));
    EXPECT_EQ(nowhere.ReadString("S", "k", "default"), "default");  // no file is no error
    // The parent folder does not exist and is not created by the write.
    EXPECT_THROW(nowhere.WriteString("S", "k", "v"), IniFileError);
}

}  // namespace
