#pragma once

#include <QString>

namespace vardeck {

// The day's ping file in the log folder, "yyyymmdd" + "RouterPING.txt": one line per status
// line of the router (pings sent and answered). Made, with its folder, on the first line of
// the day. Throws ERegisterLog when it cannot be written.
QString pingFilePath(const QString& logFolder);
void appendPingLine(const QString& logFolder, const QString& line);

}  // namespace vardeck
