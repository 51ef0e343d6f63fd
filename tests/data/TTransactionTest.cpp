#include "data/TTransaction.h"

#include "data/DbTestHelpers.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <thread>

namespace vesk {
namespace {

class TTransactionTest : public test::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        test::RawConnection raw(Database().Params());
        raw.Exec("CREATE TABLE t_rows (ID INT PRIMARY KEY) ENGINE=InnoDB");
        raw.Exec("CREATE TABLE t_counters (ID INT PRIMARY KEY, N INT) ENGINE=InnoDB");
        raw.Exec("INSERT INTO t_counters VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0)");
    }
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        ASSERT_TRUE(ExecQuery(&query_, "Delete From t_rows"));
    }
    void Insert(int id) {
        ASSERT_TRUE(ExecQuery(&query_, "Insert Into t_rows Values (" + std::to_string(id) + ")"));
    }
    // What another workstation sees.
    std::string Ids() {
        test::RawConnection raw(Database().Params());
        return raw.One("Select IFNULL(GROUP_CONCAT(ID ORDER BY ID), '') From t_rows").value_or("?");
    }

    TDbConnection connection_;
    TQuery query_{&connection_};
};

// A guard left without commit rolls back; a commit makes the work visible to others.
TEST_F(TTransactionTest, CommitKeepsAndScopeEndRollsBack) {
    {
        TTransaction transaction(connection_);
        Insert(1);
        EXPECT_EQ(Ids(), "") << "not visible before the commit";
    }
    EXPECT_EQ(Ids(), "");
    {
        TTransaction transaction(connection_);
        Insert(2);
        EXPECT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.Commit()) << "a guard commits once";
    }
    EXPECT_EQ(Ids(), "2");
    EXPECT_EQ(connection_.TransactionDepth(), 0);
}

// A nested guard is a savepoint: rolling it back keeps the outer work, and rolling back the
// outer guard undoes a committed inner one too.
TEST_F(TTransactionTest, NestedGuardsAreSavepoints) {
    {
        TTransaction outer(connection_);
        Insert(1);
        {
            TTransaction inner(connection_);
            ASSERT_TRUE(inner.Active());
            EXPECT_EQ(connection_.TransactionDepth(), 2);
            Insert(2);
        }
        {
            TTransaction inner(connection_);
            Insert(3);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(connection_.TransactionDepth(), 1);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(Ids(), "1,3");

    ASSERT_TRUE(ExecQuery(&query_, "Delete From t_rows"));
    {
        TTransaction outer(connection_);
        Insert(4);
        TTransaction inner(connection_);
        Insert(5);
        EXPECT_TRUE(inner.Commit());
        outer.Rollback();
    }
    EXPECT_EQ(Ids(), "");
    EXPECT_EQ(connection_.TransactionDepth(), 0);
}

// A lost connection makes every open level fail its commit; the destructor cleans up
// without throwing and the connection is usable again afterwards.
TEST_F(TTransactionTest, CommitFailsWhenTheConnectionWasLost) {
    {
        TTransaction outer(connection_);
        Insert(1);
        TTransaction inner(connection_);
        Insert(2);
        test::RawConnection(Database().Params()).Kill(connection_.ConnectionId());
        EXPECT_FALSE(inner.Commit());
        EXPECT_FALSE(outer.Commit());
    }
    EXPECT_EQ(connection_.TransactionDepth(), 0);
    EXPECT_EQ(Ids(), "");
    Insert(3);
    EXPECT_EQ(Ids(), "3");
}

// A deadlock makes the server roll back our whole transaction: the rest of the work must
// not go on in autocommit, and the commit reports the failure.
TEST_F(TTransactionTest, DeadlockEndsTheWholeTransaction) {
    test::RawConnection other(Database().Params());
    test::RawConnection observer(Database().Params());
    TTransaction transaction(connection_);
    Insert(1);
    ASSERT_TRUE(ExecQuery(&query_, "Update t_counters Set N = N + 1 Where ID = 1"));
    // The other workstation holds more rows, so the server picks us as the victim.
    other.Exec("START TRANSACTION");
    other.Exec("Update t_counters Set N = N + 10 Where ID Between 2 And 6");
    std::thread waiting([&] {
        other.Exec("Update t_counters Set N = N + 10 Where ID = 1");
        other.Exec("COMMIT");
    });
    for (int i = 0;
         i < 500
         && observer.One("Select COUNT(*) From information_schema.INNODB_LOCK_WAITS") == "0";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    EXPECT_FALSE(ExecQuery(&query_, "Update t_counters Set N = N + 1 Where ID = 2"));
    EXPECT_EQ(query_.LastErrorKind(), TDbErrorKind::Deadlock) << query_.LastError();
    waiting.join();
    EXPECT_FALSE(ExecQuery(&query_, "Insert Into t_rows Values (2)"));
    EXPECT_EQ(query_.LastErrorKind(), TDbErrorKind::Deadlock) << query_.LastError();
    EXPECT_FALSE(transaction.Commit());
    EXPECT_EQ(Ids(), "");
    EXPECT_EQ(observer.One("Select N From t_counters Where ID = 1"), "10");
    EXPECT_EQ(connection_.TransactionDepth(), 0);
}

} // namespace
} // namespace vesk
