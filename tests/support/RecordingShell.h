#pragma once

#include <QList>
#include <QUrl>

#include "platform/shell/Shell.h"

namespace testsupport {

// Records what the code asks the desktop to open, in place of the real shell, for the
// lifetime of the object. Opening "fails", so callers that go on regardless are seen to.
struct RecordingShell : platform::Shell {
    RecordingShell() : installed(platform::shellHook().install(this)) {}
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return false;
    }
    QList<QUrl> opened;

private:
    platform::Hook<platform::Shell*>::Installation installed;
};

}  // namespace testsupport
