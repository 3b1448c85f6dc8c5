/*
 * Packs files into zip archives and extracts them again in a temporary folder, then compares
 * names, contents, return values and the messages shown. Ordinary archives come from
 * CompactarArquivo and CompactarArquivos; craft uses libzip directly for entry names those
 * functions would not produce. The tests separate two kinds of failure: an archive that cannot be
 * opened or created raises an exception, whereas a bad entry makes DescompactarArquivo show a
 * message, carry on with the other entries and return false.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/library/Exception.h"
#include "framework/library/Zip.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and an
// empty list of messages, and the folder is removed with the fixture.
class Zip : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates missing parent folders first, so a name such as "a/nome.txt" works directly. The
    // file is closed when the function returns, before the caller uses the path.
    QString write(const QString& name, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        // EXPECT, because ASSERT returns without a value and would not compile in a function that
        // returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path(name);
    }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // The marker keeps a missing file distinct from an empty one, which would read as an empty
        // array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    // Lists files recursively as paths relative to the folder, sorted by name at each level. An
    // empty subfolder leaves no trace in the result and a missing folder gives an empty list, so
    // folders need a check of their own.
    static QStringList files(const QString& folder)
    {
        QStringList found;
        QDir base(folder);
        for (const QFileInfo& info :
             base.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (info.isDir()) {
                for (const QString& inner : files(info.filePath()))
                    found << info.fileName() + "/" + inner;
            } else {
                found << info.fileName();
            }
        }
        return found;
    }

    // An archive written entry by entry, names as given (the library never writes such).
    void craft(const QString& zipPath,
               const QList<std::pair<QByteArray, QByteArray>>& entries) const
    {
        int error = 0;
        zip_t* archive =
            zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(archive);
        for (const auto& [name, content] : entries) {
            // The final 0 leaves the buffer owned by the caller: libzip reads it only in
            // zip_close, so the contents must stay alive until then. They do, because the loop
            // refers to the caller's list instead of copying it.
            zip_source_t* source =
                zip_source_buffer(archive, content.constData(), content.size(), 0);
            ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0);
        }
        // The archive is written to disk here; until this call the entries are only registered.
        ASSERT_EQ(zip_close(archive), 0);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& shown : presenter.shown)
            texts << shown.dialogo.pTexto;
        return texts;
    }

    QTemporaryDir dir;
    testsupport::RecordingPresenter presenter;
};

}  // namespace

TEST_F(Zip, FilesRoundTripUnderTheirOwnNames)
{
    const QByteArray repetido = QByteArray("<linha>nota fiscal</linha>\n").repeated(2000);
    const QString a = write("origem/nota.xml", repetido);
    const QString b = write("outra/relatório ç.txt", "acentuado");
    const QString zip = path("pacote.zip");
    // The missing file and the folder are skipped without making the call fail. Paths are dropped
    // too: origem/nota.xml is stored as nota.xml.
    EXPECT_TRUE(CompactarArquivos({a, path("nao-existe.txt"), path("origem"), b}, zip));
    // The content is 27 bytes times 2000, or 54000, so the whole archive must stay under 5400
    // bytes, which storing it uncompressed could not achieve.
    EXPECT_LT(QFileInfo(zip).size(), repetido.size() / 10);  // deflated

    EXPECT_TRUE(DescompactarArquivo(zip, path("destino"), false, ""));
    EXPECT_EQ(files(path("destino")), QStringList({"nota.xml", "relatório ç.txt"}));
    EXPECT_EQ(read(path("destino/nota.xml")), repetido);
    EXPECT_EQ(read(path("destino/relatório ç.txt")), "acentuado");
    EXPECT_TRUE(presenter.shown.isEmpty());

    EXPECT_TRUE(CompactarArquivo(a, path("um.zip")));
    EXPECT_TRUE(DescompactarArquivo(path("um.zip"), path("um"), false, ""));
    EXPECT_EQ(files(path("um")), QStringList{"nota.xml"});
}

TEST_F(Zip, NothingToPackGivesAnEmptyArchiveAndSameNamesRaise)
{
    EXPECT_TRUE(CompactarArquivos({path("nada.txt")}, path("vazio.zip")));
    // Success here also proves that the archive was written, since extracting from a file that
    // does not exist raises.
    EXPECT_TRUE(DescompactarArquivo(path("vazio.zip"), path("vazio"), false, ""));
    EXPECT_TRUE(files(path("vazio")).isEmpty());

    const QString zip = path("existente.zip");
    ASSERT_TRUE(CompactarArquivo(write("x.txt", "x"), zip));
    const QByteArray antes = read(zip);
    // Both files would be stored as nome.txt because folders are dropped. The error must come
    // before the existing archive is touched.
    EXPECT_THROW(CompactarArquivos({write("a/nome.txt", "1"), write("b/nome.txt", "2")}, zip),
                 zol::Exception);
    EXPECT_EQ(read(zip), antes);  // left as it was
}

TEST_F(Zip, RenamingAfterTheArchivesName)
{
    // The new name is what follows the dash once ".zip" is removed: 123-nota.xml.zip gives
    // nota.xml. An entry already called 123-nota.xml keeps its name, and one named like the
    // archive itself is not extracted.
    const QString zip = path("123-nota.xml.zip");
    craft(zip, {{"123-nota.xml", "mesmo nome"},
                {"outro.xml", "renomeado"},
                {"123-nota.xml.zip", "ele mesmo"}});

    EXPECT_TRUE(DescompactarArquivo(zip, path("a"), true, ""));
    EXPECT_EQ(files(path("a")), QStringList({"123-nota.xml", "nota.xml"}));
    EXPECT_EQ(read(path("a/nota.xml")), "renomeado");

    EXPECT_TRUE(DescompactarArquivo(zip, path("b"), true, "final.xml"));
    EXPECT_EQ(files(path("b")), QStringList({"123-nota.xml", "final.xml"}));

    // Extracting again into the same folder replaces the earlier result.
    EXPECT_TRUE(DescompactarArquivo(zip, path("b"), true, "final.xml"));
    EXPECT_EQ(read(path("b/final.xml")), "renomeado");

    // Without a dash the whole base name is used, so the file becomes "pedido" with no extension.
    // A name made of spaces counts as no name given.
    const QString semTraco = path("pedido.zip");
    craft(semTraco, {{"qualquer.txt", "x"}});
    EXPECT_TRUE(DescompactarArquivo(semTraco, path("c"), true, "  "));
    EXPECT_EQ(files(path("c")), QStringList{"pedido"});
    EXPECT_TRUE(presenter.shown.isEmpty());
}

// Within one extraction a name already taken is not overwritten, unlike a second extraction into
// the same folder. The first entry becomes nota.xml, the second fails to be renamed and stays
// segundo.xml, and the third cannot replace the first.
TEST_F(Zip, TwoEntriesRenamedToOneNameKeepBoth)
{
    const QString zip = path("9-nota.xml.zip");
    craft(zip, {{"primeiro.xml", "1"}, {"segundo.xml", "2"}, {"nota.xml", "3"}});
    EXPECT_FALSE(DescompactarArquivo(zip, path("d"), true, ""));
    EXPECT_EQ(read(path("d/nota.xml")), "1");
    EXPECT_EQ(read(path("d/segundo.xml")), "2");  // keeps its name
    ASSERT_EQ(messages().size(), 2);              // the second rename and the entry "nota.xml"
    for (const QString& text : messages())
        EXPECT_TRUE(text.contains(" error raised, with message : ")) << text.toStdString();
}

TEST_F(Zip, EntriesThatLeadOutOfTheFolderAreRefused)
{
    const QString zip = path("malicioso.zip");
    // The third name goes into sub, back up to the target and then one level above it, so looking
    // only at the start of a name would miss it. The last two entries must still come out.
    craft(zip, {{"../fora.txt", "x"},
                {"/tmp/absoluto-vardeck.txt", "x"},
                {"sub/../../fora2.txt", "x"},
                {"pasta/dentro.txt", "ok"},
                {"vazia/", ""}});
    EXPECT_FALSE(DescompactarArquivo(zip, path("alvo"), false, ""));
    EXPECT_EQ(files(path("alvo")), QStringList({"pasta/dentro.txt"}));
    // Checked separately because files() does not report empty folders.
    EXPECT_TRUE(QDir(path("alvo/vazia")).exists());
    EXPECT_FALSE(QFile::exists(path("fora.txt")));
    EXPECT_FALSE(QFile::exists(path("fora2.txt")));
    EXPECT_FALSE(QFile::exists("/tmp/absoluto-vardeck.txt"));
    EXPECT_EQ(messages().size(), 3);
    for (const QString& text : messages())
        EXPECT_TRUE(text.startsWith("EZipException error raised, with message : "))
            << text.toStdString();
}

TEST_F(Zip, BadArchives)
{
    write("texto.zip", "isto não é um zip");
    EXPECT_THROW(DescompactarArquivo(path("texto.zip"), path("x"), false, ""), zol::Exception);
    EXPECT_THROW(DescompactarArquivo(path("nao-existe.zip"), path("x"), false, ""), zol::Exception);
    // The archive's folder must already exist; it is not created.
    EXPECT_THROW(CompactarArquivo(write("y.txt", "y"), path("sem-pasta/y.zip")), zol::Exception);

    // Damaged data in the first entry: it fails alone, leaves no file, the second comes out.
    const QByteArray grande = QByteArray("dados que comprimem bem ").repeated(5000);
    const QString zip = path("danificado.zip");
    ASSERT_TRUE(
        CompactarArquivos({write("primeiro.txt", grande), write("segundo.txt", "intacto")}, zip));
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Bytes 26 to 29 of a zip local header hold the name and extra-field lengths, low byte first.
    // The casts stop a byte of 0x80 or more from being sign-extended and spoiling the combined
    // value.
    const int nameLength =
        static_cast<unsigned char>(bytes[26]) | static_cast<unsigned char>(bytes[27]) << 8;
    const int extraLength =
        static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    // The fixed header part is 30 bytes; primeiro.txt adds 12, so with no extra field the data
    // starts at byte 42. Only bytes 20 to 59 of the compressed data are altered, which leaves the
    // headers readable and the second entry intact.
    const int data = 30 + nameLength + extraLength;
    for (int i = data + 20; i < data + 60; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    // Reading moved the position to the end, so without this the altered bytes would be appended
    // instead of replacing the old ones.
    file.seek(0);
    file.write(bytes);
    file.close();

    EXPECT_FALSE(DescompactarArquivo(zip, path("saida"), false, ""));
    EXPECT_EQ(files(path("saida")), QStringList{"segundo.txt"});
    EXPECT_EQ(read(path("saida/segundo.txt")), "intacto");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("EZipException error raised, with message : "))
        << messages()[0].toStdString();
}
