#pragma once

// A fresh schema database per suite with a small property written by each test's SetUp,
// and a raw connection that shows what really reached the tables.

#include "data/TDbConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk::test {

/// Three rooms of one property ("Vila Test"): rooms 1 and 2 in group 1 (group prices),
/// room 3 an apartment with its own prices and the back office's one-entity flag.
inline constexpr const char* kSmallHostel = R"SQL(
DELETE FROM hostel; DELETE FROM hostel_guests; DELETE FROM hostel_guestbook;
DELETE FROM hostel_hostels; DELETE FROM hostel_resources; DELETE FROM hostel_groups;
DELETE FROM hostel_group_prices; DELETE FROM hostel_resource_prices;
INSERT INTO hostel_hostels (ID, IS_ACTIVE, IYHF_MEMBER, DESCRIPTION, ADDRESS, DOCTYPE_ID, TEMPLATE_TAG)
VALUES (7, '1', '0', 'Vila Test', 'Tržaška 1', 21, 'BIVANJE');
INSERT INTO hostel_groups (ID, HOSTEL_ID, IDX, DESCRIPTION, COLOR, PARAMS) VALUES
(1, 7, 1, 'Sobe', 255, ''), (2, 7, 2, 'Apartmaji', 65280, '');
INSERT INTO hostel_resources (ID, PARENT_ID, IDX, HOSTEL_ID, GROUP_ID, TITLE, CAPACITY, COLOR,
  IS_ACTIVE, STATUS, EXTERNAL_ID, READER_ID, GROUP_PRICES, ONE_ENTITY) VALUES
(1, 0, 2, 7, 1, 'Soba Čaplja', 2, 1, '1', 0, 'EXT-1', 3, '1', '0'),
(2, 0, 1, 7, 1, 'Soba Štorklja', 2, 1, '1', 2, '0', 0, '1', '0'),
(3, 0, 3, 7, 2, 'Apartma Žerjav', 4, 1, '1', 0, '', 0, '0', '1');
INSERT INTO hostel_group_prices (ID, GROUP_ID, MONTH_FROM, DAY_FROM, MONTH_TO, DAY_TO, PERSONS, PRICE) VALUES
(1, 1, 6, 1, 9, 30, 1, 60), (2, 1, 6, 1, 9, 30, 2, 80),
(3, 1, 10, 1, 5, 31, 1, 45), (4, 1, 10, 1, 5, 31, 2, 59.9);
INSERT INTO hostel_resource_prices (ID, RESOURCE_ID, MONTH_FROM, DAY_FROM, MONTH_TO, DAY_TO, PERSONS, PRICE) VALUES
(1, 3, 1, 1, 12, 31, 2, 90), (2, 3, 1, 1, 12, 31, 4, 120.5);
)SQL";

class HostelDbTest : public DatabaseTest {
protected:
    void SetUp() override {
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
        ASSERT_TRUE(sql_->Exec(kSmallHostel)) << sql_->LastError();
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
    }

    TestSql& Sql() { return *sql_; }
    TDbConnection& Connection() { return *connection_; }
    std::string Value(const std::string& sql) { return Sql().Value(sql).value_or("<null>"); }
    int Count(const std::string& sql) { return std::stoi(Sql().Value(sql).value_or("0")); }

private:
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TDbConnection> connection_;
};

} // namespace vesk::test
