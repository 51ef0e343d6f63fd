#include "accommodation/HostelRows.h"

#include "accommodation/HostelFixtures.h"
#include "data/ExecQuery.h"
#include "data/TQuery.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class HostelRowsTest : public test::HostelDbTest {};

// Another till takes the drawn id between our draw and our insert: the insert is repeated
// under a new id and the other till's row stays as it was (no REPLACE over it).
TEST_F(HostelRowsTest, IdTakenByAnotherTillIsRedrawn) {
    std::vector<int> tried;
    const int id =
        InsertWithNextId(Connection(), "hostel_resource_prices", [&](TQuery& query, int next) {
            tried.push_back(next);
            if (tried.size() == 1) {
                EXPECT_TRUE(
                    Sql().Exec("INSERT INTO hostel_resource_prices (ID, RESOURCE_ID, PRICE) "
                               "VALUES ("
                               + std::to_string(next) + ", 1, 1)"));
            }
            query.SetSql("INSERT INTO hostel_resource_prices (ID, RESOURCE_ID, PRICE) "
                         "VALUES (:ID, 3, 10)");
            query.SetParam("ID", next);
            return ExecQueryParam(&query);
        });
    EXPECT_EQ(tried, (std::vector<int>{3, 4}));
    EXPECT_EQ(id, 4);
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', RESOURCE_ID) ORDER BY ID) "
                    "FROM hostel_resource_prices"),
              "1:3,2:3,3:1,4:3");
}

// Any other failure ends the attempt at once: 0, nothing written.
TEST_F(HostelRowsTest, OtherFailuresAreNotRetried) {
    int calls = 0;
    const int id =
        InsertWithNextId(Connection(), "hostel_resource_prices", [&](TQuery& query, int next) {
            ++calls;
            query.SetSql("INSERT INTO hostel_resource_prices (ID, NO_SUCH_COLUMN) VALUES (:ID, 1)");
            query.SetParam("ID", next);
            return ExecQueryParam(&query);
        });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_resource_prices"), 2);
}

} // namespace
} // namespace vesk
