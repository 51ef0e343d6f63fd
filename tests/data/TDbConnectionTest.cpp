#include "data/TDbConnection.h"

#include "data/DbTestHelpers.h"
#include "data/ExecQuery.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TDbErrorKindTest, ClassifiesByErrorNumber) {
    struct Case {
        unsigned Number;
        TDbErrorKind Kind;
    };
    const std::vector<Case> cases = {
        {0, TDbErrorKind::None},
        {2006, TDbErrorKind::ConnectionLost},
        {2013, TDbErrorKind::ConnectionLost},
        {2055, TDbErrorKind::ConnectionLost},
        {2005, TDbErrorKind::ConnectionLost},
        {1927, TDbErrorKind::ConnectionLost},
        {1062, TDbErrorKind::DuplicateKey},
        {1213, TDbErrorKind::Deadlock},
        {1205, TDbErrorKind::Deadlock},
        {1064, TDbErrorKind::Other},
        {1146, TDbErrorKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDbError(c.Number), c.Kind) << c.Number;
    EXPECT_TRUE(DbErrorEndsTransaction(1213));
    EXPECT_FALSE(DbErrorEndsTransaction(1205)) << "a lock wait timeout undoes one statement";
}

class TDbConnectionTest : public test::DatabaseTest {};

// Every connect runs the session statements (cp1250 in, results unconverted) and the
// after-connect action; the connect line shows everything but the password.
TEST_F(TDbConnectionTest, ConnectSetsUpTheSessionAndMasksThePassword) {
    test::LogCapture log;
    auto params = Database().Params();
    params.Compression = true;
    TDbConnection connection(params);
    int afterConnect = 0;
    connection.SetAfterConnect([&] { ++afterConnect; });
    ASSERT_TRUE(connection.Connect()) << connection.LastError();
    ASSERT_TRUE(connection.Reconnect()) << connection.LastError();
    EXPECT_EQ(afterConnect, 2);
    EXPECT_TRUE(connection.Connected());
    EXPECT_FALSE(connection.ServerVersion().empty());

    TQuery query(&connection);
    ASSERT_TRUE(ExecQuery(&query, "Select @@character_set_client AS C, @@character_set_connection "
                                  "AS N, @@character_set_results AS R, DATABASE() AS D, "
                                  "@@tx_isolation AS I"));
    EXPECT_EQ(query.AsText("I"), "READ-COMMITTED") << "new ids must see other tills' rows";
    EXPECT_EQ(query.AsText("C"), "cp1250");
    EXPECT_EQ(query.AsText("N"), "cp1250");
    EXPECT_TRUE(query.IsNull("R"));
    EXPECT_EQ(query.AsText("D"), params.Database);

    const auto text = log.Text();
    EXPECT_NE(text.find("Connecting to server: " + params.Host + ": " + std::to_string(params.Port)
                        + ", User: " + params.User
                        + ", Pass: ********, Protocol: mysql, "
                          "Database: "
                        + params.Database),
              std::string::npos)
        << text;
    ASSERT_FALSE(params.Password.empty());
    EXPECT_EQ(text.find(params.Password), std::string::npos);

    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(ExecQuery(&query, "Select 1"));
}

// A refused connect is false with a logged reason that never carries the password; asking
// for TLS from a server that cannot check out against the CA is refused, not downgraded.
TEST_F(TDbConnectionTest, FailedConnectsReportWithoutSecrets) {
    test::LogCapture log;
    auto params = Database().Params();
    params.Password = "wrong-" + params.Password;
    TDbConnection wrongPassword(params);
    EXPECT_FALSE(wrongPassword.Connect());
    EXPECT_FALSE(wrongPassword.Connected());
    EXPECT_EQ(wrongPassword.LastErrorNumber(), 1045u) << wrongPassword.LastError();
    EXPECT_EQ(log.Count("Error connecting to database: "), 1) << log.Text();

    auto tls = Database().Params();
    tls.SslCa = "/nonexistent/ca.pem";
    TDbConnection withTls(tls);
    EXPECT_FALSE(withTls.Connect());
    EXPECT_EQ(log.Count("Error connecting to database: "), 2) << log.Text();

    EXPECT_EQ(log.Text().find(params.Password), std::string::npos);
    EXPECT_EQ(log.Text().find(Database().Params().Password), std::string::npos);
}

// The keep-alive notices a dropped connection and brings it back.
TEST_F(TDbConnectionTest, PingReconnectsADroppedConnection) {
    test::LogCapture log;
    TDbConnection connection(Database().Params());
    ASSERT_TRUE(connection.Connect());
    EXPECT_TRUE(connection.PingOrReconnect());
    EXPECT_EQ(log.Count("Server ping failed! Reconnecting..."), 0);

    const auto oldId = connection.ConnectionId();
    test::RawConnection(Database().Params()).Kill(oldId);
    EXPECT_FALSE(connection.Ping());
    EXPECT_TRUE(connection.PingOrReconnect());
    EXPECT_EQ(log.Count("Server ping failed! Reconnecting..."), 1) << log.Text();
    EXPECT_EQ(log.Count("Server ping successful."), 2);
    EXPECT_NE(connection.ConnectionId(), oldId);
    EXPECT_TRUE(connection.Ping());
}

// A reconnect that failed while the server restarted is not the end: the next statement
// connects again, unless a transaction is open (its work is gone, the caller must roll
// back first) or the connection was closed on purpose.
TEST_F(TDbConnectionTest, AFailedReconnectIsRepairedByTheNextStatementOutsideATransaction) {
    const auto good = Database().Params();
    auto away = good;
    away.Port = 1; // nothing listens there: the server is "restarting"
    TDbConnection connection(good);
    ASSERT_TRUE(connection.Connect());
    auto query = NewQuery("Test", &connection, "");

    connection.SetParams(away);
    EXPECT_FALSE(connection.Reconnect());
    connection.SetParams(good);
    EXPECT_TRUE(ExecQuery(query.get(), "Select 1")) << "the server is back";
    EXPECT_TRUE(connection.Connected());

    ASSERT_TRUE(connection.StartTransaction());
    connection.SetParams(away);
    EXPECT_FALSE(connection.Reconnect());
    connection.SetParams(good);
    EXPECT_FALSE(ExecQuery(query.get(), "Select 1"))
        << "the rest of a lost transaction must not run in autocommit";
    connection.Rollback();
    EXPECT_TRUE(ExecQuery(query.get(), "Select 1"));

    connection.Disconnect();
    EXPECT_FALSE(ExecQuery(query.get(), "Select 1")) << "closed on purpose stays closed";
}

} // namespace
} // namespace vesk
