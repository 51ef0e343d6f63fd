#include "data/ExecQuery.h"

#include "data/DbTestHelpers.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class ExecQueryTest : public test::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        test::RawConnection raw(Database().Params());
        raw.Exec("CREATE TABLE e_rows (ID INT PRIMARY KEY, NAME VARCHAR(40)) ENGINE=InnoDB "
                 "CHARACTER SET cp1250");
    }
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        ASSERT_TRUE(ExecQuery(&query_, "Delete From e_rows"));
    }
    std::string CountRows() {
        test::RawConnection raw(Database().Params());
        return raw.One("Select COUNT(*) From e_rows").value_or("?");
    }

    TDbConnection connection_;
    TQuery query_{&connection_};
};

// Which statements are opened (rows expected) and which executed, and what each run gives.
TEST_F(ExecQueryTest, OpensOrExecutesByTheStatementStart) {
    struct Case {
        const char* Sql;
        bool Opens;
    };
    const std::vector<Case> cases = {
        {"Select 1 AS A", true},           {"show tables", true},
        {"select @x := 1 into @y", false}, {"Update e_rows Set NAME = 'a'", false},
        {"  Select 1 AS A", false}, // the test looks at the first characters as they are
        {"sElEcT 2 AS A", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpensResultSet(c.Sql, true), c.Opens) << c.Sql;
        ASSERT_TRUE(ExecQuery(&query_, c.Sql)) << c.Sql << ": " << query_.LastError();
        EXPECT_EQ(query_.Active(), c.Opens) << c.Sql;
    }
    // The select-into test belongs to ExecQuery only.
    EXPECT_TRUE(OpensResultSet("select @x := 1 into @y", false));
    ASSERT_TRUE(ExecQuery(&query_, "Select @y AS Y"));
    EXPECT_EQ(query_.AsInt64("Y"), 1);
}

// The log lines of a run, a failure, an opened statement without rows and an empty text;
// an unusable query or connection fails without logging.
// Running a query's own text again is common (refresh); the text must survive SetSql.
TEST_F(ExecQueryTest, RunsTheQuerysOwnTextAgain) {
    ASSERT_TRUE(ExecQuery(&query_, "Select 'Čaj za žejne' AS T, 42 AS N"));
    ASSERT_TRUE(ExecQuery(&query_, query_.Sql())) << query_.LastError();
    EXPECT_EQ(query_.AsText("T"), "Čaj za žejne");
    EXPECT_EQ(query_.AsInt64("N"), 42);
}

TEST_F(ExecQueryTest, LogsDurationsAndFailures) {
    test::LogCapture log;
    ASSERT_TRUE(ExecQuery(&query_, "Select 1"));
    EXPECT_NE(log.Text().find("ExecQuery ("), std::string::npos);
    EXPECT_NE(log.Text().find(" ms): Select 1"), std::string::npos);

    EXPECT_FALSE(ExecQuery(&query_, "Select * From no_such_table"));
    EXPECT_EQ(log.Count("(ExecQuery) Table '"), 1) << log.Text();
    EXPECT_EQ(log.Count("Select * From no_such_table"), 2) << "before the run and after the error";

    // Opened, but a select into a file-less variable list gives no result set.
    ASSERT_TRUE(ExecQuery(&query_, "Select 1 into @z"));
    EXPECT_FALSE(query_.Active());

    query_.SetSql("");
    EXPECT_FALSE(ExecQueryParam(&query_));
    EXPECT_EQ(log.Count("(ExecQueryParam) No SQL text!"), 1);

    const auto before = log.Text();
    EXPECT_FALSE(ExecQuery(nullptr, "Select 1"));
    TQuery orphan(nullptr);
    EXPECT_FALSE(ExecQuery(&orphan, "Select 1"));
    TDbConnection closed(Database().Params());
    TQuery onClosed(&closed);
    EXPECT_FALSE(ExecQuery(&onClosed, "Select 1"));
    query_.SetSql("Select 1");
    EXPECT_FALSE(ExecQueryParam(&onClosed));
    EXPECT_EQ(log.Text(), before);
}

// The server kills the connection once: the statement is logged as a retry, the connection
// comes back with its session statements, and the call returns the repeated run's result.
TEST_F(ExecQueryTest, ReconnectsAfterTheServerDroppedTheConnection) {
    test::LogCapture log;
    const auto oldId = connection_.ConnectionId();
    test::RawConnection(Database().Params()).Kill(oldId);

    ASSERT_TRUE(ExecQuery(&query_, "Select @@character_set_client AS C, "
                                   "@@character_set_results AS R, CONNECTION_ID() AS ID"))
        << query_.LastError();
    EXPECT_EQ(query_.AsText("C"), "cp1250");
    EXPECT_TRUE(query_.IsNull("R"));
    EXPECT_NE(query_.AsInt64("ID"), static_cast<std::int64_t>(oldId));
    EXPECT_EQ(log.Count("Server retry: "), 1) << log.Text();
    EXPECT_EQ(log.Count("Set Names cp1250"), 2) << "logged before and after the run";

    // The same for a statement with parameters.
    test::RawConnection(Database().Params()).Kill(connection_.ConnectionId());
    query_.SetSql("Insert Into e_rows (ID, NAME) Values (:id, :name)");
    query_.SetParam("id", 1);
    query_.SetParam("name", "žaba");
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    EXPECT_EQ(log.Count("Server retry ("), 1) << log.Text();
    EXPECT_EQ(CountRows(), "1");
}

// A connection that drops at every attempt: the retries stop at the bound and the call
// fails with the last error logged.
TEST_F(ExecQueryTest, RetriesStopAtTheBound) {
    test::LogCapture log;
    EXPECT_FALSE(ExecQuery(&query_, "Kill Connection_Id()"));
    EXPECT_EQ(log.Count("Server retry: "), kMaxServerRetries) << log.Text();
    EXPECT_EQ(log.Count("(ExecQuery) "), 1) << log.Text();
    EXPECT_EQ(query_.LastErrorKind(), TDbErrorKind::ConnectionLost);

    query_.SetSql("Kill Connection_Id()");
    EXPECT_FALSE(ExecQueryParam(&query_));
    EXPECT_EQ(log.Count("Server retry ("), kMaxServerRetries) << log.Text();
}

// The connection drops in the middle of a transaction: the server has thrown the first half
// away, so the second half must not be repeated in autocommit, not even after something
// (the ping timer) reconnected in between. Nothing of the transaction may end up stored.
TEST_F(ExecQueryTest, NoRetryInsideATransaction) {
    test::LogCapture log;
    {
        TTransaction transaction(connection_);
        ASSERT_TRUE(transaction.Active());
        ASSERT_TRUE(ExecQuery(&query_, "Insert Into e_rows Values (1, 'first half')"));
        test::RawConnection(Database().Params()).Kill(connection_.ConnectionId());

        EXPECT_FALSE(ExecQuery(&query_, "Insert Into e_rows Values (2, 'second half')"));
        EXPECT_EQ(query_.LastErrorKind(), TDbErrorKind::ConnectionLost);
        EXPECT_TRUE(connection_.TransactionLost());

        ASSERT_TRUE(connection_.PingOrReconnect());
        query_.SetSql("Insert Into e_rows Values (:id, 'after reconnect')");
        query_.SetParam("id", 3);
        EXPECT_FALSE(ExecQueryParam(&query_));
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(log.Count("Server retry"), 0) << log.Text();
    EXPECT_EQ(CountRows(), "0");
    EXPECT_EQ(connection_.TransactionDepth(), 0);

    // Outside the transaction the connection is usable again.
    ASSERT_TRUE(ExecQuery(&query_, "Insert Into e_rows Values (4, 'later')"));
    EXPECT_EQ(CountRows(), "1");
}

} // namespace
} // namespace vesk
