/*
 * Tests three list-query helpers against a shared test database. TSqlBuilder turns TListConditions
 * over a list of allowed columns into a WHERE clause with parameters. InsertWithNextId draws the
 * largest id and retries on duplicate keys. QueryToDataset copies a query result into a TDataset.
 * ListKitTest creates the l_rows table once per suite and connects once per test, and its Ids
 * helper runs a condition set through the builder and returns the ids selected, or nullopt when
 * the builder refused the set. The InsertWithNextId tests drive it with lambdas that fake the
 * outcome and also with real inserts.
 */
#include "data/TSqlBuilder.h"

#include "data/DbTestHelpers.h"
#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/QueryDataset.h"
#include "data/SqlText.h"
#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vesk {
namespace {

// A small list with a text, an id and a date column; ids 1..5.
class ListKitTest : public test::DatabaseTest {
protected:
    // The table is created once for the whole suite, so every test must leave exactly ids 1 to 5;
    // the insert test deletes its own rows at the end for that reason.
    static void SetUpTestSuite() {
        DatabaseTest::SetUpTestSuite();
        test::RawConnection raw(Database().Params());
        raw.Exec("CREATE TABLE l_rows (ID INT PRIMARY KEY, NAME VARCHAR(40) NULL, "
                 "DAY DATETIME NULL) CHARACTER SET cp1250");
        raw.Exec("INSERT INTO l_rows VALUES (1, 'Kava', '2024-03-01 08:00:00'), "
                 "(2, 'Kava z mlekom', '2024-03-02 08:00:00'), (3, 'Čaj', NULL), "
                 "(4, '', '2024-03-04 08:00:00'), (5, NULL, NULL)");
    }
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
    }

    /// The ids the conditions select; nullopt when the builder refused them.
    std::optional<std::set<std::int64_t>> Ids(const TListConditions& conditions) {
        TSqlBuilder sql;
        // Conditions fails as a whole when any condition names a column that is not in columns_;
        // otherwise it yields the condition texts, which are joined with AND below.
        const auto where = sql.Conditions(conditions, columns_);
        if (!where)
            return std::nullopt;
        // The builder keeps the values collected by Conditions across SetText; ApplyTo then passes
        // both the text and the values to the query.
        sql.SetText("SELECT ID FROM l_rows" + JoinConditions(true, *where, "AND"));
        TQuery query(&connection_);
        sql.ApplyTo(query);
        EXPECT_TRUE(ExecQueryParam(&query)) << query.LastError();
        std::set<std::int64_t> ids;
        for (query.First(); !query.Eof(); query.Next())
            ids.insert(query.AsInt64(std::size_t{0}));
        return ids;
    }

    // The first list holds the columns that conditions may name, the second the id column; names
    // are matched without regard to letter case, as Find("day") returning "DAY" shows.
    TListColumns columns_{{"ID", "NAME", "DAY"}, {"ID"}};
    TDbConnection connection_;
};

TEST_F(ListKitTest, ConditionsSelectTheRowsTheySay) {
    using IdSet = std::set<std::int64_t>;
    // Expected ids follow from the five rows. Contains with "%" or "_" matches nothing, so those
    // characters stay literal. Contains on ID with 1 gives only id 1. Equal with no value tests
    // for NULL, which gives 3 and 5. In with no values selects nothing. A value written to break
    // out of its quotes matches no row.
    const struct {
        const char* Name;
        TListConditions Conditions;
        IdSet Expected;
    } cases[] = {
        {"equal, name in any case", {{"name", TListCompare::Equal, "Kava"}}, {1}},
        {"contains text", {{"NAME", TListCompare::Contains, "mlek"}}, {2}},
        {"contains a wildcard only as text", {{"NAME", TListCompare::Contains, "%"}}, {}},
        {"contains an underscore only as text", {{"NAME", TListCompare::Contains, "_"}}, {}},
        {"contains on an id is whole", {{"ID", TListCompare::Contains, std::int64_t{1}}}, {1}},
        {"like with own wildcard", {{"NAME", TListCompare::Like, "Kava%"}}, {1, 2}},
        {"greater or equal", {{"ID", TListCompare::GreaterOrEqual, std::int64_t{4}}}, {4, 5}},
        {"not equal", {{"ID", TListCompare::NotEqual, std::int64_t{1}}}, {2, 3, 4, 5}},
        {"in",
         {{"ID", TListCompare::In, std::vector<TListValue>{std::int64_t{2}, std::int64_t{5}}}},
         {2, 5}},
        {"in without values", {{"ID", TListCompare::In}}, {}},
        {"not empty", {{"NAME", TListCompare::NotEmpty}}, {1, 2, 3}},
        {"no value is NULL", {{"DAY", TListCompare::Equal}}, {3, 5}},
        {"date bound as a date",
         {{"DAY", TListCompare::Less, TDateTime::FromDate(2024, 3, 2, 8)}},
         {1}},
        {"Slovenian text", {{"NAME", TListCompare::Equal, "Čaj"}}, {3}},
        {"all joined with and",
         {{"NAME", TListCompare::Contains, "Kava"}, {"ID", TListCompare::Greater, std::int64_t{1}}},
         {2}},
        {"a hostile value stays a value", {{"NAME", TListCompare::Equal, "x' OR '1'='1"}}, {}},
    };
    // A refused set yields nullopt, which never equals an expected set, so a wrongly refused case
    // fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(Ids(c.Conditions), std::optional<IdSet>(c.Expected)) << c.Name;
}

// A column that is not on the list is refused as a whole, so no caller's text ever becomes
// part of the statement.
TEST_F(ListKitTest, ColumnsOffTheListAreRefused) {
    // Each bad column sits beside a valid ID condition, so the check is that the whole set is
    // refused, not that the one bad condition is quietly dropped.
    for (const char* column : {"PRICE", "ID; DROP TABLE l_rows", "1=1 OR ID", "`ID`", ""}) {
        EXPECT_EQ(Ids({{"ID", TListCompare::Equal, std::int64_t{1}},
                       {column, TListCompare::Equal, std::int64_t{1}}}),
                  std::nullopt)
            << column;
    }
    EXPECT_EQ(columns_.Find("day"), "DAY");
}

// The largest id is drawn again after another till took it; any other failure stops at once.
// A till drawing inside its own transaction reads the same stale largest id on every draw;
// each redraw must still step past the id another till took.
TEST(InsertWithNextId, ARedrawFromAStaleSnapshotStepsPastTheTakenIds) {
    // The draw always answers 10, as a stale snapshot would. The insert refuses 11 and 12, so each
    // retry must step one past the last id tried rather than start again at 11.
    std::vector<std::int64_t> tried;
    const auto id = InsertWithNextId([]() -> std::optional<std::int64_t> { return 10; },
                                     [&](std::int64_t next) {
                                         tried.push_back(next);
                                         return next < 13 ? TInsertOutcome::DuplicateKey
                                                          : TInsertOutcome::Inserted;
                                     });
    EXPECT_EQ(id, std::optional<std::int64_t>(13));
    EXPECT_EQ(tried, (std::vector<std::int64_t>{11, 12, 13}));
}

TEST_F(ListKitTest, InsertWithNextIdDrawsAgainOnlyAfterADuplicate) {
    int draws = 0;
    std::vector<std::int64_t> tried;
    // The first draw is stale: it misses row 5, as a till that drew just before another
    // till's insert would.
    const auto id = InsertWithNextId(
        [&]() -> std::optional<std::int64_t> {
            // The first draw returns 4 although row 5 exists, so inserting 5 hits a duplicate; the
            // second draw reads the real largest id, 5, and 6 succeeds.
            return ++draws == 1 ? 4 : SelectLargestId(connection_, "l_rows", "ID");
        },
        [&](std::int64_t next) {
            tried.push_back(next);
            TQuery insert(&connection_, "INSERT INTO l_rows (ID, NAME) VALUES (:ID, 'nov')");
            insert.SetParam("ID", next);
            // InsertOutcomeOf turns the insert's result into the outcome that decides whether
            // InsertWithNextId draws again; the cases below show that only a duplicate key leads
            // to a retry.
            return InsertOutcomeOf(ExecQueryParam(&insert), insert);
        });
    EXPECT_EQ(id, std::optional<std::int64_t>(6));
    EXPECT_EQ(tried, (std::vector<std::int64_t>{5, 6}));
    // One gives nullopt for a NULL value, so row 5 keeps its NULL name and the refused insert
    // changed nothing.
    EXPECT_EQ(test::RawConnection(Database().Params()).One("SELECT NAME FROM l_rows WHERE ID = 5"),
              std::nullopt)
        << "the other till's row 5 is left as it was";

    tried.clear();
    // This overload draws the largest id itself from the named table and column; the insert into
    // an unknown column fails without a duplicate, so exactly one attempt is made.
    const auto failed = InsertWithNextId(connection_, "l_rows", "ID", [&](std::int64_t next) {
        tried.push_back(next);
        TQuery insert(&connection_, "INSERT INTO l_rows (ID, NO_SUCH) VALUES (:ID, 1)");
        insert.SetParam("ID", next);
        return InsertOutcomeOf(ExecQueryParam(&insert), insert);
    });
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(tried.size(), 1u) << "a failure other than a duplicate is not retried";

    tried.clear();
    // Every attempt is a duplicate, so the loop stops after kNextIdAttempts tries and gives
    // nullopt instead of retrying forever.
    const auto crowded = InsertWithNextId([] { return std::optional<std::int64_t>(0); },
                                          [&](std::int64_t next) {
                                              tried.push_back(next);
                                              return TInsertOutcome::DuplicateKey;
                                          });
    EXPECT_EQ(crowded, std::nullopt);
    EXPECT_EQ(tried.size(), static_cast<std::size_t>(kNextIdAttempts));

    // A table name carrying a backtick and a semicolon yields nullopt rather than a number.
    EXPECT_EQ(SelectLargestId(connection_, "l_rows`; DROP TABLE l_rows; --", "ID"), std::nullopt);
    // Removes row 6 added above so the suite's other tests see ids 1 to 5 again.
    ASSERT_TRUE(
        ExecQuery(std::make_unique<TQuery>(&connection_).get(), "DELETE FROM l_rows WHERE ID > 5"));
}

// The one conversion from a result to a dataset: whole-number columns become numbers, NULL
// stays NULL, and a name the result repeats keeps its first column without shifting the
// columns after it.
TEST_F(ListKitTest, QueryToDatasetKeepsValuesAndColumns) {
    TQuery query(&connection_);
    // The result repeats ID under the alias id, which QueryToDataset must handle without shifting
    // DAY.
    ASSERT_TRUE(ExecQuery(&query, "SELECT ID, NAME, ID AS id, DAY FROM l_rows WHERE ID IN (3, 5) "
                                  "ORDER BY ID"));
    const auto dataset = QueryToDataset(query, {"id"});
    // Three columns, not four: the repeated id is left out, so DAY stays third and is not pushed
    // to fourth.
    ASSERT_EQ(dataset->ColumnCount(), 3u);
    EXPECT_EQ(dataset->Columns()[0].Type, TFieldType::Integer);
    EXPECT_EQ(dataset->Columns()[1].Type, TFieldType::Text);
    EXPECT_EQ(dataset->Columns()[2].Name, "DAY");
    ASSERT_EQ(dataset->RowCount(), 2u);
    EXPECT_EQ(dataset->AsInt64("ID"), 3);
    EXPECT_EQ(dataset->AsText("NAME"), "Čaj");
    // Row 3 has a NULL DAY and row 5 a NULL NAME; both stay NULL and are not read as empty text or
    // zero.
    EXPECT_TRUE(dataset->IsNull("DAY"));
    ASSERT_TRUE(dataset->MoveTo(1));
    EXPECT_TRUE(dataset->IsNull("NAME"));
    // QueryToDataset walks every row of the query but leaves it on its first row again.
    EXPECT_EQ(query.RecNo(), 0u) << "the query is back on its first row";
}

} // namespace
} // namespace vesk
