#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace platform {

// A file that cannot be built: a stream name the container refuses, or a stream too large.
class CompoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CompoundStream {
    QString name;  // at most 31 characters, none of / \ : !
    QByteArray content;
};

// A compound file (the OLE2 structured storage of Office 97-2003 documents, version 3 with
// 512-byte sectors) holding the streams at its root. Streams under 4096 bytes live in the
// mini stream as the format requires; the allocation table grows through extra DIFAT
// sectors past 109 sectors of table, so the size is bounded only by the format's 32-bit
// sizes. Names must differ without regard to case.
QByteArray compoundFile(std::vector<CompoundStream> streams);

}  // namespace platform
