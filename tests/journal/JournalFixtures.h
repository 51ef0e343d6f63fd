#pragma once

// The till journal on a fresh demo database: a "till" with its own connection and the
// managers a close needs, a raw connection that builds the day's sales and shows what
// reached the tables, and a recorder of the events sent to the other tills.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/QueryValues.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "journal/IPosEventSender.h"
#include "journal/TPosManager.h"
#include "platform/IClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vesk::test {

/// 15 June 2030, 20:00: far from the demo data's receipts, which are dated around today.
class JournalClock final : public IClock {
public:
    [[nodiscard]] std::chrono::local_seconds Now() const override { return now_; }
    void Set(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
        now_ = std::chrono::local_days{std::chrono::year{year} / month / day}
               + std::chrono::hours{hour} + std::chrono::minutes{minute};
    }

private:
    std::chrono::local_seconds now_ =
        std::chrono::local_days{std::chrono::year{2030} / 6 / 15} + std::chrono::hours{20};
};

/// What the close announced to the other tills.
class RecordingPosEvents final : public IPosEventSender {
public:
    [[nodiscard]] bool SendPosEvent(const std::string& userRealName) override {
        std::lock_guard lock(mutex_);
        sent_.push_back(userRealName);
        return true;
    }
    [[nodiscard]] std::vector<std::string> Sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> sent_;
};

/// One till: its connection and the managers the composition root makes on it, in the name
/// of "blagajna".
struct TJournalTill {
    TJournalTill(const TConnectionParams& params, const IClock& clock, IPosEventSender* events)
        : Connection(params)
        , Root(Settings, Connection, clock) {
        const bool connected = Connection.Connect();
        Root.SetPosEventSender(events);
        Root.CreateUserManager(false);
        Root.UseOperator("blagajna");
        Ok = Root.ConnectManagers(TAppRoot::TUpTo::Pos) && connected;
        Tables = Root.Tables();
        Pos = Root.Pos();
    }

    TDbConnection Connection;
    TAppSettings Settings;
    TAppRoot Root;
    // The root's.
    TTableManager* Tables = nullptr;
    TPosManager* Pos = nullptr;
    bool Ok = false;
};

/// A sale with its stored VAT breakdown; amounts are decimal texts.
struct TSale {
    int Id = 0;
    int Type = 1;
    std::string Total;
    std::string Paid; ///< SUM_PAYED of the header
    std::string BaseNone = "0";
    std::string BaseLo = "0";
    std::string TaxLo = "0";
    std::string BaseHi = "0";
    std::string TaxHi = "0";
};

/// One fresh demo database per suite; every test starts from an empty journal and without
/// the sales and payments of earlier tests (ids from 1000 up are the tests' own).
class JournalTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
        Exec("DELETE FROM pos_log; DELETE FROM payments WHERE UNIQ >= 1000; "
             "DELETE FROM doc_tax WHERE HEADER_ID >= 1000; "
             "DELETE FROM doc_headers WHERE ID >= 1000; "
             "DELETE FROM pos_sources_log; "
             "REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('DAILY_CLOSE_FOR_ALL', '0'), "
             "('POS_DAILYCLOSE', '')");
        till_ = std::make_unique<TJournalTill>(Database().Params(), clock_, &events_);
        ASSERT_TRUE(till_->Ok);
    }

    TPosManager& Pos() { return *till_->Pos; }

    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("<null>"); }
    void Exec(const std::string& sql) {
        ASSERT_TRUE(sql_->Exec(sql)) << sql << ": " << sql_->LastError();
    }
    int Count(const std::string& sql) { return std::stoi(Value(sql)); }

    /// The sale of 2030 numbered by its id, with its VAT breakdown.
    void AddSale(const TSale& sale) {
        const auto id = std::to_string(sale.Id);
        Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, STATUS, "
             "SUM_RETAILTAX, SUM_PAYED, LINK_TO_DOC, FURS_ID, DATE_ENTRY) VALUES ("
             + id + ", '2030', " + std::to_string(sale.Type) + ", " + id + ", 1, 4, " + sale.Total
             + ", " + sale.Paid + ", '', 'F-" + id + "', '2030-06-15')");
        Exec("INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, BASE_HI, "
             "TAX_LO, TAX_HI) VALUES ("
             + id + ", 9.5, 22, " + sale.BaseNone + ", " + sale.BaseLo + ", " + sale.BaseHi + ", "
             + sale.TaxLo + ", " + sale.TaxHi + ")");
    }

    /// A payment of `value` in `mode` (1 cash, 2 and 5 cards, 3 bank) at `when`.
    void AddPayment(int uniq, int link, const std::string& value, int mode, const std::string& when,
                    const std::string& owner = "blagajna", bool outgoing = false) {
        Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, "
             "DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_MODE, LINK) VALUES ("
             + std::to_string(uniq) + ", " + std::to_string(uniq) + ", 2030, '"
             + (outgoing ? "1" : "0") + "', 4, '" + owner + "', '" + when + "', '" + when + "', "
             + value + ", " + std::to_string(mode) + ", " + std::to_string(link) + ")");
    }

    static Money M(const std::string& text) { return ParseMoneyText(text).value_or(Money::Max()); }
    static Money MoneyOfText(const std::string& text) { return M(text); }

    JournalClock clock_;
    RecordingPosEvents events_;

private:
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TJournalTill> till_;
};

} // namespace vesk::test
