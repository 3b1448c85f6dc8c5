#include "platform/xls/CompoundFile.h"

#include <QSet>
#include <QtEndian>
#include <algorithm>

namespace platform {
namespace {

constexpr int kSectorSize = 512;
constexpr int kMiniSectorSize = 64;
constexpr qsizetype kMiniStreamCutoff = 4096;
constexpr int kEntrySize = 128;
constexpr int kEntriesPerSector = kSectorSize / kEntrySize;
constexpr int kIdsPerSector = kSectorSize / 4;
constexpr int kHeaderDifatEntries = 109;

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(QByteArray& out, qsizetype at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}
void put32(QByteArray& out, qsizetype at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

qsizetype sectorsFor(qsizetype bytes, int sectorSize)
{
    return (bytes + sectorSize - 1) / sectorSize;
}

// Directory order: shorter names first, then by the upper-case code units.
bool precedes(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// A chain of `count` consecutive sectors from `first` in an allocation table.
void chain(std::vector<quint32>& table, quint32 first, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? quint32(first + i + 1) : kEndOfChain;
}

QByteArray directoryEntry(const QString& name, quint8 type, quint32 rightSibling, quint32 child,
                          quint32 start, quint32 size)
{
    QByteArray e(kEntrySize, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(e, 2 * i, name[i].unicode());
    put16(e, 64, quint16((name.size() + 1) * 2));
    e[66] = char(type);
    e[67] = 1;  // black: a tree of black nodes is a valid red-black tree
    put32(e, 68, kNoStream);
    put32(e, 72, rightSibling);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

}  // namespace

QByteArray compoundFile(std::vector<CompoundStream> streams)
{
    QSet<QString> seen;
    for (const CompoundStream& s : streams) {
        if (s.name.isEmpty() || s.name.size() > 31 || s.name.contains(QLatin1Char('/')) ||
            s.name.contains(QLatin1Char('\\')) || s.name.contains(QLatin1Char(':')) ||
            s.name.contains(QLatin1Char('!')))
            throw CompoundFileError("invalid stream name \"" + s.name.toStdString() + "\"");
        if (seen.contains(s.name.toUpper()))
            throw CompoundFileError("two streams named \"" + s.name.toStdString() + "\"");
        seen.insert(s.name.toUpper());
        if (quint64(s.content.size()) > 0xFFFFFFFFull - kSectorSize)
            throw CompoundFileError("stream \"" + s.name.toStdString() + "\" is too large");
    }
    std::sort(streams.begin(), streams.end(), [](const CompoundStream& a, const CompoundStream& b) {
        return precedes(a.name, b.name);
    });

    // Where each stream starts: a mini sector for small ones, a sector for the others.
    std::vector<quint32> starts(streams.size(), kEndOfChain);
    QByteArray miniStream;
    std::vector<quint32> miniFat;
    quint64 sectors = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const qsizetype size = streams[i].content.size();
        if (size == 0)
            continue;
        if (size < kMiniStreamCutoff) {
            const qsizetype count = sectorsFor(size, kMiniSectorSize);
            starts[i] = quint32(miniFat.size());
            miniFat.resize(miniFat.size() + count);
            chain(miniFat, starts[i], count);
            miniStream += streams[i].content;
            miniStream.append(count * kMiniSectorSize - size, '\0');
        } else {
            starts[i] = quint32(sectors);
            sectors += sectorsFor(size, kSectorSize);
        }
    }
    const quint64 miniStreamStart = sectors;
    const qsizetype miniStreamSectors = sectorsFor(miniStream.size(), kSectorSize);
    sectors += miniStreamSectors;
    const quint64 miniFatStart = sectors;
    const qsizetype miniFatSectors = sectorsFor(qsizetype(miniFat.size()), kIdsPerSector);
    sectors += miniFatSectors;
    const quint64 directoryStart = sectors;
    const qsizetype directorySectors = sectorsFor(qsizetype(streams.size()) + 1, kEntriesPerSector);
    sectors += directorySectors;

    // The table maps every sector, its own and those of the DIFAT included.
    quint64 fatSectors = 0, difatSectors = 0;
    while (fatSectors * kIdsPerSector < sectors + fatSectors + difatSectors) {
        ++fatSectors;
        difatSectors =
            fatSectors <= kHeaderDifatEntries
                ? 0
                : (fatSectors - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1);
    }
    const quint64 fatStart = sectors;
    const quint64 difatStart = fatStart + fatSectors;
    const quint64 total = difatStart + difatSectors;
    if (total >= kDifatSector)
        throw CompoundFileError("the streams are too large for one compound file");

    std::vector<quint32> fat(fatSectors * kIdsPerSector, kFreeSector);
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (streams[i].content.size() >= kMiniStreamCutoff)
            chain(fat, starts[i], sectorsFor(streams[i].content.size(), kSectorSize));
    chain(fat, quint32(miniStreamStart), miniStreamSectors);
    chain(fat, quint32(miniFatStart), miniFatSectors);
    chain(fat, quint32(directoryStart), directorySectors);
    for (quint64 s = fatStart; s < difatStart; ++s)
        fat[s] = kFatSector;
    for (quint64 s = difatStart; s < total; ++s)
        fat[s] = kDifatSector;

    QByteArray out(kSectorSize, '\0');
    out.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version: 512-byte sectors
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // 2^9 bytes a sector
    put16(out, 32, 6);       // 2^6 bytes a mini sector
    put32(out, 44, quint32(fatSectors));
    put32(out, 48, quint32(directoryStart));
    put32(out, 56, quint32(kMiniStreamCutoff));
    put32(out, 60, miniFatSectors ? quint32(miniFatStart) : kEndOfChain);
    put32(out, 64, quint32(miniFatSectors));
    put32(out, 68, difatSectors ? quint32(difatStart) : kEndOfChain);
    put32(out, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifatEntries; ++i)
        put32(out, 76 + 4 * i, quint64(i) < fatSectors ? quint32(fatStart + i) : kFreeSector);

    out.reserve(qsizetype((total + 1) * kSectorSize));
    auto padToSector = [&out] {
        out.append((kSectorSize - out.size() % kSectorSize) % kSectorSize, '\0');
    };
    auto appendIds = [&out, &padToSector](const std::vector<quint32>& ids) {
        for (quint32 id : ids) {
            char bytes[4];
            qToLittleEndian(id, bytes);
            out.append(bytes, 4);
        }
        // Unused entries of the last sector are free.
        while (out.size() % kSectorSize)
            out.append(4, char(0xFF));
        padToSector();
    };

    for (std::size_t i = 0; i < streams.size(); ++i)
        if (streams[i].content.size() >= kMiniStreamCutoff) {
            out += streams[i].content;
            padToSector();
        }
    out += miniStream;
    padToSector();
    if (!miniFat.empty())
        appendIds(miniFat);

    out += directoryEntry(
        QStringLiteral("Root Entry"), 5, kNoStream, streams.empty() ? kNoStream : 1,
        miniStream.isEmpty() ? kEndOfChain : quint32(miniStreamStart), quint32(miniStream.size()));
    for (std::size_t i = 0; i < streams.size(); ++i)
        out +=
            directoryEntry(streams[i].name, 2, i + 1 < streams.size() ? quint32(i + 2) : kNoStream,
                           kNoStream, starts[i], quint32(streams[i].content.size()));
    while (out.size() % kSectorSize) {
        QByteArray unused(kEntrySize, '\0');
        put32(unused, 68, kNoStream);
        put32(unused, 72, kNoStream);
        put32(unused, 76, kNoStream);
        out += unused;
    }

    appendIds(fat);
    for (quint64 d = 0; d < difatSectors; ++d) {
        std::vector<quint32> ids(kIdsPerSector, kFreeSector);
        for (int k = 0; k < kIdsPerSector - 1; ++k) {
            const quint64 fatIndex = kHeaderDifatEntries + d * (kIdsPerSector - 1) + k;
            if (fatIndex < fatSectors)
                ids[k] = quint32(fatStart + fatIndex);
        }
        ids.back() = d + 1 < difatSectors ? quint32(difatStart + d + 1) : kEndOfChain;
        appendIds(ids);
    }
    return out;
}

}  // namespace platform
