/*
 * Checks the file helpers against real files in temporary folders that each test makes for itself,
 * and the machine's network address against a source the test installs. The file tests set up
 * known sizes, times, permissions or contents first, then ask the helper and compare. A missing
 * file has a different outcome per helper: a zero size, an empty time, an error code from Attrib,
 * or an exception from md5Arquivo.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/MachineFacts.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

// utimes takes the access time first and the modification time second; both are set to the same
// whole second. The ASSERT leaves only this helper, so a failure is recorded but the calling test
// goes on.
void setModified(const QString& path, const QDateTime& moment)
{
    const timeval times[2] = {{moment.toSecsSinceEpoch(), 0}, {moment.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

}  // namespace

TEST(Files, TemporaryFoldersEndWithASeparator)
{
    EXPECT_TRUE(GetWindowsDir().isEmpty());
    EXPECT_EQ(GetTempDir(), QDir::tempPath() + "/");
    const QString longo = GetWindowsTemp();
    EXPECT_TRUE(longo.endsWith('/'));
    EXPECT_TRUE(QDir(longo).exists());
}

TEST(Files, SystemFolderPlaceholdersSaySo)
{
    testsupport::RecordingPresenter presenter;
    EXPECT_TRUE(PegaSysDir().isEmpty());
    EXPECT_TRUE(GetSystem32Dir().isEmpty());
    ASSERT_EQ(presenter.shown.size(), 2);
    // Both functions show the same text, so the second box also names pegaSysDir.
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "implementar pegaSysDir");
    EXPECT_EQ(presenter.shown[1].dialogo.pTexto, "implementar pegaSysDir");
}

TEST(Files, SizeOfTheFirstMatchingEntry)
{
    QTemporaryDir dir;
    // b.xml is written before a.xml so that creation order and name order differ: "*.xml" must
    // give 3, the size of a.xml, and not 5.
    testsupport::writeFile(dir.filePath("b.xml"), "12345");
    testsupport::writeFile(dir.filePath("a.xml"), "123");
    testsupport::writeFile(dir.filePath(".oculto"), "1234567");
    const QString grande = dir.filePath("grande.bin");
    {
        // The inner block closes the file before its size is asked.
        QFile file(grande);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5 GiB is 5368709120 bytes, more than 32 bits hold; a size cut to 32 bits would come out
        // as 1073741824.
        ASSERT_TRUE(file.resize(5LL * 1024 * 1024 * 1024));  // sparse: no disk used
    }
    // "?.XML" finds a.xml, so wildcards ignore case, and a hidden file is found when named in
    // full. No match and an empty path both give 0 instead of an error.
    const struct {
        QString caminho;
        qint64 tamanho;
    } casos[] = {
        {dir.filePath("b.xml"), 5},         {dir.filePath("*.xml"), 3},
        {dir.filePath("?.XML"), 3},         {dir.filePath("nada.txt"), 0},
        {dir.filePath("*.pdf"), 0},         {dir.filePath(".oculto"), 7},
        {grande, 5LL * 1024 * 1024 * 1024}, {"", 0},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TamanhoArquivo(caso.caminho), caso.tamanho) << caso.caminho.toStdString();
}

TEST(Files, DirectoryTimeIsTheTimeOfDayOfTheFirstMatchingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("pedidos"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("notas"));
    testsupport::writeFile(dir.filePath("nfe.txt"), "x");
    // The two folders get different times of day, so the result for "*" tells which one was
    // picked. The date is the same and does not appear in the result.
    setModified(dir.filePath("pedidos"), QDateTime(QDate(2024, 5, 6), QTime(8, 9, 10)));
    setModified(dir.filePath("notas"), QDateTime(QDate(2024, 5, 6), QTime(17, 45, 1)));
    EXPECT_EQ(DirectoryTime(dir.filePath("pedidos")), "08:09:10");
    EXPECT_EQ(DirectoryTime(dir.filePath("*")), "17:45:01");  // "notas" comes first by name
    EXPECT_EQ(DirectoryTime(dir.filePath("nfe.txt")), "");    // a file is not a folder
    EXPECT_EQ(DirectoryTime(dir.filePath("nada")), "");
}

TEST(Files, ReadOnlyAttributeTakesAndGivesBackWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    testsupport::writeFile(path, "a");
    // Read-only must clear the write bits of owner, group and others alike, hence the mask of all
    // three below.
    EXPECT_EQ(Attrib(path, faReadOnly | faArchive), 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
    // Leaving faReadOnly out of the new attributes is what gives writing back; only the owner's
    // bit is required here.
    EXPECT_EQ(Attrib(path, faArchive), 0);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    // A missing file is reported through the returned errno value, not by an exception.
    EXPECT_EQ(Attrib(dir.filePath("nada"), 0), ENOENT);
}

TEST(Files, Md5OfFilesAndTexts)
{
    QTemporaryDir dir;
    const struct {
        QByteArray conteudo;
        const char* md5;
    } casos[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& caso : casos) {
        // The same path is rewritten on each turn, so every digest must come from the contents
        // just written. md5Arquivo answers in lower case and md5Texto in upper case, hence the
        // toUpper on the expected value.
        const QString path = dir.filePath("arquivo.bin");
        testsupport::writeFile(path, caso.conteudo);
        EXPECT_EQ(md5Arquivo(path), caso.md5) << caso.conteudo.constData();
        EXPECT_EQ(md5Texto(QString::fromLatin1(caso.conteudo)), QString(caso.md5).toUpper());
    }
    // Four characters but six bytes: ç and ã take two bytes each in UTF-8. A Latin-1 digest would
    // differ, which the plain ASCII cases above cannot show.
    EXPECT_EQ(md5Texto(QStringLiteral("ação")),
              "CE762A2C8073E0B6AD5D9BC99283AF67");  // its UTF-8 bytes
    EXPECT_THROW(md5Arquivo(dir.filePath("nada.bin")), zol::Exception);
}

TEST(MachineFacts, MacAddressIsAskedOnceAndKept)
{
    int asked = 0;
    {
        // The lambda counts its calls, so two equal answers with one call prove that the second
        // came from the kept value. The object returned by install is held for the block, and the
        // last check runs after it has gone.
        auto source = macAddressSourceHook().install(MacAddressSource([&] {
            ++asked;
            return QStringLiteral("02-FC-00-00-00-01");
        }));
        EXPECT_EQ(MacAddress(), "02-FC-00-00-00-01");
        EXPECT_EQ(MacAddress(), "02-FC-00-00-00-01");
        EXPECT_EQ(asked, 1);

        // Nothing found is asked again the next time.
        asked = 0;
        // A new source must not be answered with the address kept from the former one: the empty
        // results below show that it was really asked.
        source = macAddressSourceHook().install(MacAddressSource([&] {
            ++asked;
            return QString();
        }));
        EXPECT_EQ(MacAddress(), "");
        EXPECT_EQ(MacAddress(), "");
        EXPECT_EQ(asked, 2);
    }
    // A machine may have no address to give, so empty passes; otherwise the form is six upper-case
    // hexadecimal pairs joined by hyphens.
    const QString real = MacAddress();
    EXPECT_TRUE(real.isEmpty() ||
                QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}$").match(real).hasMatch())
        << real.toStdString();
}
