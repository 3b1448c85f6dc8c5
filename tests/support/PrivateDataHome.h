#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

// Gives the test process a data folder of its own (XDG_DATA_HOME), so files the framework
// keeps there, such as its statement trace, are neither shared between test binaries that
// run in parallel nor left in the user's home. Made before the application object.
class PrivateDataHome {
public:
    PrivateDataHome() { qputenv("XDG_DATA_HOME", folder_.path().toLocal8Bit()); }

private:
    QTemporaryDir folder_;
};

}  // namespace testsupport
