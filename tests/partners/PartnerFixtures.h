#pragma once

// A partner manager on a fresh demo database, with a pinned clock and a second, raw
// connection that shows what really reached the database.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "partners/IPartnerSatelliteCopier.h"
#include "partners/ISupportNotifier.h"
#include "partners/TPartnerManager.h"
#include "platform/IClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk::test {

class FixedClock final : public IClock {
public:
    [[nodiscard]] std::chrono::local_seconds Now() const override {
        return std::chrono::local_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{9}
               + std::chrono::minutes{30};
    }
    [[nodiscard]] std::chrono::sys_seconds UtcNow() const override {
        return std::chrono::sys_seconds{Now().time_since_epoch() - std::chrono::hours{1}};
    }
};

/// Records what the manager asks of the satellite databases; fails on request.
class RecordingCopier final : public IPartnerSatelliteCopier {
public:
    bool CopyPartner(int partnerId, std::string& error) override {
        Copied.push_back(partnerId);
        if (Fail)
            error = "satellite down";
        return !Fail;
    }
    bool DeletePartner(int partnerId, std::string& /*error*/) override {
        Deleted.push_back(partnerId);
        return true;
    }
    std::vector<int> Copied;
    std::vector<int> Deleted;
    bool Fail = false;
};

class RecordingNotifier final : public ISupportNotifier {
public:
    bool NotifySupport(const std::string& text) override {
        Messages.push_back(text);
        return true;
    }
    std::vector<std::string> Messages;
};

/// One fresh demo database per suite; a manager per test.
class PartnerManagerFixture : public DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_.SetParams(Database().Params());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
        root_->CreateUserManager(false);
        root_->UseOperator("blagajna");
        ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Partners));
        tables_ = root_->Tables();
        manager_ = root_->Partners();
    }
    void TearDown() override {
        manager_ = nullptr;
        tables_ = nullptr;
        root_.reset();
        connection_.Disconnect();
    }
    /// A value as another workstation reads it (utf8mb4 session).
    std::string Value(const std::string& sql) {
        TestSql raw(Database().Params());
        return raw.Value(sql).value_or("<null>");
    }
    bool Exec(const std::string& sql) {
        TestSql raw(Database().Params());
        const bool ok = raw.Exec(sql);
        EXPECT_TRUE(ok) << sql << ": " << raw.LastError();
        return ok;
    }

    FixedClock clock_;
    TDbConnection connection_;
    TAppSettings settings_;
    std::unique_ptr<TAppRoot> root_;
    TTableManager* tables_ = nullptr;    ///< the root's
    TPartnerManager* manager_ = nullptr; ///< the root's
};

} // namespace vesk::test
