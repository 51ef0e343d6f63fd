// Saving a 20-item receipt through the document manager (checks, one transaction, number
// drawn with its retry, header, items, parameters, taxes, statistics, business log) against
// the floor: the same rows (header, items, parameter, tax and statistics) written with plain
// statements in one transaction over the bare client library.
#include "PairedSamples.h"
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The same count drives the floor's item rows and the document's items, so both sides write 20
// item rows per round.
constexpr int kItems = 20;

vesk::test::TestDatabase& BenchDatabase() {
    static vesk::test::TestDatabase database("DocSaveBench", true);
    return database;
}

// Any result set is stored and freed, since the client library refuses the next statement on the
// handle while a result is unread; statements without a result yield null here. Only a failing
// query returns false.
bool Run(MYSQL* handle, const std::string& sql) {
    if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
        return false;
    }
    if (MYSQL_RES* result = mysql_store_result(handle)) {
        mysql_free_result(result);
    }
    return true;
}

/// The floor: the rows a save writes, as plain statements in one transaction over the bare
/// client library.
class TRawSave {
public:
    // On a failed connect, the error is kept and the handle is closed and set to null, so Save
    // fails at once and the destructor does not close it twice.
    TRawSave() {
        const auto& params = BenchDatabase().Params();
        handle_ = mysql_init(nullptr);
        mysql_options(handle_, MYSQL_SET_CHARSET_NAME, "cp1250");
        if (!mysql_real_connect(handle_, params.Host.c_str(), params.User.c_str(),
                                params.Password.c_str(), params.Database.c_str(), params.Port,
                                nullptr, 0)) {
            error_ = mysql_error(handle_);
            mysql_close(handle_);
            handle_ = nullptr;
        }
        for (int i = 0; i < kItems; ++i) {
            // The item tuples are built once here, with a comma before every tuple but the first;
            // the quantity cycles 1, 2, 3, as in the document's items.
            items_ += std::string(i ? "," : "") + "(@h, " + std::to_string(i + 1) + ", "
                      + std::to_string(i + 1)
                      + ", 'Izdelek', 0.5902, 0.5902, 0.5902, 22, 0.72, 0.72, 1.311475, 22, "
                      + std::to_string(1 + i % 3) + ", 1, 0, 0, '', NOW(), NOW(), 0, 0, 0)";
        }
    }
    ~TRawSave() {
        if (handle_)
            mysql_close(handle_);
    }
    TRawSave(const TRawSave&) = delete;
    TRawSave& operator=(const TRawSave&) = delete;

    [[nodiscard]] const std::string& Error() const { return error_; }

    // The statements run in order through &&, so the first failure stops the rest and COMMIT is
    // only reached when all succeed. @n takes the next number after the largest in that year and
    // type, and @h takes the header's new id for the child rows.
    bool Save() {
        const bool ok =
            handle_ && Run(handle_, "START TRANSACTION")
            && Run(handle_, "SELECT @n := COALESCE(MAX(DOC_ID), 0) + 1 FROM doc_headers "
                            "WHERE BUSINESS_YEAR = '2040' AND DOC_TYPE = 1")
            && Run(handle_, "INSERT INTO doc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, "
                            "PARTNER_ID, STATUS, BANK_CALL, DATE_ENTRY, DATE_SENT, DATE_EXPIRE, "
                            "USER_ENTRY, SUM_PURCHASE_NOTAX, SUM_PURCHASE, SUM_RETAIL, SUM_TAX, "
                            "SUM_RETAILTAX) VALUES ('2040', 1, @n, NOW(), 1, 1, 'SI00', NOW(), "
                            "NOW(), NOW(), 'admin', 23.6, 28.8, 52.45, 11.54, 63.99)")
            && Run(handle_, "SET @h = LAST_INSERT_ID()")
            && Run(handle_, "INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, DESCRIPTION, "
                            "PRICE_PURCHASE_NOTAX, PRICE_PURCHASE_NOTAX_REBATE, "
                            "PRICE_PURCHASE_NOTAX_REBATECOST, TAX_IN, PRICE_PURCHASE, "
                            "PRICE_PURCHASE_ORIGINAL, PRICE_RETAIL, TAX, QTY, FACTOR, DISCOUNT, "
                            "REBATE, SERIAL_NUMBER, LOT_DATE1, LOT_DATE2, REBATE1, REBATE2, "
                            "REBATE3) VALUES "
                                + items_)
            && Run(handle_, "INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`, "
                            "EXTRA, IS_VISIBLE) VALUES (@h, 'TABLE', 0, '4', '', '1')")
            && Run(handle_, "INSERT INTO doc_tax VALUES (@h, 9.5, 22, 0, 10, 42.45, 0.95, "
                            "9.34)")
            && Run(handle_, "INSERT INTO doc_stats VALUES (@h, 23.6, 0, 52.45, 11.54)")
            && Run(handle_, "COMMIT");
        // The error text is read only while a handle exists, since a failed connect already stored
        // its own message.
        if (!ok && handle_)
            error_ = mysql_error(handle_);
        return ok;
    }

private:
    MYSQL* handle_ = nullptr;
    std::string items_;
    std::string error_;
};

/// A 20-item receipt saved through the document manager, taken in turns with the floor's
/// save (`TPairedSamples`).
void BM_DocSaveVsFloor(benchmark::State& state) {
    vesk::TDbConnection connection(BenchDatabase().Params());
    if (!connection.Connect()) {
        state.SkipWithError("no connection");
        return;
    }
    vesk::TAppSettings settings;
    vesk::TSystemClock clock;
    vesk::TAppRoot root(settings, connection, clock);
    root.CreateUserManager(false);
    root.UseOperator("admin");
    // ConnectManagers is asked to stop at Stock; a false result skips the run.
    if (!root.ConnectManagers(vesk::TAppRoot::TUpTo::Stock)) {
        state.SkipWithError("no managers");
        return;
    }
    // The floor connects on its own handle, so its transactions are separate from the manager's
    // connection.
    TRawSave raw;
    if (!raw.Error().empty()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    vesk::IDocEnvironment& environment = *root.DocEnvironment();
    vesk::TDocManager& manager = *root.Documents();
    std::vector<std::optional<vesk::TDocItemProduct>> products;
    for (int i = 0; i < kItems; ++i) {
        products.push_back(environment.LoadProduct(1 + i));
    }
    using Clock = std::chrono::steady_clock;
    const auto millis = [](Clock::duration elapsed) {
        return std::chrono::duration<double, std::milli>(elapsed).count();
    };
    vesk::bench::TPairedSamples samples;
    // The benchmark's own timer covers the whole round, document building included; the paired
    // figures come from the steady clock around the two saves only.
    for (auto _ : state) {
        auto document = manager.New(1, 1);
        for (int i = 0; i < kItems; ++i) {
            document->AddSpecification(std::make_unique<vesk::TDocItem>(
                document.get(), products[static_cast<std::size_t>(i)], 1 + i % 3, 1.0, 0.0));
        }
        document->AddParam("TABLE", "4");
        const auto start = Clock::now();
        // The floor's save runs first and the manager's second in every round, so both face the
        // same load in turn.
        if (!raw.Save()) {
            state.SkipWithError(raw.Error().c_str());
            return;
        }
        const auto middle = Clock::now();
        // A result of zero or below counts as a failed save.
        if (manager.Save(document.get(), false, false) <= 0) {
            state.SkipWithError("save failed");
            return;
        }
        // The floor time is passed first and the manager's second, matching the order of Add's
        // parameters.
        samples.Add(millis(middle - start), millis(Clock::now() - middle));
    }
    // Counters are set once after the loop; a run that returned early on a skip never reaches this
    // line.
    samples.Report(state, "ms");
}
BENCHMARK(BM_DocSaveVsFloor)->Unit(benchmark::kMillisecond);

} // namespace
