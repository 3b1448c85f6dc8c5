#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// RTF as unrtf, a reader independent of ours, reads it (its HTML output, run in a folder of
// its own so that the pictures it writes out can be looked at).
struct UnrtfReading {
    bool ran = false;
    QString error;
    QString html;                // the body, <font> tags left out
    QString text;                // the body's text: entities decoded, tags left out, blanks joined
    QList<QByteArray> pictures;  // the bytes of the picture files it wrote, in order
};

UnrtfReading readWithUnrtf(const QByteArray& rtf);

}  // namespace testsupport
