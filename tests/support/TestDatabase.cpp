/*
 * Creates and drops one database per test suite on the test server, loading the schema from the
 * source tree's db folder. It also holds the single suite-wide instance that the fixtures in the
 * header share between SetUpTestSuite and TearDownTestSuite.
 */
#include "support/TestDatabase.h"

#include "data/TSchemaLoader.h"
#include "support/TestServer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace vesk::test {
namespace {

std::string DatabaseNameFor(const std::string& suiteName) {
    std::string name = "vt_";
    for (char c : suiteName)
        name +=
            std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    // The prefixed name is cut to 48 characters before the process id is added, so long suite
    // names still give a bounded name. For example, suite "MyTest" in process 4711 becomes
    // "vt_mytest_4711".
    name = name.substr(0, 48);
    return name + "_" + std::to_string(getpid());
}

TSchemaLoader LoaderFor(const TConnectionParams& server) {
    return TSchemaLoader(server, std::filesystem::path(TestServer::SourceRoot()) / "db");
}

} // namespace

std::unique_ptr<TestDatabase> DatabaseTest::database_;

TestDatabase::TestDatabase(const std::string& suiteName, bool withDemoData)
    : params_(TestServer::Database()) {
    params_.Database = DatabaseNameFor(suiteName);
    auto loader = LoaderFor(params_);
    if (!loader.Create(params_.Database, withDemoData))
        throw std::runtime_error("cannot create test database " + params_.Database + ": "
                                 + loader.LastError());
}

TestDatabase::~TestDatabase() {
    auto loader = LoaderFor(params_);
    (void)loader.Drop(params_.Database);
}

void DatabaseTest::CreateFor(bool withDemoData) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_suite();
    // Falls back to the name "suite" when no suite is running.
    database_ = std::make_unique<TestDatabase>(info ? info->name() : "suite", withDemoData);
}

} // namespace vesk::test
