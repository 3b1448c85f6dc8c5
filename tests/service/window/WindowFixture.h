#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/dialogs/MessageDialog.h"
#include "platform/shell/Shell.h"
#include "service/window/DataModuleControl.h"
#include "service/window/MainWindow.h"
#include "tests/support/QtPrinters.h"

namespace vardeck::testing {

// Stands in for the data module: a status the test sets, and the calls it got.
class FakeDataModule : public DataModuleControl {
public:
    TStatusServico Status = ssIndefinido;
    QStringList Calls;

    TStatusServico StatusServico() const override { return Status; }
    void IniciarModulo() override
    {
        Calls << "IniciarModulo";
        Status = ssConectado;
    }
    void PararModulo() override
    {
        Calls << "PararModulo";
        Status = ssServicoParado;
    }
    void ZerarTodasRotas() override { Calls << "ZerarTodasRotas"; }
    void RequisitarRotas() override { Calls << "RequisitarRotas"; }
    void ResetarTimerThread() override { Calls << "ResetarTimerThread"; }
    void ResetarClients() override { Calls << "ResetarClients"; }
};

class RecordingShell : public platform::Shell {
public:
    struct Start {
        QString Program;
        QStringList Arguments;
        QString WorkingFolder;
    };
    bool openUrl(const QUrl& url) override
    {
        Opened.append(url);
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override
    {
        Started.push_back({program, arguments, workingFolder});
        return Succeeds;
    }
    bool Succeeds = true;
    QList<QUrl> Opened;
    std::vector<Start> Started;
};

// A folder with the executable's name, settings file and log folder; message boxes and the
// shell answered by the test.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Arguments follow the program path.
    TFMMainSetup setup(const QStringList& arguments = {});
    std::unique_ptr<TFMMain> open(const QStringList& arguments = {});
    std::unique_ptr<TFMMain> openShown(const QStringList& arguments = {});

    QString exe() const { return dir.filePath("vardeck"); }
    QString settingsFile() const { return dir.filePath("vardeck.ini"); }
    QString keyFile() const { return dir.filePath("vardeck.key"); }
    QString logFolder() const { return dir.filePath("Log"); }
    // Every line of the day files.
    QStringList dayLogLines() const;
    void writeSettings(const QByteArray& content) const;
    QString readSettings() const;

    QTemporaryDir dir;
    FakeDataModule* dm = nullptr;  // owned by the window
    std::vector<platform::MessageRequest> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    RecordingShell shell;

private:
    platform::Hook<platform::MessageHandler>::Installation answering_;
    platform::Hook<platform::Shell*>::Installation shellInstalled_;
};

}  // namespace vardeck::testing
