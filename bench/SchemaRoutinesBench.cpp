// What the shared database's routines and list views cost on a sizeable data set
// (20 000 generated products and receipts on top of the demo data).
#include "data/TSchemaLoader.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class GeneratedDatabase {
public:
    GeneratedDatabase()
        : loader_(vesk::test::TestServer::Database(),
                  std::filesystem::path(vesk::test::TestServer::SourceRoot()) / "db") {
        ready_ = loader_.Create(kName, true) && loader_.RunScripts(kName, "generate")
                 && loader_.Execute(kName, "CALL GenerateBenchmarkData(20000, 20000)");
        if (!ready_)
            error_ = loader_.LastError();
        params_ = vesk::test::TestServer::Database();
        params_.Database = kName;
    }
    ~GeneratedDatabase() { (void)loader_.Drop(kName); }

    [[nodiscard]] bool Ready() const { return ready_; }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const vesk::TConnectionParams& Params() const { return params_; }

private:
    static constexpr const char* kName = "vb_schema_routines";
    vesk::TSchemaLoader loader_;
    vesk::TConnectionParams params_;
    bool ready_ = false;
    std::string error_;
};

GeneratedDatabase& Database() {
    static GeneratedDatabase database;
    return database;
}

void RunEach(benchmark::State& state, const std::string& sql) {
    if (!Database().Ready()) {
        state.SkipWithError(Database().Error().c_str());
        return;
    }
    vesk::test::TestSql connection(Database().Params(), true);
    for (auto _ : state) {
        if (!connection.Exec(sql)) {
            state.SkipWithError(connection.LastError().c_str());
            break;
        }
    }
}

// After every stock-moving save: recount the products of a five-line receipt, inside the
// save's transaction as the till runs it.
void BM_RecalcDocStock(benchmark::State& state) {
    RunEach(state,
            "CALL RecalcDocStock((SELECT MAX(ID) FROM doc_headers WHERE DOC_TYPE = 1), '0', '')");
}
BENCHMARK(BM_RecalcDocStock)->Unit(benchmark::kMillisecond);

// Drawing a fiscal invoice number at every fiscal save.
void BM_GetNextDocFursId(benchmark::State& state) {
    RunEach(state, "SELECT GetNextDocFursId('', 'PP1', 'BL1')");
}
BENCHMARK(BM_GetNextDocFursId)->Unit(benchmark::kMillisecond);

// The issued-documents list without large-list mode: newest 500 headers from the view.
void BM_DocumentListFromView(benchmark::State& state) {
    RunEach(state,
            "SELECT * FROM view_headers ORDER BY DOC_DATE_ENTRY DESC, DOC_TIME DESC LIMIT 500");
}
BENCHMARK(BM_DocumentListFromView)->Unit(benchmark::kMillisecond);

// Bar-code look-up at the till: the product row with its extra codes.
void BM_ProductByBarCode(benchmark::State& state) {
    RunEach(state, "SELECT s.* FROM view_stock s LEFT JOIN product_ean e ON e.PROD_ID = s.ID "
                   "WHERE e.EAN = '2900000010109' OR s.EAN = '2900000010109'");
}
BENCHMARK(BM_ProductByBarCode)->Unit(benchmark::kMillisecond);

// The same look-up as two indexed look-ups joined by UNION.
void BM_ProductByBarCodeUnion(benchmark::State& state) {
    RunEach(state, "SELECT s.* FROM view_stock s WHERE s.EAN = '2900000010109' UNION "
                   "SELECT s.* FROM view_stock s JOIN product_ean e ON e.PROD_ID = s.ID "
                   "WHERE e.EAN = '2900000010109'");
}
BENCHMARK(BM_ProductByBarCodeUnion)->Unit(benchmark::kMillisecond);

} // namespace
