#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/dialogs/DialogTexts.h"

using namespace platform;

// The service process has no widgets and no display; its texts change all the same.
TEST(DialogTextsCoreTest, ReplacedUnderACoreApplication)
{
    ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(),
              QByteArray("QCoreApplication"));
    EXPECT_EQ(dialogText(DialogText::Cancel), "Cancel");
    installPortugueseDialogTexts();
    EXPECT_EQ(dialogText(DialogText::Cancel), "Cancelar");
    EXPECT_EQ(dialogText(DialogText::Error), "Erro");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "&Não");
}
