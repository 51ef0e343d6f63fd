/*
 * Exercises TUserManager against the demo database: PIN checks, the login loop, the user cache and
 * new placeholder users. Each test connects afresh and builds a manager that is not in diagnostic
 * mode. Login connects a TLoginLoop to a scripted PIN pad and to CheckUser followed by
 * SetCurrentUser. Afterwards CurrentUser and LastResultInfo describe the last attempt.
 */
#include "users/TUserManager.h"

#include "data/DbTestHelpers.h"
#include "data/TDbConnection.h"
#include "platform/TSystemClock.h"
#include "pos/TLoginLoop.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <deque>

namespace vesk {
namespace {

class TUserManagerTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        // The last argument is false, so Load may serve users from the cache; the cache test shows
        // that true disables this.
        users_ = std::make_unique<TUserManager>(*connection_, clock_, false);
    }

    /// Runs the login loop with the typed PINs in order; how it ended.
    TLoginOutcome Login(std::deque<std::string> pins, int& padsShown) {
        TLoginLoop loop(
            [&]() -> std::optional<std::string> {
                // Every pad shown is counted, including the one that returns nullopt once the
                // script has run out.
                ++padsShown;
                if (pins.empty())
                    return std::nullopt;
                auto pin = pins.front();
                pins.pop_front();
                return pin;
            },
            [&](const std::string& pin) {
                // The tests treat CheckUser's result as never null; a refused PIN gives a user
                // whose Active is false. That user is still made current, so CurrentUser reflects
                // the last attempt.
                TUser* user = users_->CheckUser(pin, Database().Name(), true);
                users_->SetCurrentUser(user);
                return user->Active;
            });
        return loop.Run();
    }

    TSystemClock clock_;
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TUserManager> users_;
};

TEST_F(TUserManagerTest, DemoOperatorsLogInWithTheirPins) {
    struct TRow {
        std::string Pin;
        std::string Login;
        bool Admin;
        bool ReadOnly;
    };
    const TRow rows[] = {{"1234", "admin", true, false},
                         {"1111", "blagajna", false, false},
                         {"2222", "pregled", false, true}};
    for (const auto& row : rows) {
        int shown = 0;
        // "9999" is no demo PIN, so each login needs two pads: one refused and then the row's own
        // PIN.
        EXPECT_EQ(Login({"9999", row.Pin}, shown), TLoginOutcome::LoggedIn) << row.Login;
        EXPECT_EQ(shown, 2);
        const TUser& user = users_->CurrentUser();
        EXPECT_TRUE(user.Active);
        EXPECT_EQ(user.Username, row.Login);
        EXPECT_EQ(user.IsAdmin, row.Admin) << row.Login;
        EXPECT_EQ(user.IsReadOnly, row.ReadOnly) << row.Login;
        EXPECT_FALSE(user.RealName.empty());
    }
    // A successful login stamps LAST_LOGIN, which is checked here for the admin.
    test::RawConnection raw(Database().Params());
    EXPECT_EQ(
        raw.One("Select Count(*) From users Where LOGIN = \"admin\" And LAST_LOGIN Is Not Null")
            .value_or(""),
        "1");
}

TEST_F(TUserManagerTest, FourWrongPinsEndTheLoopWithoutShowingThePin) {
    test::LogCapture log;
    int shown = 0;
    // The loop gives up after four refusals, so the fifth PIN "1234", which would log in, is never
    // read.
    EXPECT_EQ(Login({"9991", "9992", "9993", "9994", "1234"}, shown), TLoginOutcome::Exhausted);
    EXPECT_EQ(shown, 4); // the fifth pad is never shown
    EXPECT_FALSE(users_->CurrentUser().Active);
    // The result message masks the PIN with asterisks, and the log must not contain any of the
    // typed PINs.
    EXPECT_EQ(users_->LastResultInfo(), "No such user (****)!");
    for (const char* pin : {"9991", "9992", "9993", "9994"})
        EXPECT_EQ(log.Text().find(pin), std::string::npos) << log.Text();
}

TEST_F(TUserManagerTest, PinMustMatchExactlyAndInactiveUsersAreRefused) {
    test::RawConnection raw(Database().Params());
    raw.Exec(
        "Insert Into users (LOGIN, POS_PASS, REAL_NAME, ACTIVE) Values "
        "(\"old\", \"5555\", \"Old One\", \"0\"), (\"casea\", \"Ab12\", \"Case A\", \"1\"),"
        "(\"twin1\", \"7777\", \"Twin One\", \"0\"), (\"twin2\", \"7777\", \"Twin Two\", \"1\")");
    // A PIN that matches only an inactive user is refused with this message.
    EXPECT_FALSE(users_->CheckUser("5555", Database().Name(), true)->Active);
    EXPECT_EQ(users_->LastResultInfo(), "Uporabnik ni aktiven");
    // The match is case-sensitive and does not trim: "ab12" and "Ab12 " both fail where "Ab12"
    // succeeds.
    EXPECT_FALSE(users_->CheckUser("ab12", Database().Name(), true)->Active);
    EXPECT_FALSE(users_->CheckUser("Ab12 ", Database().Name(), true)->Active);
    EXPECT_TRUE(users_->CheckUser("Ab12", Database().Name(), true)->Active);
    // Two users share a PIN; the active one logs in.
    TUser* twin = users_->CheckUser("7777", Database().Name(), true);
    EXPECT_TRUE(twin->Active);
    EXPECT_EQ(twin->Username, "twin2");
    // The added rows are removed so later tests see only the demo users.
    raw.Exec("Delete From users Where LOGIN In (\"old\", \"casea\", \"twin1\", \"twin2\")");
}

TEST_F(TUserManagerTest, LoadByNameUsesTheCacheAndGroups) {
    // The second argument allows the cache; an unknown login gives an empty result.
    auto admin = users_->Load("admin", true);
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->IsAdmin);
    EXPECT_TRUE(users_->IsInGroup(*admin, TUser::kAdminGroup));
    EXPECT_FALSE(users_->Load("nobody", true));
    test::LogCapture log;
    test::RawConnection raw(Database().Params());
    // The row is changed behind the manager's back, so the next cached Load still returns the old
    // name. It also logs exactly one cache hit.
    raw.Exec("Update users Set REAL_NAME = \"Changed\" Where LOGIN = \"admin\"");
    auto cached = users_->Load("admin", true);
    ASSERT_TRUE(cached);
    EXPECT_NE(cached->RealName, "Changed");
    EXPECT_EQ(log.Count("User loadad from cache: admin"), 1);
    // Passing false bypasses the cache and reads the changed row.
    EXPECT_EQ(users_->Load("admin", false)->RealName, "Changed");
    // A diagnostic run never serves from the cache.
    TUserManager diagnostic(*connection_, clock_, true);
    (void)diagnostic.Load("admin", true);
    // The first call would fill a normal manager's cache, so this second call shows that the
    // diagnostic manager reads the database again.
    EXPECT_EQ(diagnostic.Load("admin", true)->RealName, "Changed");
}

// The database name is a setting: it selects a database, it cannot add a statement.
TEST_F(TUserManagerTest, DatabaseNameCannotChangeTheStatement) {
    // The name carries a backtick and a trailing statement. The check must fail, report a reason
    // and leave the admin row in place.
    TUser* user = users_->CheckUser("1234", Database().Name() + "`; Delete From users; -- ", true);
    EXPECT_FALSE(user->Active);
    EXPECT_FALSE(users_->LastResultInfo().empty());
    test::RawConnection raw(Database().Params());
    EXPECT_EQ(raw.One("Select Count(*) From users Where LOGIN = \"admin\"").value_or(""), "1");
    // A proper name still logs in afterwards, so the failed attempt left the manager usable.
    EXPECT_TRUE(users_->CheckUser("1234", Database().Name(), true)->Active);
}

TEST_F(TUserManagerTest, NewPlaceholderIsActiveWithASmallPin) {
    auto user = users_->New();
    EXPECT_TRUE(user->Active);
    EXPECT_TRUE(user->Username.empty());
    // stoi throws on text that is not a number, so PasswordPOS must hold digits within 0 to 998.
    const int pin = std::stoi(user->PasswordPOS);
    EXPECT_GE(pin, 0);
    EXPECT_LE(pin, 998);
}

} // namespace
} // namespace vesk
