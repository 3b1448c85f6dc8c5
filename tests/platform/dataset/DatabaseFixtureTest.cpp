// The test databases themselves: scripts, second connections, and their isolation.

#include <gmock/gmock.h>

#include <QSqlQuery>

#include "tests/support/FirebirdDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using testing::ElementsAre;
using testsupport::TestDatabase;

TEST(DatabaseFixture, ScriptsSplitAtTheTerminatorOutsideTextsAndComments)
{
    // The semicolon inside each comment must not split. The comments, the terminators and the
    // blanks around statements are left out of the result.
    EXPECT_THAT(
        testsupport::splitScript("create table a (x int);\n-- a comment; with a semicolon\n"
                                 "insert into a values (1); insert into a values (2) /* ; */;"),
        ElementsAre("create table a (x int)", "insert into a values (1)",
                    "insert into a values (2)"));
    EXPECT_THAT(testsupport::splitScript("insert into t values ('a;b');"),
                ElementsAre("insert into t values ('a;b')"));
    // SET TERM makes ^ the terminator, so the semicolon in the trigger's body stays part of one
    // statement. The SET TERM lines only steer the splitting and are not returned as statements.
    EXPECT_THAT(testsupport::splitScript(
                    "SET TERM ^ ;\ncreate trigger t for x before insert as begin new.a = 1; end^\n"
                    "SET TERM ; ^\nselect 1 from rdb$database;"),
                ElementsAre("create trigger t for x before insert as begin new.a = 1; end",
                            "select 1 from rdb$database"));
}

// The tests of this suite run once for each engine that allTestEngines gives.
class DatabaseFixtureEngines : public testing::TestWithParam<TestDatabase::Engine> {};

TEST_P(DatabaseFixtureEngines, ScriptRunsAndASecondConnectionSeesCommittedRows)
{
    auto db = testsupport::createTestDatabase(GetParam());
    // The second text holds a semicolon, so the insert works only if the script is split outside
    // quotes.
    db->executeScript(
        "CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(10));\n"
        "INSERT INTO T (A, B) VALUES (1, 'um');\nINSERT INTO T (A, B) VALUES (2, 'dois; e');");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    const QString second = db->openSecondConnection();
    // Passing false keeps database() from opening the connection, so openSecondConnection must
    // have left it open under the returned name.
    QSqlQuery q(QSqlDatabase::database(second, false));
    ASSERT_TRUE(q.exec("SELECT B FROM T WHERE A = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "dois; e");
    EXPECT_THROW(db->execute("SELECT * FROM NO_SUCH_TABLE"), std::runtime_error);
}

TEST_P(DatabaseFixtureEngines, EachTestDatabaseIsItsOwn)
{
    auto first = testsupport::createTestDatabase(GetParam());
    auto second = testsupport::createTestDatabase(GetParam());
    first->execute("CREATE TABLE ONLY_HERE (A INTEGER)");
    // The same table name again: if the two shared a database, this create would fail because the
    // table exists.
    EXPECT_NO_THROW(second->execute("CREATE TABLE ONLY_HERE (A INTEGER)"));
}

// The engine's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseFixtureEngines,
                         testing::ValuesIn(testsupport::allTestEngines()), [](const auto& info) {
                             return testsupport::engineName(info.param).toStdString();
                         });

TEST(DatabaseFixture, FirebirdTriggerFromAScript)
{
    testsupport::FirebirdDatabase db;
    db.executeScript(
        "CREATE TABLE T (A INTEGER, B INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.B = NEW.A * 2; END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T (A) VALUES (21);");
    // The insert gives only A = 21; B can be 42 only if the trigger was created whole and fired.
    EXPECT_EQ(db.scalar("SELECT B FROM T").toInt(), 42);
}
