#include "data/TQuery.h"

#include "data/DbTestHelpers.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vesk {
namespace {

// What counts as a parameter: a colon followed by a name, outside quotes, backticks,
// comments and the assignment operator; repeated names are one parameter.
TEST(TQueryParamsTest, ParsesNamesOutsideLiteralsIdentifiersAndAssignments) {
    struct Case {
        const char* Sql;
        std::vector<std::string> Names;
    };
    const std::vector<Case> cases = {
        {"Select * From t Where ID = :id", {"ID"}},
        {"Select * From t Where A = :a Or B = :A Or C = :c_2", {"A", "C_2"}},
        {"Select ':x' , \":y\", 'it''s :z', 'a\\' :w'", {}},
        {"Select `we:ird` From t Where X = :x", {"X"}},
        {"Select @v := 1, @w:=:val", {"VAL"}},
        {"Select 1 -- :no\n, :yes # :no2\n/* :no3 */ + :also", {"YES", "ALSO"}},
        {"Select '12:30:00', :t", {"T"}},
        {"Select 1 :", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQuery::ParamNamesOf(c.Sql), c.Names) << c.Sql;
}

class TQueryTest : public test::DatabaseTest {
protected:
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        test::RawConnection raw(Database().Params());
        raw.Exec("CREATE TABLE q_items (ID INT PRIMARY KEY, NAME VARCHAR(60), PRICE DECIMAL(15,4), "
                 "NOTE VARCHAR(60) NULL, DATA BLOB NULL) CHARACTER SET cp1250");
    }
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        ASSERT_TRUE(ExecQuery(&query_, "Delete From q_items"));
    }

    TDbConnection connection_;
    TQuery query_{&connection_};
};

// Values are bound by name, in any order, a name used twice gets the same value, NULL comes
// back as nullopt, decimals keep every digit, and a quote inside a value stays data.
TEST_F(TQueryTest, BindsNamedValuesAndReadsTypedColumns) {
    query_.SetSql("Insert Into q_items (ID, NAME, PRICE, NOTE) Values (:id, :name, :price, :note)");
    query_.SetParam("note", std::optional<std::string>());
    query_.SetParam("NAME", "O'Brien \"x\" \\");
    query_.SetParam("price", "12345678901.2345");
    query_.SetParam("id", 7);
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    EXPECT_EQ(query_.AffectedRows(), 1u);

    query_.SetSql("Select ID, NAME, PRICE, NOTE From q_items Where ID = :id And ID = :Id");
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    ASSERT_TRUE(query_.Active());
    ASSERT_EQ(query_.RowCount(), 1u);
    EXPECT_EQ(query_.AsInt64("id"), 7);
    EXPECT_EQ(query_.AsText("NAME"), "O'Brien \"x\" \\");
    EXPECT_EQ(query_.AsDecimalText("PRICE"), "12345678901.2345");
    EXPECT_EQ(query_.AsInt64("PRICE"), 12345678901);
    EXPECT_EQ(query_.AsDouble("PRICE"), 12345678901.2345);
    EXPECT_TRUE(query_.IsNull("NOTE"));
    EXPECT_EQ(query_.AsOptionalText("NOTE"), std::nullopt);
    EXPECT_EQ(query_.AsOptionalInt64("NOTE"), std::nullopt);
    EXPECT_EQ(query_.AsText("NO_SUCH_COLUMN"), "");
    query_.Next();
    EXPECT_TRUE(query_.Eof());
    EXPECT_EQ(query_.AsText("NAME"), "") << "past the last row there is no value";
}

// Numbers are read and bound with a point even when the locale writes a decimal comma.
// Column names are indexed once per result: a new result on the same query must be looked
// up afresh, a name the result repeats gives its first column, and names ignore case. The
// parsed parameters are shared by SQL text: another text on the same query, or the same text
// on another query, binds its own parameters.
TEST_F(TQueryTest, ColumnIndexAndParsedParametersFollowTheCurrentStatement) {
    ASSERT_TRUE(ExecQuery(&query_, "Select 1 AS A, 2 AS B, 3 AS b"));
    EXPECT_EQ(query_.AsInt64("b"), 2) << "first of two columns named alike";
    EXPECT_EQ(query_.AsInt64("a"), 1);
    ASSERT_TRUE(ExecQuery(&query_, "Select 7 AS B"));
    EXPECT_EQ(query_.AsInt64("B"), 7);
    EXPECT_FALSE(query_.FindColumn("A").has_value()) << "the old result's column is gone";

    query_.SetSql("Select :x + 1 AS R");
    query_.SetParam("X", 1);
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    EXPECT_EQ(query_.AsInt64("R"), 2);
    query_.SetSql("Select :y * 10 AS R");
    query_.SetParam("y", 4);
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    EXPECT_EQ(query_.AsInt64("R"), 40) << "the new text's parameters, not the cached old ones";

    TQuery other(&connection_, "Select :x + 1 AS R");
    other.SetParam("x", 41);
    ASSERT_TRUE(ExecQueryParam(&other)) << other.LastError();
    EXPECT_EQ(other.AsInt64("R"), 42);
    TQuery unbound(&connection_, "Select :x + 1 AS R");
    EXPECT_FALSE(ExecQueryParam(&unbound)) << "a shared parse must not share values";
}

TEST_F(TQueryTest, NumbersIgnoreTheLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "sl_SI.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    query_.SetSql("Select :half AS H, 2.75 AS D");
    query_.SetParam("half", 0.5);
    const bool ran = ExecQueryParam(&query_);
    const auto half = query_.AsDecimalText("H");
    const double d = query_.AsDouble("D");
    const auto rounded = query_.AsInt64("D");
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(ran) << query_.LastError();
    EXPECT_EQ(half, "0.5");
    EXPECT_EQ(d, 2.75);
    EXPECT_EQ(rounded, 3);
}

// A value that tries to end its literal is stored as text and changes nothing else.
TEST_F(TQueryTest, ValueCannotChangeTheStatement) {
    const std::string hostile = "x'); Delete From q_items; -- \\'";
    query_.SetSql("Insert Into q_items (ID, NAME) Values (:id, :name)");
    query_.SetParam("id", 1);
    query_.SetParam("name", hostile);
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    query_.SetParam("id", 2);
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    test::RawConnection raw(Database().Params());
    EXPECT_EQ(raw.One("Select COUNT(*) From q_items"), "2");
    EXPECT_EQ(raw.One("Select NAME From q_items Where ID = 2"), hostile);
}

// A parameter without a value fails the statement instead of storing NULL.
TEST_F(TQueryTest, MissingValueFailsTheStatement) {
    test::LogCapture log;
    query_.ClearParams();
    query_.SetSql("Insert Into q_items (ID, NAME) Values (:id, :name)");
    query_.SetParam("id", 3);
    EXPECT_FALSE(ExecQueryParam(&query_));
    EXPECT_NE(query_.LastError().find("NAME"), std::string::npos) << query_.LastError();
    EXPECT_EQ(log.Count("(ExecQueryParam) No value for parameter NAME"), 1) << log.Text();
    test::RawConnection raw(Database().Params());
    EXPECT_EQ(raw.One("Select COUNT(*) From q_items"), "0");
}

// Texts travel as cp1250: Slovenian letters and the euro sign survive the round trip and are
// stored as the right characters (the utf8mb4 session sees the same text), a character cp1250
// lacks becomes '?', and blobs pass byte for byte.
TEST_F(TQueryTest, TextRoundTripThroughCp1250Columns) {
    struct Case {
        int Id;
        std::string Sent;
        std::string Stored;
    };
    const std::vector<Case> cases = {
        {1, "čšž ČŠŽ ćđ € ł", "čšž ČŠŽ ćđ € ł"},
        {2, "Ørsted ж", "?rsted ?"},
    };
    const std::string blob("\x00\x80\xff'\\\"", 6);
    query_.SetSql("Insert Into q_items (ID, NAME, DATA) Values (:id, :name, :data)");
    for (const auto& c : cases) {
        query_.SetParam("id", c.Id);
        query_.SetParam("name", c.Sent);
        query_.SetParamBlob("data", blob);
        ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    }
    test::RawConnection raw(Database().Params());
    for (const auto& c : cases) {
        query_.SetSql("Select NAME, DATA From q_items Where ID = :id");
        query_.SetParam("id", c.Id);
        ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
        ASSERT_EQ(query_.RowCount(), 1u);
        EXPECT_EQ(query_.AsText("NAME"), c.Stored);
        EXPECT_EQ(query_.AsBytes("DATA"), blob);
        EXPECT_EQ(raw.One("Select NAME From q_items Where ID = " + std::to_string(c.Id)), c.Stored);
    }
    // A literal in the statement text itself is converted the same way.
    ASSERT_TRUE(
        ExecQuery(&query_, "Select COUNT(*) AS N From q_items Where NAME = \"čšž ČŠŽ ćđ € ł\""));
    EXPECT_EQ(query_.AsInt64("N"), 1);
}

// The value of a secret parameter reaches neither the log nor the error text, even when the
// server quotes it back in its message.
TEST_F(TQueryTest, SecretValueNeverLoggedOrInErrors) {
    test::LogCapture log;
    const std::string secret = "Tajno-Geslo-42";
    query_.SetSql("Insert Into q_items (ID, NAME) Values (:id, :pin)");
    query_.SetParam("id", 5);
    query_.SetParam("pin", secret);
    query_.SetParamSecret("pin");
    ASSERT_TRUE(ExecQueryParam(&query_)) << query_.LastError();
    // The same row again: the duplicate-key message quotes the key, a syntax error quotes
    // the statement text after the error position.
    EXPECT_FALSE(ExecQueryParam(&query_));
    EXPECT_EQ(query_.LastErrorKind(), TDbErrorKind::DuplicateKey);
    // Long enough that the server's message cuts it short.
    query_.SetSql("Select :id Bogus :pin");
    query_.SetParam("pin", secret + std::string(100, 'x'));
    EXPECT_FALSE(ExecQueryParam(&query_));
    EXPECT_EQ(query_.LastErrorNumber(), 1064u) << query_.LastError();
    EXPECT_EQ(query_.LastError().find(secret), std::string::npos) << query_.LastError();
    query_.SetSql("Select * From q_items Where NAME = :pin And ID = :pin");
    query_.SetParam("pin", std::string("Drugo ") + secret);
    ASSERT_TRUE(ExecQueryParam(&query_));

    const auto text = log.Text();
    EXPECT_NE(text.find("(ExecQueryParam) "), std::string::npos) << text;
    EXPECT_NE(text.find(":pin"), std::string::npos) << "the SQL text is logged: " << text;
    EXPECT_EQ(text.find("Tajno"), std::string::npos) << text;
}

} // namespace
} // namespace vesk
