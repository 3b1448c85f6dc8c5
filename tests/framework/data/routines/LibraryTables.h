#pragma once

#include "tests/support/framework/TableFixture.h"

namespace librarytest {

// The table fixture's databases with the tables the library's business routines work on:
// a register of each kind that companies synchronise, a table that duplicates, payables
// with their split and exclusion tables, production steps, inspection quota types, units
// of measure, and the attachment settings. Each test starts with them empty and with
// companies 1 (switches on), 2 and 3.
class LibraryTablesTest : public tabletest::TableTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A table of the test connection opened on all its rows.
    std::unique_ptr<zol::TTB> aberta(const QString& nome);
};

}  // namespace librarytest
