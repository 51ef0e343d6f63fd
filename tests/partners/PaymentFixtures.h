#pragma once

// Partner payments on a fresh demo database: one or more "tills", each with its own
// connection and the managers a payment needs, and a raw connection that shows what really
// reached the tables.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/IClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace vesk::test {

/// 14 March 2026, 09:30, until a test moves it.
class PaymentClock final : public IClock {
public:
    [[nodiscard]] std::chrono::local_seconds Now() const override { return now_; }
    void Set(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
        now_ = std::chrono::local_days{std::chrono::year{year} / month / day}
               + std::chrono::hours{hour} + std::chrono::minutes{minute};
    }

private:
    std::chrono::local_seconds now_ = std::chrono::local_days{std::chrono::year{2026} / 3 / 14}
                                      + std::chrono::hours{9} + std::chrono::minutes{30};
};

/// One till: its connection and the managers the composition root makes on it, working in
/// the name of `login`. The company is partner 2 of the demo data (Slovenian), the default
/// payment mode 1 (cash).
struct TPaymentTill {
    TPaymentTill(const TConnectionParams& params, const IClock& clock, const std::string& login)
        : Connection(params)
        , Root(Settings, Connection, clock) {
        const bool connected = Connection.Connect();
        Settings.OwnerId = 2;
        Settings.Server.DefaultPaymentType = 1;
        Root.CreateUserManager(false);
        Root.UseOperator(login);
        Ok = Root.ConnectManagers(TAppRoot::TUpTo::Stock) && connected;
        Tables = Root.Tables();
        Partners = Root.Partners();
        Documents = Root.Documents();
        Payments = Root.Payments();
    }

    TDbConnection Connection;
    TAppSettings Settings;
    TAppRoot Root;
    // The root's managers.
    TTableManager* Tables = nullptr;
    TPartnerManager* Partners = nullptr;
    TDocManager* Documents = nullptr;
    TPartnerPaymentManager* Payments = nullptr;
    bool Ok = false;
};

/// One fresh demo database per suite, one till per test. The demo data holds payments 1-4
/// of the current year; tests that count numbers work in years of their own.
class PaymentTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        till_ = std::make_unique<TPaymentTill>(Database().Params(), clock_, "blagajna");
        ASSERT_TRUE(till_->Ok);
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
    }

    TPartnerPaymentManager& Payments() { return *till_->Payments; }
    TPaymentTill& Till() { return *till_; }

    /// A value as another workstation reads it; "<null>" for NULL or no row.
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("<null>"); }
    void Exec(const std::string& sql) {
        ASSERT_TRUE(sql_->Exec(sql)) << sql << ": " << sql_->LastError();
    }
    int Count(const std::string& sql) { return std::stoi(Value(sql)); }

    /// A header of `type` with the totals, for payments to link to.
    void AddHeader(int id, int type, const std::string& total, const std::string& tax,
                   int partner = 1) {
        Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, "
             "SUM_RETAILTAX, SUM_TAX, LINK_TO_DOC) VALUES ("
             + std::to_string(id) + ", '2026', " + std::to_string(type) + ", " + std::to_string(id)
             + ", " + std::to_string(partner) + ", " + total + ", " + tax + ", '')");
    }

    /// A saved incoming payment of `value` (decimal text) in `mode`, linked to `link`.
    std::unique_ptr<TPartnerPayment> SavedPayment(const std::string& value, int mode, int link,
                                                  int year = 2026) {
        auto payment = Payments().New(TPaymentType::ptIncoming);
        payment->Value = *ParseMoneyText(value);
        payment->PaymentMode = mode;
        payment->LinkedDocUniq = link;
        payment->BusinessYear = year;
        EXPECT_GT(Payments().Save(*payment), 0);
        return payment;
    }

    PaymentClock clock_;

private:
    std::unique_ptr<TPaymentTill> till_;
    std::unique_ptr<TestSql> sql_;
};

} // namespace vesk::test
