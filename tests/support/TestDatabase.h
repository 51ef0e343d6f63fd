#pragma once

#include "data/TConnectionParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk::test {

/// A database of its own on the private test server, built from db/ and dropped again when
/// the object goes. The name carries the suite and the process id, so parallel runs and
/// left-overs of a crashed run never collide.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& suiteName, bool withDemoData = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /// Server address with this database chosen.
    [[nodiscard]] const TConnectionParams& Params() const { return params_; }
    [[nodiscard]] const std::string& Name() const { return params_.Database; }

private:
    TConnectionParams params_;
};

/// Fixture for suites that share one fresh database: the database is created before the
/// first test of the suite and dropped after the last. Derive and use `Database()`.
/// Suites that need demo data derive from `DemoDatabaseTest` instead.
class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { CreateFor(false); }
    static void TearDownTestSuite() { database_.reset(); }

protected:
    [[nodiscard]] static const TestDatabase& Database() { return *database_; }
    static void CreateFor(bool withDemoData);

private:
    static std::unique_ptr<TestDatabase> database_;
};

class DemoDatabaseTest : public DatabaseTest {
public:
    static void SetUpTestSuite() { CreateFor(true); }
};

} // namespace vesk::test
