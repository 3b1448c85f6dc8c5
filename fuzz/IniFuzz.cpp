// Settings files as users and other programs leave them: everything in them reads; a key
// written is read back by a fresh reader with nothing else changed, or refused with the file
// left as it was; then it is deleted and gone.
//
// The input is the file, then optionally a zero byte and the "key=value" written (else
// "Chave=valor = 1"), then optionally another zero byte and the section it goes into (else
// the file's first section, or "Fuzz").

#include <utility>

#include "fuzz/FuzzSupport.h"
#include "platform/ini/IniFile.h"

namespace {

using Keys = QList<std::pair<QString, QString>>;
using Sections = QList<std::pair<QString, Keys>>;

// What a reader of the file finds: every section, its keys and their values, in file order.
Sections contentsOf(const QString& path)
{
    const platform::IniFile ini(path);
    Sections sections;
    for (const QString& section : ini.ReadSections()) {
        FUZZ_CHECK(ini.SectionExists(section) == !ini.ReadSection(section).isEmpty());
        Keys keys;
        for (const QString& key : ini.ReadSection(section)) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            keys.append({key, ini.ReadString(section, key, QString())});
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        ini.ReadSectionValues(section);
        sections.append({section, keys});
    }
    return sections;
}

qsizetype indexOfName(const auto& list, const QString& name)
{
    for (qsizetype k = 0; k < list.size(); ++k)
        if (list[k].first.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// What a reader must find after the write: the value set where the key was, or the key added
// to its section, or the section added with it.
Sections written(Sections sections, const QString& section, const QString& key,
                 const QString& value)
{
    const qsizetype s = indexOfName(sections, section.trimmed());
    if (s < 0) {
        sections.append({section.trimmed(), {{key.trimmed(), value.trimmed()}}});
        return sections;
    }
    Keys& keys = sections[s].second;
    const qsizetype k = indexOfName(keys, key.trimmed());
    if (k < 0)
        keys.append({key.trimmed(), value.trimmed()});
    else
        keys[k].second = value.trimmed();
    return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = fuzzing::bytesOf(data, size).split('\0');
    const QString path = fuzzing::writtenFile(QStringLiteral("settings.ini"), parts[0]);
    const Sections before = contentsOf(path);

    const QString pair = parts.size() > 1 ? QString::fromUtf8(parts[1]) : "Chave=valor = 1";
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? pair : pair.left(equals);
    const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
    const QString target = parts.size() > 2   ? QString::fromUtf8(parts[2])
                           : before.isEmpty() ? QStringLiteral("Fuzz")
                                              : before.first().first;

    platform::IniFile ini(path);
    try {
        ini.WriteString(target, key, value);
    } catch (const platform::IniFileError&) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == parts[0]);
        return 0;
    }
    FUZZ_CHECK(contentsOf(path) == written(before, target, key, value));
    FUZZ_CHECK(ini.ReadString(target, key, QString()) == value.trimmed());

    ini.DeleteKey(target, key);
    FUZZ_CHECK(!platform::IniFile(path).ValueExists(target, key));
    ini.EraseSection(target);
    FUZZ_CHECK(!platform::IniFile(path).SectionExists(target));
    return 0;
}
