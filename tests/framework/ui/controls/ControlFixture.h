#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "framework/data/Connection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/ui/controls/QEPControle.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"

namespace controltest {

// One embedded Firebird database for the whole binary: the sample application plus a table
// with a field of every control type (TCONTROLE), an alias that reaches it and an open
// connection with the dictionary loaded, which is also the library's connection. Each test
// starts with the application tables empty and the library's look and search windows unset;
// the globals it assigns go back when it ends.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    zol::TConnection& conexao();
    std::unique_ptr<zol::TTB> tabela(const QString& nome, const QString& componente = QString());
    // TCONTROLE opened with one record (company 1, code 1) and a data source over it.
    void abreControle();
    void execute(const QString& sql) const;
    QVariant scalar(const QString& select) const;
    // A shown control of a window of its own, bound to `campo` of the open TCONTROLE.
    zol::TQEPControle* controle(const QString& campo, QWidget* pai = nullptr);
    // Processes posted work until `feito` holds (or a second passes).
    static bool espera(const std::function<bool()>& feito);
    // (title, text) of the last message shown; empty when none was.
    std::pair<QString, QString> ultimaMensagem() const;
    static void salvaTela(QWidget& tela, const QString& nome);

    testsupport::RecordingPresenter presenter;
    std::unique_ptr<zol::TTB> tb;
    std::unique_ptr<platform::DataSource> ds;
    std::unique_ptr<QWidget> janela;

private:
    // Taken in SetUp, once the binary's database is there: its connection loaded the
    // dictionary that every test shares, which the test's end puts back.
    std::optional<testsupport::FrameworkGlobals> globals_;
    platform::Hook<zol::TJanelasPesquisa*>::Installation semJanelas_;
    platform::Hook<zol::TEditorRTF>::Installation semEditorRTF_;
};

}  // namespace controltest
