#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "platform/dialogs/DialogTexts.h"

using namespace platform;

namespace {

class DialogTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installPortugueseDialogTexts(); }
};

struct ButtonCase {
    QMessageBox::StandardButton Button;
    const char* Text;
};

const ButtonCase kButtons[] = {
    {QMessageBox::Yes, "&Sim"},
    {QMessageBox::No, "&Não"},
    {QMessageBox::Cancel, "Cancelar"},
    {QMessageBox::Ok, "Ok"},
    {QMessageBox::Help, "&Ajuda"},
    {QMessageBox::Abort, "&Abortar"},
    {QMessageBox::Retry, "&Repetir"},
    {QMessageBox::Ignore, "&Ignorar"},
    {QMessageBox::YesToAll, "Sim pata &Todos"},
    {QMessageBox::NoToAll, "N&ão para Todos"},
};

TEST_F(DialogTextsTest, MessageBoxButtonsSpeakPortuguese)
{
    QMessageBox::StandardButtons all;
    for (const ButtonCase& c : kButtons)
        all |= c.Button;
    QMessageBox box(QMessageBox::Question, "t", "x", all);
    for (const ButtonCase& c : kButtons) {
        QAbstractButton* button = box.button(c.Button);
        ASSERT_NE(button, nullptr) << c.Text;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.Text));
    }
}

TEST_F(DialogTextsTest, ButtonBoxesOfOtherDialogsToo)
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), "Ok");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    // Buttons the table does not name keep Qt's label.
    QDialogButtonBox other(QDialogButtonBox::Close);
    EXPECT_EQ(other.button(QDialogButtonBox::Close)->text(), "Close");
}

TEST_F(DialogTextsTest, EveryStandardTextHasItsReplacement)
{
    const auto& table = portugueseDialogTexts();
    for (std::size_t k = 0; k < table.size(); ++k) {
        EXPECT_EQ(static_cast<std::size_t>(table[k].Id), k) << table[k].Standard;
        EXPECT_EQ(dialogText(table[k].Id), table[k].Replacement) << table[k].Standard;
    }
    EXPECT_EQ(dialogText(DialogText::Warning), "Aviso");
    EXPECT_EQ(dialogText(DialogText::Information), "Informação");
    EXPECT_EQ(dialogText(DialogText::NoHelp), "Não há arquivo de ajuda");
    EXPECT_EQ(dialogText(DialogText::All), "&Todos");
}

TEST_F(DialogTextsTest, TextsOfOtherContextsAreLeftAlone)
{
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Cancel"), "Cancel");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), "Save");
    installPortugueseDialogTexts();  // a second time changes nothing
    EXPECT_EQ(dialogText(DialogText::Yes), "&Sim");
}

}  // namespace
