#pragma once

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/DbTestHelpers.h"
#include "data/FixedClock.h"
#include "data/TDbConnection.h"
#include "partners/TPartnerManager.h"
#include "satellites/ISlaveNotifier.h"
#include "satellites/TSlaveManager.h"
#include "stock/TStockManager.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk::test {

/// Records the announcements a satellite's own programs would receive.
class TRecordingNotifier final : public ISlaveNotifier {
public:
    std::vector<std::pair<std::string, std::string>> Sent; // satellite, "product 5" / "partner 2"
    void SendSlaveCopyProduct(const std::string& satellite, int productId) override {
        Sent.emplace_back(satellite, "product " + std::to_string(productId));
    }
    void SendSlaveCopyPartner(const std::string& satellite, int partnerId) override {
        Sent.emplace_back(satellite, "partner " + std::to_string(partnerId));
    }
};

/// The till side: the working database's managers as the composition root makes them, with
/// the satellite manager behind the stock and partner managers.
struct TSatelliteTill {
    explicit TSatelliteTill(const TConnectionParams& params)
        : Connection(params)
        , Connected(Connection.Connect())
        , Clock(LocalTime(2024, 3, 1, 10, 0))
        , Root(Settings, Connection, Clock) {
        Root.CreateUserManager(false);
        Built = Connected && Root.ConnectManagers(TAppRoot::TUpTo::Stock);
        if (!Built)
            return;
        Slaves = Root.Satellites();
        Stock = Root.Stock();
        Partners = Root.Partners();
        Slaves->SetNotifier(&Notifier);
    }

    TDbConnection Connection;
    bool Connected;
    bool Built = false;
    FixedClock Clock;
    TAppSettings Settings;
    TAppRoot Root;
    TRecordingNotifier Notifier;
    TSlaveManager* Slaves = nullptr;
    TStockManager* Stock = nullptr;
    TPartnerManager* Partners = nullptr;
};

/// A demo working database and two satellites on the test server: "A" a copy of the demo
/// data (the same products and partners exist there), "B" an empty schema (no partners, no
/// products). Each test writes its own satellite list and builds a fresh till, because the
/// list is read once when the satellite manager is created.
class SatelliteTest : public DemoDatabaseTest {
public:
    static void SetUpTestSuite() {
        DemoDatabaseTest::SetUpTestSuite();
        satelliteA_ = std::make_unique<TestDatabase>("SatA", true);
        satelliteB_ = std::make_unique<TestDatabase>("SatB", false);
    }
    static void TearDownTestSuite() {
        satelliteA_.reset();
        satelliteB_.reset();
        DemoDatabaseTest::TearDownTestSuite();
    }

protected:
    struct TSlaveRow {
        TSlaveRow(std::string name, std::string params = {})
            : Name(std::move(name))
            , Params(std::move(params)) {}
        std::string Name;
        std::string Params;
        std::string Partners;
        std::string Products;
        std::string Documents;
        std::string Users;
        std::string Active = "1";
    };

    void SetUp() override {
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
        ASSERT_TRUE(Sql().Exec("DELETE FROM type_slave_db"));
    }

    [[nodiscard]] static const std::string& A() { return satelliteA_->Name(); }
    [[nodiscard]] static const std::string& B() { return satelliteB_->Name(); }

    /// Replaces the satellite list and builds the till that reads it.
    TSatelliteTill& Configure(const std::vector<TSlaveRow>& rows) {
        EXPECT_TRUE(Sql().Exec("DELETE FROM type_slave_db"));
        for (const auto& row : rows) {
            const auto text = [](const std::string& value) {
                return value.empty() ? std::string("NULL") : "'" + value + "'";
            };
            EXPECT_TRUE(Sql().Exec("INSERT INTO type_slave_db (DB_NAME, PARAMS, IS_ACTIVE, "
                                   "COPY_USERS, COPY_PARTNERS, COPY_PRODUCTS, COPY_DOCUMENTS) "
                                   "VALUES ('"
                                   + row.Name + "', " + text(row.Params) + ", '" + row.Active
                                   + "', " + text(row.Users) + ", " + text(row.Partners) + ", "
                                   + text(row.Products) + ", " + text(row.Documents) + ")"))
                << Sql().LastError();
        }
        return BuildTill();
    }
    /// A till that reads the satellite list as it stands.
    TSatelliteTill& BuildTill() {
        till_ = std::make_unique<TSatelliteTill>(Database().Params());
        EXPECT_TRUE(till_->Built);
        return *till_;
    }

    TestSql& Sql() { return *sql_; }
    /// The first column of the first row, "" for none or NULL.
    std::string Value(const std::string& sql) { return Sql().Value(sql).value_or(""); }
    int Count(const std::string& sql) { return std::stoi(Sql().Value(sql).value_or("0")); }
    /// `table` of a satellite, quoted for a statement.
    static std::string In(const std::string& satellite, const std::string& table) {
        return "`" + satellite + "`." + table;
    }

private:
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TSatelliteTill> till_;
    static inline std::unique_ptr<TestDatabase> satelliteA_;
    static inline std::unique_ptr<TestDatabase> satelliteB_;
};

} // namespace vesk::test
