#include "service/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/dialogs/MessageDialog.h"
#include "platform/shell/Shell.h"
#include "platform/systemd/StopSignals.h"
#include "service/settings/ProgramInfo.h"
#include "service/window/InstallerScripts.h"
#include "service/window/StatusShape.h"

namespace vardeck {
namespace {

namespace k = settings_keys;

// The echo keeps the newest lines; a window left open for weeks must not grow without end.
constexpr int kMaxLogLines = 10'000;

const QString kMensagemReiniciar = QStringLiteral("Será necessário reinicar o Serviço de Router!");
const QString kMensagemSalva = QStringLiteral("Configuração salva.");

// Gives a button the text, enabling and visibility of its action and triggers the action.
void bindButton(QPushButton* button, QAction* action)
{
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
}

QLabel* caption(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Caption above its editor.
QWidget* captioned(const QString& text, QWidget* editor)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption(text, editor));
    layout->addWidget(editor);
    return box;
}

QPixmap drawLogo()
{
    QPixmap pixmap(132, 56);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, pixmap.height());
    fill.setColorAt(0, QColor("#3f6f9f"));
    fill.setColorAt(1, QColor("#24496e"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1, 1, pixmap.width() - 2, pixmap.height() - 2), 8, 8);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 2, pixmap.width(), 34), Qt::AlignCenter, QStringLiteral("ZOL"));
    font.setBold(false);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRect(0, 34, pixmap.width(), 18), Qt::AlignCenter, QStringLiteral("Vardeck"));
    return pixmap;
}

// Logs without letting a log failure hide the problem being reported.
void logQuietly(const QString& text, TColor color)
{
    try {
        TRegisterLog::i()->Log(text, color);
    } catch (const std::exception&) {
    }
}

}  // namespace

QColor colorFromPlatform(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TFMMain::TFMMain(TFMMainSetup setup, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      setup_(std::move(setup)),
      files_(ServiceFiles::forExecutable(setup_.ExecutablePath)),
      ini_(files_.SettingsFile),
      secrets_(files_.KeyFile)
{
    setObjectName(QStringLiteral("FMMain"));
    buildActions();
    buildWidgets();
    resize(803, 590);

    FConfigHasChanged = false;
    tabs_->setCurrentIndex(0);
    reLog_->clear();

    const bool logTela = ExisteParametro(QStringLiteral("logtela"), setup_.Arguments);
    host_ =
        std::make_unique<ServiceHost>(files_, setup_.CreateDataModule, logTela ? this : nullptr);
    CarregarConfiguracoes();
    setWindowTitle(VersaoCompleta());

    tmrStatus_ = new QTimer(this);
    tmrStatus_->setInterval(setup_.StatusInterval);
    connect(tmrStatus_, &QTimer::timeout, this, &TFMMain::tmrStatusTimer);
    if (setup_.Arguments.size() > 1 &&
        setup_.Arguments[1].trimmed().toUpper() == QLatin1String("CFG"))
        tmrStatus_->start();

    tmrMensagem_ = new QTimer(this);
    tmrMensagem_->setSingleShot(true);
    connect(tmrMensagem_, &QTimer::timeout, pnlMensagem_, &QLabel::clear);

    // Actions are brought up to date while the window is on screen, as often as a person
    // could notice; a hidden window has nobody to show them to.
    tmrAcoes_ = new QTimer(this);
    tmrAcoes_->setInterval(setup_.ActionUpdateInterval);
    connect(tmrAcoes_, &QTimer::timeout, this, &TFMMain::ActionListUpdate);
    ActionListUpdate();
}

TFMMain::~TFMMain()
{
    host_.reset();
}

int TFMMain::CreateFormMain(TFMMainSetup setup)
{
    // The end of the session (SIGTERM) or Ctrl+C closes the window as a person would, so the
    // routing stops cleanly. Caught from before the window exists: one that comes while it
    // is being made closes it as soon as it shows.
    platform::StopSignals stopSignals;
    TFMMain window(std::move(setup));
    QSocketNotifier notifier(stopSignals.readEnd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &window, [&] {
        stopSignals.drain();
        window.close();
    });
    window.show();
    return QApplication::exec();
}

void TFMMain::buildActions()
{
    const auto make = [this](const char* name, const QString& text) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        addAction(action);
        return action;
    };
    actSair_ = make("actSair", QStringLiteral("Sair"));
    actIniciar_ = make("actIniciar", QStringLiteral("INICIAR"));
    actInstalar_ = make("actInstalar", QStringLiteral("Instalar Serviço"));
    actDesinstalar_ = make("actDesinstalar", QStringLiteral("Desinstalar Serviço"));
    actParar_ = make("actParar", QStringLiteral("PARAR"));
    actValoresPadrao_ = make("actValoresPadrao", QStringLiteral("Valores padrão"));
    actGravar_ = make("actGravar", QStringLiteral("Gravar configurações"));

    connect(actSair_, &QAction::triggered, this, &QWidget::close);
    connect(actIniciar_, &QAction::triggered, this,
            [this] { runGuarded([this] { IniciarServico(); }); });
    connect(actParar_, &QAction::triggered, this,
            [this] { runGuarded([this] { PararServico(); }); });
    connect(actInstalar_, &QAction::triggered, this, &TFMMain::InstalarServico);
    connect(actDesinstalar_, &QAction::triggered, this, &TFMMain::DesinstalarServico);
    connect(actValoresPadrao_, &QAction::triggered, this, &TFMMain::markChanged);
    connect(actGravar_, &QAction::triggered, this,
            [this] { runGuarded([this] { SaveConfig(); }); });
}

void TFMMain::buildWidgets()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(buildTopRow());
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    layout->addWidget(buildTabs(), 1);
    layout->addWidget(buildButtonRow());
    setCentralWidget(central);
    buildStatusBar();
}

QWidget* TFMMain::buildTopRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(drawLogo());
    logo->setCursor(Qt::PointingHandCursor);
    logo->installEventFilter(this);
    layout->addWidget(logo);

    auto* servico = new QGroupBox(QStringLiteral("Serviço"));
    servico->setObjectName(QStringLiteral("grpServico"));
    auto* servicoLayout = new QHBoxLayout(servico);
    shpStatus_ = new StatusShape;
    shpStatus_->setObjectName(QStringLiteral("shpStatus"));
    shpStatus_->setToolTip(QStringLiteral("status conexão mensageria"));
    servicoLayout->addWidget(shpStatus_);
    auto* iniciar = new QPushButton;
    iniciar->setObjectName(QStringLiteral("btnIniciar"));
    bindButton(iniciar, actIniciar_);
    auto* parar = new QPushButton;
    parar->setObjectName(QStringLiteral("btnParar"));
    bindButton(parar, actParar_);
    servicoLayout->addWidget(iniciar);
    servicoLayout->addWidget(parar);
    layout->addStretch(1);
    layout->addWidget(servico);
    layout->addStretch(1);

    auto* empty = new QLabel;
    empty->setObjectName(QStringLiteral("imgVazia"));
    empty->setFixedSize(132, 56);
    layout->addWidget(empty);
    return row;
}

QWidget* TFMMain::buildTabs()
{
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabPrincipal"));

    reLog_ = new QTextEdit;
    reLog_->setObjectName(QStringLiteral("reLog"));
    reLog_->setReadOnly(true);
    reLog_->setFrameShape(QFrame::NoFrame);
    reLog_->setLineWrapMode(QTextEdit::NoWrap);
    reLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Continuation lines of a log entry are indented with blanks: they line up only in a
    // fixed-width font.
    reLog_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reLog_->document()->setMaximumBlockCount(kMaxLogLines);
    tabs_->addTab(reLog_, QStringLiteral("Log de execução"));

    const auto lineEdit = [this](const char* name, bool password = false) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        watchForChanges(edit);
        return edit;
    };
    edtSHost_ = lineEdit("edtSHost");
    edtSUser_ = lineEdit("edtSUser");
    edtSPassword_ = lineEdit("edtSPassword", true);
    edtMHost_ = lineEdit("edtMHost");
    edtMUser_ = lineEdit("edtMUser");
    edtMPassword_ = lineEdit("edtMPassword", true);
    edtHost_ = lineEdit("edtHost");
    chkConetarExternamente_ = new QCheckBox(QStringLiteral("Permite conexão externa"));
    chkConetarExternamente_->setObjectName(QStringLiteral("chkConetarExternamente"));
    watchForChanges(chkConetarExternamente_);
    connect(chkConetarExternamente_, &QCheckBox::clicked, this, &TFMMain::markChanged);

    auto* configZol = new QWidget;
    auto* zolLayout = new QGridLayout(configZol);
    zolLayout->setColumnStretch(0, 1);
    zolLayout->setColumnStretch(1, 1);
    zolLayout->setHorizontalSpacing(16);
    zolLayout->addWidget(captioned(QStringLiteral("Slave Host"), edtSHost_), 0, 0);
    zolLayout->addWidget(captioned(QStringLiteral("Slave User"), edtSUser_), 1, 0);
    zolLayout->addWidget(captioned(QStringLiteral("Slave Password"), edtSPassword_), 2, 0);
    zolLayout->addWidget(captioned(QStringLiteral("Master Host"), edtMHost_), 0, 1);
    zolLayout->addWidget(captioned(QStringLiteral("Master User"), edtMUser_), 1, 1);
    zolLayout->addWidget(captioned(QStringLiteral("Master Password"), edtMPassword_), 2, 1);
    zolLayout->setRowStretch(3, 1);

    auto* config = new QWidget;
    auto* configLayout = new QVBoxLayout(config);
    configLayout->addWidget(captioned(QStringLiteral("Host"), edtHost_));
    configLayout->addWidget(chkConetarExternamente_);
    configLayout->addStretch(1);

    auto* configTabs = new QTabWidget;
    configTabs->setObjectName(QStringLiteral("tabConfiguracoes"));
    configTabs->addTab(configZol, QStringLiteral("Config ZOL"));
    configTabs->addTab(config, QStringLiteral("Config"));
    tabs_->addTab(configTabs, QStringLiteral("Configurações"));

    // Maintenance of the routes, kept out of sight.
    auto* rotas = new QWidget;
    auto* rotasLayout = new QHBoxLayout(rotas);
    const auto routeButton = [&](const char* name, const QString& text,
                                 void (DataModuleControl::*command)()) {
        auto* button = new QPushButton(text);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this,
                [this, command] { runGuarded([this, command] { (DataModule().*command)(); }); });
        rotasLayout->addWidget(button);
    };
    routeButton("btnZerarRotas", QStringLiteral("Zerar Rotas"),
                &DataModuleControl::ZerarTodasRotas);
    routeButton("btnRequisitarRotas", QStringLiteral("Requisitar Rotas"),
                &DataModuleControl::RequisitarRotas);
    routeButton("btnResetarTimerThread", QStringLiteral("Resetar Timer Thread"),
                &DataModuleControl::ResetarTimerThread);
    routeButton("btnResetarClients", QStringLiteral("Resetar Clients"),
                &DataModuleControl::ResetarClients);
    rotasLayout->addStretch(1);
    const int rotasTab = tabs_->addTab(rotas, QStringLiteral("Rotas"));
    tabs_->setTabVisible(rotasTab, false);
    return tabs_;
}

QWidget* TFMMain::buildButtonRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const char* name, QAction* action) {
        auto* b = new QPushButton;
        b->setObjectName(QLatin1String(name));
        bindButton(b, action);
        layout->addWidget(b);
    };
    button("btnSair", actSair_);
    layout->addStretch(1);
    button("btnInstalar", actInstalar_);
    button("btnDesinstalar", actDesinstalar_);
    button("btnGravar", actGravar_);
    return row;
}

void TFMMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    auto* label = new QLabel(QStringLiteral("Status atual:"));
    label->setObjectName(QStringLiteral("pnlStatusAtual"));
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignCenter);
    pnlStatus_ = new QLabel;
    pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus_->setFixedWidth(300);
    pnlStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMensagem_ = new QLabel;
    pnlMensagem_->setObjectName(QStringLiteral("pnlMensagem"));
    pnlMensagem_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(label);
    bar->addWidget(pnlStatus_);
    bar->addWidget(pnlMensagem_, 1);
}

void TFMMain::watchForChanges(QWidget* editor)
{
    editor->installEventFilter(this);
    // Pasting or cutting with the mouse changes the text without a key.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        connect(edit, &QLineEdit::textEdited, this, &TFMMain::markChanged);
}

bool TFMMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        // Keys that type something (Backspace and Delete included), not those that move.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() || key->key() == Qt::Key_Delete)
            markChanged();
    } else if (event->type() == QEvent::MouseButtonRelease &&
               watched->objectName() == QLatin1String("imgLogo")) {
        openLogoAddress();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMMain::CarregarConfiguracoes()
{
    chkConetarExternamente_->setChecked(ini_.ReadBool(k::kSecao, k::kConetarExternamente, true));
    edtHost_->setText(ini_.ReadString(k::kSecao, k::kHost, QString()));
    edtSHost_->setText(ini_.ReadString(k::kSecao, k::kSHost, QString()));
    edtSUser_->setText(ini_.ReadString(k::kSecao, k::kSUser, QString()));
    edtSPassword_->setText(revealPassword(k::kSPassword));
    edtMHost_->setText(ini_.ReadString(k::kSecao, k::kMHost, QString()));
    edtMUser_->setText(ini_.ReadString(k::kSecao, k::kMUser, QString()));
    edtMPassword_->setText(revealPassword(k::kMPassword));
}

QString TFMMain::revealPassword(const QString& key)
{
    try {
        return secrets_.reveal(ini_.ReadString(k::kSecao, key, QString()));
    } catch (const platform::SecretError& e) {
        // Another installation's key or a damaged value: the window still opens, the edit
        // stays empty and the log says why; typing the password again and saving mends it.
        logQuietly(QStringLiteral("[error] Senha \"%1\" não pôde ser lida: %2")
                       .arg(key, QString::fromUtf8(e.what())),
                   clRed);
        return {};
    }
}

void TFMMain::IniciarServicoWindows()
{
    IniciarServico();
}

void TFMMain::PararServicoWindows()
{
    PararServico();
}

void TFMMain::IniciarServico()
{
    if (FConfigHasChanged)
        SaveConfig();
    host_->IniciarServico();
}

void TFMMain::PararServico()
{
    host_->PararServico();
}

void TFMMain::SaveConfig()
{
    FConfigHasChanged = false;
    platform::showMessage({platform::MessageKind::Warning, kMensagemReiniciar}, this);
    try {
        // Protected before anything is written, so a failure leaves the file as it was.
        const auto protect = [this](const QString& password) {
            return password.isEmpty() ? QString() : secrets_.protect(password);
        };
        const QString sPassword = protect(edtSPassword_->text());
        const QString mPassword = protect(edtMPassword_->text());
        ini_.WriteBool(k::kSecao, k::kConetarExternamente, chkConetarExternamente_->isChecked());
        ini_.WriteString(k::kSecao, k::kHost, edtHost_->text());
        ini_.WriteString(k::kSecao, k::kSHost, edtSHost_->text());
        ini_.WriteString(k::kSecao, k::kSUser, edtSUser_->text());
        ini_.WriteString(k::kSecao, k::kSPassword, sPassword);
        ini_.WriteString(k::kSecao, k::kMHost, edtMHost_->text());
        ini_.WriteString(k::kSecao, k::kMUser, edtMUser_->text());
        ini_.WriteString(k::kSecao, k::kMPassword, mPassword);
    } catch (...) {
        FConfigHasChanged = true;  // not saved: the button stays to try again
        throw;
    }
    showTimedMessage(kMensagemSalva);
}

void TFMMain::showTimedMessage(const QString& text)
{
    pnlMensagem_->setText(text);
    tmrMensagem_->start(setup_.MessageDuration);
}

void TFMMain::ActionListUpdate()
{
    if (!host_)
        return;
    const bool connected = DataModule().StatusServico() == ssConectado;
    shpStatus_->SetBrushColor(colorFromPlatform(connected ? kCorConectado : kCorDesconectado));
    actIniciar_->setEnabled(!connected);
    actParar_->setEnabled(connected);
    actSair_->setEnabled(!connected);
    actGravar_->setVisible(FConfigHasChanged);
}

void TFMMain::tmrStatusTimer()
{
    pnlStatus_->setText(enumName(DataModule().StatusServico()));
}

void TFMMain::InstalarServico()
{
    runInstaller(kScriptInstalacao, [this](const QString& scriptPath) {
        return ScriptInstalacao(setup_.ExecutablePath, scriptPath);
    });
}

void TFMMain::DesinstalarServico()
{
    runInstaller(kScriptDesinstalacao,
                 [this](const QString&) { return ScriptDesinstalacao(setup_.ExecutablePath); });
}

void TFMMain::runInstaller(const QString& fileName,
                           const std::function<QString(const QString&)>& content)
{
    try {
        const QString folder = privateTemporaryFolder(setup_.SystemTemporaryFolder.isEmpty()
                                                          ? QDir::tempPath()
                                                          : setup_.SystemTemporaryFolder);
        runInstallerScript(folder, fileName, content(QDir(folder).filePath(fileName)));
    } catch (const std::exception& e) {
        logQuietly(QStringLiteral("[error] %1: %2").arg(fileName, QString::fromUtf8(e.what())),
                   clRed);
        platform::showMessage(platform::MessageKind::Plain, QStringLiteral("erro"), this);
    }
}

void TFMMain::openLogoAddress()
{
    const QUrl address(ini_.ReadString(kSecaoJanela, kEnderecoSite, QString()).trimmed(),
                       QUrl::StrictMode);
    if (platform::isWebAddress(address))
        platform::shell().openUrl(address);
}

void TFMMain::AppendLogLine(const QString& line, TColor color)
{
    QString text = line;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor(reLog_->document());
    cursor.movePosition(QTextCursor::End);
    if (!reLog_->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colorFromPlatform(color));
    cursor.insertText(text, format);
    QScrollBar* bar = reLog_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TFMMain::runGuarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        platform::showMessage(platform::MessageKind::Error, QString::fromUtf8(e.what()), this);
    }
}

void TFMMain::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        runGuarded([this] { PararServico(); });
        TRegisterLog::myFree();
    }
    event->accept();
}

void TFMMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - frameGeometry().center() + pos());
    }
    ActionListUpdate();
    tmrAcoes_->start();
}

void TFMMain::hideEvent(QHideEvent* event)
{
    tmrAcoes_->stop();
    QMainWindow::hideEvent(event);
}

}  // namespace vardeck
