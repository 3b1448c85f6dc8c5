// The compound file around a workbook, read back by python3-xlrd's reader of compound files.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/xls/CompoundFile.h"
#include "tests/support/Files.h"
#include "tests/support/xls/XlsReadBack.h"

using platform::compoundFile;
using platform::CompoundFileError;
using platform::CompoundStream;

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + size) % 251);
    return bytes;
}

}  // namespace

TEST(CompoundFile, EveryStreamIsFoundWhetherSmallLargeOrEmpty)
{
    // Either side of the 4,096 bytes that divide the mini stream from whole sectors.
    const std::vector<CompoundStream> streams{{"Workbook", pattern(5000)},
                                              {"Pequeno", pattern(100)},
                                              {"Quase", pattern(4095)},
                                              {"Exato", pattern(4096)},
                                              {"Vazio", {}},
                                              {"Longo", pattern(300000)},
                                              {"Ωμέγα", pattern(65)},
                                              {"Mais um nome", pattern(64)}};
    QTemporaryDir dir;
    const QString path = dir.filePath("composto.bin");
    testsupport::writeFile(path, compoundFile(streams));
    EXPECT_EQ(QFileInfo(path).size() % 512, 0);

    QStringList names{"Ausente"};
    for (const CompoundStream& s : streams)
        names << s.name;
    const QJsonObject read = testsupport::compoundStreamsWithXlrd(path, names);
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    for (const CompoundStream& s : streams)
        EXPECT_EQ(read[s.name].toString(),
                  QCryptographicHash::hash(s.content, QCryptographicHash::Sha256).toHex())
            << s.name.toStdString();
    EXPECT_TRUE(read["Ausente"].isNull());
}

TEST(CompoundFile, RefusesNamesTheFormatCannotHold)
{
    const QString refused[] = {"", QString(32, u'a'), "a/b", "a\\b", "a:b", "a!b"};
    for (const QString& name : refused)
        EXPECT_THROW(compoundFile({{name, "x"}}), CompoundFileError) << name.toStdString();
    EXPECT_THROW(compoundFile({{"Dados", "x"}, {"DADOS", "y"}}), CompoundFileError);
    EXPECT_NO_THROW(compoundFile({{QString(31, u'a'), "x"}}));
}
