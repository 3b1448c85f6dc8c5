#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"
#include "service/settings/ProgramInfo.h"
#include "service/window/StatusShape.h"
#include "tests/service/window/WindowFixture.h"

using namespace vardeck;
using namespace vardeck::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

template <typename T>
T* find(const TFMMain& window, const char* name)
{
    T* child = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QColor shapeColor(const TFMMain& window)
{
    return find<StatusShape>(window, "shpStatus")->BrushColor();
}

QStringList texts(const QStringList& logLines)
{
    QStringList result;
    for (const QString& line : logLines)
        result << line.mid(16);  // after "dd/mm HH:nn:ss" and two blanks
    return result;
}

TEST(StatusColourTest, PlatformColourValuesAreBlueGreenRed)
{
    EXPECT_EQ(colorFromPlatform(kCorConectado), QColor(0, 155, 0));
    EXPECT_EQ(colorFromPlatform(kCorDesconectado), QColor(204, 0, 0));
    EXPECT_EQ(colorFromPlatform(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(colorFromPlatform(clYellow), QColor(255, 255, 0));
}

TEST_F(WindowTest, LayoutCaptionsAndStartingState)
{
    const auto window = open();
    EXPECT_EQ(window->windowTitle(), VersaoCompleta());
    EXPECT_EQ(window->size(), QSize(803, 590));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    auto* tabs = find<QTabWidget>(*window, "tabPrincipal");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), "Log de execução");
    EXPECT_EQ(tabs->tabText(1), "Configurações");
    EXPECT_FALSE(tabs->isTabVisible(2)) << "the route maintenance tab is hidden";
    auto* config = find<QTabWidget>(*window, "tabConfiguracoes");
    EXPECT_EQ(config->tabText(0), "Config ZOL");
    EXPECT_EQ(config->tabText(1), "Config");

    const std::pair<const char*, const char*> buttons[] = {
        {"btnIniciar", "INICIAR"},
        {"btnParar", "PARAR"},
        {"btnSair", "Sair"},
        {"btnInstalar", "Instalar Serviço"},
        {"btnDesinstalar", "Desinstalar Serviço"},
        {"btnGravar", "Gravar configurações"},
        {"btnZerarRotas", "Zerar Rotas"},
        {"btnRequisitarRotas", "Requisitar Rotas"},
        {"btnResetarTimerThread", "Resetar Timer Thread"},
        {"btnResetarClients", "Resetar Clients"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(find<QPushButton>(*window, name)->text(), QString::fromUtf8(text));
    EXPECT_EQ(find<QCheckBox>(*window, "chkConetarExternamente")->text(),
              "Permite conexão externa");
    EXPECT_EQ(find<StatusShape>(*window, "shpStatus")->toolTip(), "status conexão mensageria");
    EXPECT_EQ(find<QLabel>(*window, "pnlStatusAtual")->text(), "Status atual:");
    EXPECT_EQ(find<QLineEdit>(*window, "edtSPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QLineEdit>(*window, "edtMPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(find<QTextEdit>(*window, "reLog")->isReadOnly());
    EXPECT_FALSE(window->ConfigHasChanged());
}

TEST_F(WindowTest, ButtonsFollowTheStatus)
{
    const auto window = open();
    struct Case {
        TStatusServico Status;
        bool Connected;
    };
    for (const Case c : {Case{ssIndefinido, false}, Case{ssServicoParado, false},
                         Case{ssConectando, false}, Case{ssConectado, true}}) {
        dm->Status = c.Status;
        window->ActionListUpdate();
        const auto what = enumName(c.Status).toStdString();
        EXPECT_EQ(find<QPushButton>(*window, "btnIniciar")->isEnabled(), !c.Connected) << what;
        EXPECT_EQ(find<QPushButton>(*window, "btnParar")->isEnabled(), c.Connected) << what;
        EXPECT_EQ(find<QPushButton>(*window, "btnSair")->isEnabled(), !c.Connected) << what;
        EXPECT_EQ(shapeColor(*window),
                  colorFromPlatform(c.Connected ? kCorConectado : kCorDesconectado))
            << what;
    }
}

TEST_F(WindowTest, DroppedConnectionTurnsRedAndEnablesStartAndExit)
{
    const auto window = openShown();
    QTest::mouseClick(find<QPushButton>(*window, "btnIniciar"), Qt::LeftButton);
    EXPECT_THAT(dm->Calls, ElementsAre("IniciarModulo"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shapeColor(*window) == QColor(0, 155, 0); }, 2000));
    EXPECT_FALSE(find<QPushButton>(*window, "btnSair")->isEnabled());

    dm->Status = ssServicoParado;  // the broker went away; nobody touches the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return shapeColor(*window) == QColor(204, 0, 0); }, 2000));
    EXPECT_TRUE(find<QPushButton>(*window, "btnIniciar")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(*window, "btnSair")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(*window, "btnParar")->isEnabled());
}

TEST_F(WindowTest, ShowsTheSettingsOfTheFile)
{
    const platform::SecretStore secrets(keyFile());
    writeSettings(("[Mensageria]\ncConetarExternamente=0\ncHost=broker.local\ncSHost=escravo\n"
                   "cSUser=u1\ncSPassword=" +
                   secrets.protect("segredo-s") +
                   "\ncMHost=mestre\ncMUser=u2\ncMPassword=plain-m\ncUser=outro\n")
                      .toUtf8());
    const auto window = open();
    EXPECT_FALSE(find<QCheckBox>(*window, "chkConetarExternamente")->isChecked());
    EXPECT_EQ(find<QLineEdit>(*window, "edtHost")->text(), "broker.local");
    EXPECT_EQ(find<QLineEdit>(*window, "edtSHost")->text(), "escravo");
    EXPECT_EQ(find<QLineEdit>(*window, "edtSUser")->text(), "u1");
    EXPECT_EQ(find<QLineEdit>(*window, "edtSPassword")->text(), "segredo-s");
    EXPECT_EQ(find<QLineEdit>(*window, "edtMHost")->text(), "mestre");
    EXPECT_EQ(find<QLineEdit>(*window, "edtMUser")->text(), "u2");
    EXPECT_EQ(find<QLineEdit>(*window, "edtMPassword")->text(), "plain-m");
}

TEST_F(WindowTest, EmptyFileShowsEmptyHostAndExternalConnectionOn)
{
    const auto window = open();
    EXPECT_TRUE(find<QCheckBox>(*window, "chkConetarExternamente")->isChecked());
    EXPECT_EQ(find<QLineEdit>(*window, "edtHost")->text(), "");
}

TEST_F(WindowTest, SaveWithoutChangesWarnsAndRewritesAllEightKeysPasswordsProtected)
{
    writeSettings(
        "; kept\n[Mensageria]\ncSPassword=velha\ncMPassword=outra\ncUser=zol\n"
        "cPassword=nao-mexer\n");
    const auto window = openShown();
    // A key typed and taken back: nothing differs, yet the window counts it as an edit.
    auto* host = find<QLineEdit>(*window, "edtSUser");
    host->setFocus();
    QTest::keyClick(host, Qt::Key_A);
    QTest::keyClick(host, Qt::Key_Backspace);
    auto* save = find<QPushButton>(*window, "btnGravar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isVisible(); }, 2000));
    QTest::mouseClick(save, Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages[0].Text, "Será necessário reinicar o Serviço de Router!");
    EXPECT_EQ(messages[0].Buttons, QMessageBox::Ok);

    const platform::IniFile ini(settingsFile());
    EXPECT_THAT(
        ini.ReadSection("Mensageria"),
        ElementsAre("cSPassword", "cMPassword", "cUser", "cPassword", "cConetarExternamente",
                    "cHost", "cSHost", "cSUser", "cMHost", "cMUser"));
    EXPECT_EQ(ini.ReadString("Mensageria", "cConetarExternamente", ""), "1");
    EXPECT_EQ(ini.ReadString("Mensageria", "cPassword", ""), "nao-mexer");
    const platform::SecretStore secrets(keyFile());
    for (const auto& [key, password] :
         {std::pair{"cSPassword", "velha"}, std::pair{"cMPassword", "outra"}}) {
        const QString stored = ini.ReadString("Mensageria", key, "");
        EXPECT_TRUE(platform::SecretStore::isProtected(stored)) << key;
        EXPECT_EQ(secrets.reveal(stored), password);
    }
    EXPECT_THAT(readSettings().toStdString(), Not(HasSubstr("velha")));
    EXPECT_THAT(readSettings().toStdString(), HasSubstr("; kept"));

    auto* panel = find<QLabel>(*window, "pnlMensagem");
    EXPECT_EQ(panel->text(), "Configuração salva.");
    EXPECT_FALSE(window->ConfigHasChanged());
    // The window keeps working while the message shows, and it goes by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !save->isVisible(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->text().isEmpty(); }, 2000));
}

TEST_F(WindowTest, WarningSpeaksPortuguese)
{
    const auto window = open();
    window->SaveConfig();
    ASSERT_EQ(messages.size(), 1u);
    const auto box = platform::createMessageBox(messages[0]);
    EXPECT_EQ(box->windowTitle(), "Aviso");
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "Ok");
    const auto question =
        platform::createMessageBox({platform::MessageKind::Confirmation, "?",
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    EXPECT_EQ(question->button(QMessageBox::Yes)->text(), "&Sim");
    EXPECT_EQ(question->button(QMessageBox::No)->text(), "&Não");
    EXPECT_EQ(question->button(QMessageBox::Cancel)->text(), "Cancelar");
}

TEST_F(WindowTest, EditsMarkChangesAndStartSavesThemFirst)
{
    const auto window = openShown();
    auto* edit = find<QLineEdit>(*window, "edtMHost");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Left);  // moving the cursor changes nothing
    EXPECT_FALSE(window->ConfigHasChanged());
    QTest::keyClicks(edit, "mestre.local");
    EXPECT_TRUE(window->ConfigHasChanged());

    QTest::mouseClick(find<QPushButton>(*window, "btnIniciar"), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u) << "the save warning";
    EXPECT_EQ(platform::IniFile(settingsFile()).ReadString("Mensageria", "cMHost", ""),
              "mestre.local");
    EXPECT_THAT(dm->Calls, ElementsAre("IniciarModulo"));
    EXPECT_THAT(texts(dayLogLines()), Contains("Iniciando serviço..."));
}

TEST_F(WindowTest, OtherWaysOfMarkingChanges)
{
    const auto window = openShown();
    find<QTabWidget>(*window, "tabPrincipal")->setCurrentIndex(1);
    find<QTabWidget>(*window, "tabConfiguracoes")->setCurrentIndex(1);
    auto* check = find<QCheckBox>(*window, "chkConetarExternamente");
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(window->ConfigHasChanged());

    const auto pasted = open();
    find<QLineEdit>(*pasted, "edtSHost")->setText("programa");
    EXPECT_FALSE(pasted->ConfigHasChanged()) << "the program's own change is no edit";
    QGuiApplication::clipboard()->setText("colado");
    find<QLineEdit>(*pasted, "edtSHost")->paste();  // as from the context menu: no key
    EXPECT_TRUE(pasted->ConfigHasChanged());

    const auto defaults = open();
    find<QLineEdit>(*defaults, "edtSHost")->setText("programa");
    find<QAction>(*defaults, "actValoresPadrao")->trigger();
    EXPECT_TRUE(defaults->ConfigHasChanged());
    EXPECT_EQ(find<QLineEdit>(*defaults, "edtSHost")->text(), "programa")
        << "\"Valores padrão\" applies nothing";
}

TEST_F(WindowTest, SaveThatFailsKeepsTheChangeAndSaysWhy)
{
    writeSettings("[Mensageria]\ncSHost=antes\n");
    const auto window = openShown();
    QDir().mkpath(keyFile());  // the password's key cannot be made
    find<QLineEdit>(*window, "edtSHost")->setText("depois");
    find<QLineEdit>(*window, "edtSPassword")->setText("nova");
    find<QAction>(*window, "actValoresPadrao")->trigger();
    auto* save = find<QPushButton>(*window, "btnGravar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isVisible(); }, 2000));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].Kind, platform::MessageKind::Error);
    EXPECT_THAT(messages[1].Text.toStdString(), HasSubstr("vardeck.key"));
    EXPECT_TRUE(window->ConfigHasChanged());
    EXPECT_EQ(readSettings(), "[Mensageria]\ncSHost=antes\n") << "nothing half written";
    EXPECT_EQ(find<QLabel>(*window, "pnlMensagem")->text(), "");
}

TEST_F(WindowTest, WithoutLogtelaTheRichEditStaysEmptyButTheDayFileGetsEveryLine)
{
    const auto window = open();
    window->IniciarServicoWindows();
    TRegisterLog::i()->Log("[warning] algo", clYellow);
    window->PararServicoWindows();
    EXPECT_TRUE(find<QTextEdit>(*window, "reLog")->document()->isEmpty());
    EXPECT_THAT(texts(dayLogLines()), ElementsAre("[info] Versão: teste", "Iniciando serviço...",
                                                  "[warning] algo", "Parando serviço..."));
}

TEST_F(WindowTest, WithLogtelaLinesShowInTheirColours)
{
    const auto window = open({"LogTela"});
    window->IniciarServicoWindows();
    TRegisterLog::i()->Log("Mudança de status:\r\n" + QString(45, ' ') + "Host: h", clBlack);
    window->PararServicoWindows();

    const QTextDocument* doc = find<QTextEdit>(*window, "reLog")->document();
    struct Line {
        QString Text;
        QColor Colour;
    };
    std::vector<Line> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.push_back({b.text().mid(16), b.begin().fragment().charFormat().foreground().color()});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].Text, "[info] Versão: teste");
    EXPECT_EQ(lines[0].Colour, QColor(0, 0, 255));
    EXPECT_EQ(lines[1].Text, "Iniciando serviço...");
    EXPECT_EQ(lines[1].Colour, QColor(0, 0, 0));
    EXPECT_EQ(lines[2].Text, "Mudança de status:");
    EXPECT_EQ(lines[3].Text.trimmed(), "Host: h");
    EXPECT_EQ(lines[4].Text, "Parando serviço...");
    EXPECT_EQ(lines[4].Colour, QColor(255, 0, 0));
    EXPECT_EQ(texts(dayLogLines()).size(), 5) << "the same four entries, one of two lines";
}

TEST_F(WindowTest, ClosingStopsTheRoutingAndFreesTheLog)
{
    const auto window = openShown();
    window->IniciarServicoWindows();
    const std::weak_ptr<TRegisterLog> log = TRegisterLog::i();
    EXPECT_TRUE(window->close());
    EXPECT_THAT(dm->Calls, ElementsAre("IniciarModulo", "PararModulo"));
    EXPECT_TRUE(log.expired());
    EXPECT_EQ(texts(dayLogLines()).last(), "Parando serviço...");
}

TEST_F(WindowTest, ExitButtonClosesTheWindow)
{
    const auto window = openShown();
    QTest::mouseClick(find<QPushButton>(*window, "btnSair"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_THAT(dm->Calls, ElementsAre("PararModulo"));
}

TEST_F(WindowTest, HiddenRouteButtonsReachTheEngine)
{
    const auto window = open();
    for (const char* name :
         {"btnZerarRotas", "btnRequisitarRotas", "btnResetarTimerThread", "btnResetarClients"})
        find<QPushButton>(*window, name)->click();
    EXPECT_THAT(dm->Calls, ElementsAre("ZerarTodasRotas", "RequisitarRotas", "ResetarTimerThread",
                                       "ResetarClients"));
}

TEST_F(WindowTest, StatusPanelRunsOnlyWhenTheFirstParameterIsCfg)
{
    {
        const auto window = open({" cfg "});
        dm->Status = ssConectando;
        auto* panel = find<QLabel>(*window, "pnlStatus");
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->text() == "ssConectando"; }, 2000));
        dm->Status = ssServicoParado;
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->text() == "ssServicoParado"; }, 2000));
    }
    const auto window = open({"logtela", "cfg"});
    dm->Status = ssConectado;
    QTest::qWait(100);  // five status intervals
    EXPECT_EQ(find<QLabel>(*window, "pnlStatus")->text(), "");
}

TEST_F(WindowTest, LogoOpensOnlyAWebAddressFromTheSettings)
{
    const auto clickLogo = [&](const QByteArray& address) {
        writeSettings("[Janela]\ncEnderecoSite=" + address + "\n");
        const auto window = openShown();
        QTest::mouseClick(find<QLabel>(*window, "imgLogo"), Qt::LeftButton);
    };
    clickLogo("https://www.example.com/zol");
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_EQ(shell.Opened[0], QUrl("https://www.example.com/zol"));
    for (const QByteArray bad :
         {"", "file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "http://"})
        clickLogo(bad);
    EXPECT_EQ(shell.Opened.size(), 1);
}

TEST_F(WindowTest, UnreadableStoredPasswordStillOpensTheWindow)
{
    writeSettings(
        "[Mensageria]\ncSPassword={AESGCM1}AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n");
    const auto window = open();
    EXPECT_EQ(find<QLineEdit>(*window, "edtSPassword")->text(), "");
    const QStringList lines = dayLogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_THAT(lines.join('\n').toStdString(), HasSubstr("cSPassword"));
    EXPECT_THAT(lines.join('\n').toStdString(), Not(HasSubstr("AAAAAAAAAAAA")));
}

}  // namespace
