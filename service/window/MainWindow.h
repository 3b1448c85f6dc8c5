#pragma once

#include <QMainWindow>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"
#include "service/runtime/RegisterLog.h"
#include "service/settings/RouterSettings.h"
#include "service/window/ServiceHost.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;

namespace vardeck {

class StatusShape;

// Colour values as the platform stores them (0x00BBGGRR) as Qt colours.
QColor colorFromPlatform(TColor color);

inline constexpr TColor kCorConectado = 39680;   // green
inline constexpr TColor kCorDesconectado = 204;  // red

struct TFMMainSetup {
    QString ExecutablePath;  // absolute; settings, key and log live beside it
    QStringList Arguments;   // the whole command line, program path first
    DataModuleFactory CreateDataModule;
    // The installer scripts go to this user's own folder under it.
    QString SystemTemporaryFolder;  // empty: the system's temporary folder
    std::chrono::milliseconds StatusInterval{2'000};
    std::chrono::milliseconds MessageDuration{3'000};  // "Configuração salva."
    std::chrono::milliseconds ActionUpdateInterval{100};
};

// The configuration window: broker settings, service installation, starting and stopping
// the routing in this process, and the log. Message boxes go through platform::showMessage
// and programs are started through platform::shell(), so tests answer both.
class TFMMain : public QMainWindow, public LogEchoTarget, public ServiceActions {
    Q_OBJECT
public:
    // The web address the logo opens, section "Janela" of the settings file. Only http and
    // https addresses are opened; without one the logo does nothing.
    static inline const QString kSecaoJanela = QStringLiteral("Janela");
    static inline const QString kEnderecoSite = QStringLiteral("cEnderecoSite");

    explicit TFMMain(TFMMainSetup setup, QWidget* parent = nullptr);
    ~TFMMain() override;

    // Shows the window as the application's main window and runs until it closes; SIGTERM
    // and SIGINT close it.
    static int CreateFormMain(TFMMainSetup setup);

    void IniciarServicoWindows() override;
    void PararServicoWindows() override;
    void SaveConfig();

    bool ConfigHasChanged() const { return FConfigHasChanged; }
    DataModuleControl& DataModule() const { return host_->DataModule(); }

    void AppendLogLine(const QString& line, TColor color) override;

public slots:
    // Enabling of the actions and the status colour, from the data module's status.
    void ActionListUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildWidgets();
    QWidget* buildTopRow();
    QWidget* buildTabs();
    QWidget* buildButtonRow();
    void buildStatusBar();
    void watchForChanges(QWidget* editor);

    void CarregarConfiguracoes();
    QString revealPassword(const QString& key);
    void IniciarServico();
    void PararServico();
    void InstalarServico();
    void DesinstalarServico();
    void runInstaller(const QString& fileName,
                      const std::function<QString(const QString& scriptPath)>& content);
    void tmrStatusTimer();
    void showTimedMessage(const QString& text);
    void openLogoAddress();
    void markChanged() { FConfigHasChanged = true; }
    void runGuarded(const std::function<void()>& action);

    TFMMainSetup setup_;
    ServiceFiles files_;
    platform::IniFile ini_;
    platform::SecretStore secrets_;
    std::unique_ptr<ServiceHost> host_;
    bool FConfigHasChanged = false;
    bool centred_ = false;
    bool closed_ = false;

    QAction* actSair_ = nullptr;
    QAction* actIniciar_ = nullptr;
    QAction* actInstalar_ = nullptr;
    QAction* actDesinstalar_ = nullptr;
    QAction* actParar_ = nullptr;
    QAction* actValoresPadrao_ = nullptr;
    QAction* actGravar_ = nullptr;

    StatusShape* shpStatus_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTextEdit* reLog_ = nullptr;
    QLineEdit* edtSHost_ = nullptr;
    QLineEdit* edtSUser_ = nullptr;
    QLineEdit* edtSPassword_ = nullptr;
    QLineEdit* edtMHost_ = nullptr;
    QLineEdit* edtMUser_ = nullptr;
    QLineEdit* edtMPassword_ = nullptr;
    QLineEdit* edtHost_ = nullptr;
    QCheckBox* chkConetarExternamente_ = nullptr;
    QLabel* pnlStatus_ = nullptr;
    QLabel* pnlMensagem_ = nullptr;

    QTimer* tmrStatus_ = nullptr;
    QTimer* tmrMensagem_ = nullptr;
    QTimer* tmrAcoes_ = nullptr;
};

}  // namespace vardeck
