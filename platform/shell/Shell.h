#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/core/Hook.h"

namespace platform {

// What the program asks of the desktop: open an address with the user's default program,
// start a program that runs on after us. Tests put a recording Shell in its place.
class Shell {
public:
    virtual ~Shell() = default;

    // False when no program could be started for it.
    virtual bool openUrl(const QUrl& url);
    // Runs program with arguments (no shell interprets them) in workingFolder, with no
    // window and detached from us. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder);
};

// An address the desktop may be handed from settings: a web page's (http or https, with a
// host). Any other kind would have the desktop run a program or open a file it names.
bool isWebAddress(const QUrl& url);

// The desktop the program talks to: the real one unless a test installs its own (not owned).
Hook<Shell*>& shellHook();
Shell& shell();

}  // namespace platform
