#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "framework/ui/routines/Screens.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

TEST(Screens, TheFormThatHoldsAControl)
{
    QDialog formulario;
    auto* painel = new QWidget(&formulario);
    auto* edit = new QLineEdit(painel);
    EXPECT_EQ(RetornaFormulario(edit), &formulario);
    EXPECT_EQ(RetornaFormulario(painel), &formulario);
    EXPECT_EQ(RetornaFormulario(&formulario), &formulario);
    EXPECT_EQ(RetornaFormulario(nullptr), nullptr);
}

TEST(Screens, NumericKeys)
{
    const struct {
        char16_t tecla;
        bool aceita;
    } casos[] = {
        {u'0', true},  {u'9', true},  {8, true},     {13, true},    {3, true},
        {22, true},    {24, true},    {127, true},   {u'a', false}, {u',', false},
        {u'-', false}, {u' ', false}, {u'٣', false}, {0, false},
    };
    for (const auto& caso : casos) {
        QChar tecla(caso.tecla);
        VerificaTeclaNumerica(tecla);
        EXPECT_EQ(tecla, caso.aceita ? QChar(caso.tecla) : QChar(0)) << int(caso.tecla);
    }
}

TEST(Screens, PasswordMenuAndScriptRoutines)
{
    QLineEdit edit;
    PasswordCharEdit(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

    QMenu menu;
    QAction item("Novo");
    AdicionaMenu(&menu, &item);
    EXPECT_TRUE(menu.actions().contains(&item));

    testsupport::RecordingPresenter presenter;
    ExecutaScript("a", 1, {});
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Nao executa script em utlitario");
    NormalizaTopMosts();
    RestauraTopMosts();
    EXPECT_TRUE(presenter.calls.contains("normalize"));
    EXPECT_TRUE(presenter.calls.contains("restore"));
}
