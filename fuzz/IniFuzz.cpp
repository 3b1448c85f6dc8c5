// Settings files as users and other programs leave them: everything in them reads, and a
// key written is read back, deleted and gone.

#include "fuzz/FuzzSupport.h"
#include "platform/ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path =
        fuzzing::writtenFile(QStringLiteral("settings.ini"), fuzzing::bytesOf(data, size));
    platform::IniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections) {
        FUZZ_CHECK(ini.SectionExists(section) == !ini.ReadSection(section).isEmpty());
        for (const QString& key : ini.ReadSection(section)) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        ini.ReadSectionValues(section);
    }
    const QString section = sections.value(0, QStringLiteral("Fuzz"));
    try {
        ini.WriteString(section, QStringLiteral("Chave"), QStringLiteral("valor = 1"));
    } catch (const platform::IniFileError&) {
        return 0;  // a section name that cannot be written
    }
    FUZZ_CHECK(ini.ReadString(section, QStringLiteral("chave"), QString()) == "valor = 1");
    ini.DeleteKey(section, QStringLiteral("Chave"));
    FUZZ_CHECK(!ini.ValueExists(section, QStringLiteral("Chave")));
    ini.EraseSection(section);
    FUZZ_CHECK(!ini.SectionExists(section));
    return 0;
}
