#pragma once

#include <QString>

namespace testsupport {

// A self-signed certificate for 127.0.0.1 and localhost, valid for a day, made with the
// openssl command; throws when it cannot be made.
void makeSelfSignedCertificate(const QString& keyFile, const QString& certificateFile);

}  // namespace testsupport
