#pragma once

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk::test {

/// One till on the suite's demo database: its own connection and the managers the
/// composition root makes on it, in the name of "admin".
struct TTill {
    explicit TTill(const TConnectionParams& params, IDocProcessing* processing = nullptr)
        : Connection(params)
        , Root(Settings, Connection, Clock)
        , Ok(Start(processing))
        , Manager(Root.Documents())
        , Environment(*Root.DocEnvironment()) {}

    /// A new document of the type holding the products with their quantities.
    std::unique_ptr<TDocument> NewDocument(int type, int partner,
                                           const std::vector<std::pair<int, double>>& items) {
        auto document = Manager->New(type, partner);
        for (const auto& [productId, qty] : items) {
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), Environment.LoadProduct(productId), qty, 1.0, 0.0));
        }
        document->RecalcDocValues();
        return document;
    }

    TDbConnection Connection;
    TAppSettings Settings;
    TSystemClock Clock;
    TAppRoot Root;
    bool Ok = false;
    TDocManager* Manager = nullptr; ///< the root's
    IDocEnvironment& Environment;   ///< the root's

private:
    bool Start(IDocProcessing* processing) {
        const bool connected = Connection.Connect();
        Root.SetDocProcessing(processing);
        Root.CreateUserManager(false);
        Root.UseOperator("admin");
        return Root.ConnectManagers(TAppRoot::TUpTo::Stock) && connected;
    }
};

/// Suites on the demo database with one till and a raw connection to look at the tables.
class DocDbTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        till_ = std::make_unique<TTill>(Database().Params());
        ASSERT_TRUE(till_->Ok);
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
    }

    TTill& Till() { return *till_; }
    TDocManager& Manager() { return *till_->Manager; }
    TestSql& Sql() { return *sql_; }

    /// Number of rows of `table` whose header column equals the id.
    int RowsOf(const std::string& table, const std::string& column, int headerId) {
        return std::stoi(Sql()
                             .Value("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = "
                                    + std::to_string(headerId))
                             .value_or("0"));
    }
    int Count(const std::string& sql) { return std::stoi(Sql().Value(sql).value_or("0")); }

private:
    std::unique_ptr<TTill> till_;
    std::unique_ptr<TestSql> sql_;
};

} // namespace vesk::test

namespace vesk::test {
/// The decimal text the server shows for an amount of a DECIMAL(18,4) column.
inline std::string MoneyTextOf(Money value) {
    const auto raw = value.Raw();
    const auto magnitude = raw < 0 ? -raw : raw;
    auto fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    return (raw < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}
} // namespace vesk::test
