// A statement's share of its connection's transaction: started only when none is open, ended
// as the connection's commit policy says, an outer transaction left to its owner unless the
// connection commits by itself.

#include <stdexcept>

#include "framework/data/TransactionScope.h"
#include "framework/data/ZOLQuery.h"
#include "tests/support/framework/DatabaseFixture.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

// Each case sets the commit policy, may open an outer transaction holding row 1, inserts row 2
// inside a scope and leaves that scope by one of these three ways. Three results are then
// compared: whether a transaction is still open, what the connection itself reads, and what a
// rollback leaves behind. The cases share one connection and one table, so each must end with no
// open transaction and no rows.
enum class Outcome { Finish, CommitNow, Throw };

struct Case {
    const char* name;
    bool autoCommit;
    bool outerOpen;
    TransactionScope::Reach reach;
    Outcome outcome;
    bool openAfter;  // a transaction still open once the scope is gone
    int seen;        // rows the connection itself still sees
    int committed;   // rows that survive a rollback of whatever stays open
};

using Reach = TransactionScope::Reach;

// In "manual, outer, thrown" the scope does not own the open transaction, so it undoes nothing:
// rows 1 and 2 are both still seen (2), and the test's own rollback then removes them (0).
const Case kCases[] = {
    {"auto, alone, finished", true, false, Reach::Connection, Outcome::Finish, false, 1, 1},
    {"auto, alone, thrown", true, false, Reach::Connection, Outcome::Throw, false, 0, 0},
    {"manual, alone, finished: left to the caller", false, false, Reach::Connection,
     Outcome::Finish, true, 1, 0},
    {"manual, alone, thrown", false, false, Reach::Connection, Outcome::Throw, false, 0, 0},
    {"manual, outer, finished", false, true, Reach::Connection, Outcome::Finish, true, 2, 0},
    {"manual, outer, thrown: outer untouched", false, true, Reach::Connection, Outcome::Throw, true,
     2, 0},
    {"auto, outer, finished: the connection's committed", true, true, Reach::Connection,
     Outcome::Finish, false, 2, 2},
    {"auto, outer, thrown: the connection's rolled back", true, true, Reach::Connection,
     Outcome::Throw, false, 0, 0},
    {"auto, outer, own only, finished", true, true, Reach::OwnOnly, Outcome::Finish, true, 2, 0},
    {"auto, outer, own only, thrown", true, true, Reach::OwnOnly, Outcome::Throw, true, 2, 0},
    {"auto, alone, own only, thrown", true, false, Reach::OwnOnly, Outcome::Throw, false, 0, 0},
    {"auto, outer, committed now", true, true, Reach::OwnOnly, Outcome::CommitNow, false, 2, 2},
    {"manual, alone, committed now", false, false, Reach::OwnOnly, Outcome::CommitNow, false, 1, 1},
};

using TransactionScopeTest = DatabaseTest;

TEST_P(TransactionScopeTest, StartsOnlyWhenNoneIsOpenAndEndsAsItsPolicySays)
{
    TConnection& c = connect(false);
    auto insere = [&](int codigo) {
        TZOLQuery insercao(&c);
        insercao.setSql(
            QStringLiteral("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (%1, 'x')")
                .arg(codigo));
        insercao.execSql();
    };
    for (const Case& caso : kCases) {
        SCOPED_TRACE(caso.name);
        c.setAutoCommit(caso.autoCommit);
        if (caso.outerOpen) {
            c.StartTransaction();
            insere(1);
        }
        try {
            TransactionScope transacao(c, caso.reach);
            // The scope must start a transaction exactly when the case opened none, yet one is
            // open inside it either way.
            EXPECT_EQ(transacao.started(), !caso.outerOpen);
            EXPECT_TRUE(c.InTransaction());
            insere(2);
            // The exception leaves the block with neither finish nor commitNow called, so the
            // scope's destructor has to settle the transaction before the handler is reached.
            if (caso.outcome == Outcome::Throw)
                throw std::runtime_error("falhou");
            if (caso.outcome == Outcome::CommitNow)
                transacao.commitNow();
            else
                transacao.finish();
        } catch (const std::runtime_error&) {
        }
        // The scope is already destroyed here, and no other statement has run since, so this shows
        // its effect alone.
        EXPECT_EQ(c.InTransaction(), caso.openAfter);
        EXPECT_EQ(c.valorUnico(QStringLiteral("select count(*) from TSOL_MAX_OS")).toInt(),
                  caso.seen);
        // Discards whatever is still open, so the count that follows finds only committed rows.
        c.Rollback();
        EXPECT_EQ(count(QStringLiteral("TSOL_MAX_OS")), caso.committed);
        // Without this, rows committed by one case would be counted in the next.
        execute(QStringLiteral("DELETE FROM TSOL_MAX_OS"));
    }
}

INSTANTIATE_TEST_SUITE_P(Firebird, TransactionScopeTest,
                         ::testing::Values(testsupport::TestDatabase::Engine::Firebird),
                         datatest::engineName);

}  // namespace
