#pragma once

#include <QString>
#include <stdexcept>

namespace vardeck {

// A script that could not be written or started.
class EInstallerScript : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QString kScriptInstalacao = QStringLiteral("QuorvaneInstall.sh");
inline const QString kScriptDesinstalacao = QStringLiteral("QuorvaneUninstall.sh");

// The script that installs the service: runs the executable with "/install", then deletes
// itself by its full path.
QString ScriptInstalacao(const QString& executable, const QString& scriptPath);
// The script that uninstalls it: "/uninstall", then deletes itself by its bare name, which
// works because it runs in its own folder.
QString ScriptDesinstalacao(const QString& executable);

// A word the shell reads back exactly as given, whatever it holds.
QString shellQuote(const QString& word);

// The user's own temporary folder for the scripts: a folder under the system's temporary
// folder that only this user may enter, made when missing. The system's folder is shared
// by every user, and a script another user could replace would run with our rights.
// Throws EInstallerScript when the folder is not safe (another owner, open to others, a
// link).
QString privateTemporaryFolder(const QString& systemTemporaryFolder);

// Writes the script into folder (replacing an older one) and starts it with /bin/sh in that
// folder, detached and without a window. Returns the script's path.
QString runInstallerScript(const QString& folder, const QString& fileName, const QString& content);

}  // namespace vardeck
