#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "framework/data/Connection.h"
#include "framework/data/DS.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"

namespace tbtest {

// One embedded Firebird database for the whole binary with the dictionary's sample
// application, products (with family, group, sub-groups and unit) and the product
// classification tables (families, groups, sub-groups and their links), plug-ins, brands
// keyed by a text code; companies 1 and 2.
// Each test starts with the application tables empty, no framework connection, focus
// colouring on and the user's message boxes answered by `presenter`; the globals it assigns
// go back when it ends.
class TBTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    zol::TConnection& conexao();
    std::unique_ptr<zol::TTB> tabela(const QString& nome, const QString& componente = QString());
    void execute(const QString& sql) const;
    QVariant scalar(const QString& sql) const;
    // Rows "a|b|c" inserted into the given columns, every value as it is written (quote
    // texts in the row).
    void insere(const QString& tabela, const QString& colunas, const QStringList& linhas) const;
    // The texts of the message boxes shown so far.
    QStringList mensagens() const;

    testsupport::RecordingPresenter presenter;

private:
    // Taken in SetUp, once the binary's database is there: its connection loaded the
    // dictionary that every test shares, which the test's end puts back.
    std::optional<testsupport::FrameworkGlobals> globals_;
    platform::Hook<zol::TJanelasPesquisa*>::Installation semJanelas_;
    platform::Hook<std::optional<bool>>::Installation corDeFoco_;
};

// Focus arriving at and leaving a control, as the Tab key moves it.
void entra(QWidget& controle);
void sai(QWidget& controle);

// A screenshot of the controls, their layout checked.
void salvaImagem(QWidget& janela, const QString& nome);

}  // namespace tbtest
