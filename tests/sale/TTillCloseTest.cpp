// The till-closing screens' rules on the real journal: the close as the screen runs it,
// cash movements, the till target and the counter entry.

#include "sale/TTillClose.h"

#include "journal/JournalFixtures.h"
#include "sale/ITillClosePrompts.h"
#include "sale/TTillCloseServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

/// The operator's answers; what the close asked and showed is kept.
class TScriptedClosePrompts final : public ITillClosePrompts {
public:
    std::optional<std::pair<Money, Money>> AskCounted() override {
        Asked.push_back("counted");
        return Counted;
    }
    bool ShowTrial(const TPosLog& trial, Money testStatus) override {
        Asked.push_back("trial");
        TrialTotal = trial.Total;
        TrialStatus = testStatus;
        return CloseAfterTrial;
    }
    bool Confirm(const std::string& question) override {
        Asked.push_back(question);
        if (BeforeConfirm)
            BeforeConfirm();
        return true;
    }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    void OpenTillTarget(Money status) override { TargetStatus = status; }

    std::optional<std::pair<Money, Money>> Counted;
    bool CloseAfterTrial = true;
    std::function<void()> BeforeConfirm;
    std::vector<std::string> Asked;
    std::vector<std::string> Errors;
    Money TrialTotal;
    Money TrialStatus;
    std::optional<Money> TargetStatus;
};

class TTillCloseTest : public test::JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        till_ = std::make_unique<test::TJournalTill>(Database().Params(), clock_, &events_);
        ASSERT_TRUE(till_->Ok);
        settings_.Login = "blagajna";
        settings_.FullName = "Blagajna Prva";
        settings_.WorkstationId = 3;
    }

    /// The services as the screen gets them (no printer: the rows are what counts here).
    TTillCloseServices& Services() {
        // One for the whole test: screens and rules keep a reference to it. It reads only
        // the operator of the settings, which the tests do not change.
        if (!services_)
            services_ = std::make_unique<TTillCloseServices>(*till_->Pos, *till_->Tables, nullptr,
                                                             settings_);
        return *services_;
    }

    /// A cash sale of 12.20 and a card sale of 6.10, both of 15 June 2030.
    void AddDay() {
        AddSale({.Id = 1001, .Total = "12.20", .Paid = "12.20", .BaseHi = "10", .TaxHi = "2.20"});
        AddPayment(1001, 1001, "12.20", 1, "2030-06-15 10:00:00");
        AddSale({.Id = 1002,
                 .Type = 2,
                 .Total = "6.10",
                 .Paid = "6.10",
                 .BaseHi = "5",
                 .TaxHi = "1.10"});
        AddPayment(1002, 1002, "6.10", 2, "2030-06-15 11:00:00");
    }

    std::string Row(int id) {
        return Value("SELECT CONCAT_WS('|', BOOK_TYPE, BOOK_ID, WORKSTATION_ID, `USER`, "
                     "VALUE_CASH_OUT, NOTES) FROM pos_log WHERE ID = "
                     + std::to_string(id));
    }

    TTillCloseSettings settings_;
    std::unique_ptr<test::TJournalTill> till_;
    std::unique_ptr<TTillCloseServices> services_;
};

// With the status hidden the counted amounts are asked first and stored with the close;
// the trial shows the till as it would be after the close; the close is booked for the
// station, the tills are told (by the close and once more after it) and the workstation
// logs off when it should.
TEST_F(TTillCloseTest, CloseAsTheScreenRunsIt) {
    AddDay();
    Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, DATE_ENTRY, `USER`, VALUE_CASH_OUT, "
         "NOTES) VALUES (1, 'BP', 1, '2030-06-01 08:00:00', 'blagajna', -50, 'polog')");
    settings_.HidePosStatus = true;
    settings_.FinishLogOff = true;
    TScriptedClosePrompts prompts;
    prompts.Counted = std::pair(M("12.00"), M("6.10"));
    TTillClose close(Services(), settings_);

    const auto outcome = close.CloseDay(prompts);

    ASSERT_GT(outcome.Id, 0) << (prompts.Errors.empty() ? "" : prompts.Errors.front());
    EXPECT_EQ(prompts.Asked,
              (std::vector<std::string>{"counted", "trial", "Želiš zaključiti blagajno?"}));
    EXPECT_EQ(prompts.TrialTotal, M("18.30"));
    EXPECT_EQ(prompts.TrialStatus, M("62.20")) << "50 put in + 12.20 cash of the close";
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', WORKSTATION_ID, VALUE_TOTAL, INPUT_CASH, INPUT_CARDS) "
                    "FROM pos_log WHERE ID = "
                    + std::to_string(outcome.Id)),
              "3|18.3000|12.0000|6.1000");
    EXPECT_EQ(events_.Sent(), (std::vector<std::string>{"Blagajna Prva", "Blagajna Prva"}));
    EXPECT_TRUE(outcome.LogOff);
    EXPECT_FALSE(prompts.TargetStatus) << "no till target without AutoMaximum";
}

// The trial and the close take the same document-type filter: a close for type 2 books
// what its trial showed, the card sale only, and leaves the cash sale for a later close.
TEST_F(TTillCloseTest, TrialAndCloseCoverTheSameDocuments) {
    AddDay();
    settings_.FinishDocTypeId = 2;
    TScriptedClosePrompts prompts;
    TTillClose close(Services(), settings_);

    const auto outcome = close.CloseDay(prompts);

    ASSERT_GT(outcome.Id, 0);
    EXPECT_EQ(prompts.TrialTotal, M("6.10"));
    EXPECT_EQ(Value("SELECT VALUE_TOTAL FROM pos_log WHERE ID = " + std::to_string(outcome.Id)),
              "6.1000");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', LOCKED) ORDER BY ID) FROM doc_headers "
                    "WHERE ID >= 1000"),
              "1001:0,1002:1");
}

// A trial the operator leaves, or one with nothing to close, books nothing and asks no
// more; an automatic maximum after a close takes out what lies above it.
TEST_F(TTillCloseTest, NothingIsBookedWithoutConsentOrTakings) {
    struct TCase {
        const char* Name;
        bool WithSales;
        bool CloseAfterTrial;
        std::size_t Questions;
    };
    for (const TCase& c : {TCase{"declined", true, false, 1}, TCase{"empty day", false, true, 1}}) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE FROM pos_log; DELETE FROM payments WHERE UNIQ >= 1000; "
             "DELETE FROM doc_headers WHERE ID >= 1000; DELETE FROM doc_tax WHERE HEADER_ID >= "
             "1000");
        if (c.WithSales)
            AddDay();
        TScriptedClosePrompts prompts;
        prompts.CloseAfterTrial = c.CloseAfterTrial;
        TTillClose close(Services(), settings_);
        EXPECT_EQ(close.CloseDay(prompts).Id, 0);
        EXPECT_EQ(prompts.Asked.size(), c.Questions);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);
        EXPECT_TRUE(events_.Sent().empty());
    }

    AddDay();
    settings_.AutoMaximumValue = M("10.00");
    settings_.FinishAddCents = true;
    TScriptedClosePrompts prompts;
    TTillClose close(Services(), settings_);
    ASSERT_GT(close.CloseDay(prompts).Id, 0);
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', VALUE_CASH_OUT, NOTES) FROM pos_log WHERE ID = (SELECT "
                    "MAX(ID) FROM pos_log)"),
              "2.0000|Nast. blag. na 10")
        << "12.20 in the till, whole euros above 10";
}

// A close whose row cannot be stored locks nothing, tells the operator and prints
// nothing; the other tills hear nothing.
TEST_F(TTillCloseTest, FailedCloseLocksNothingAndTellsTheOperator) {
    AddDay();
    TScriptedClosePrompts prompts;
    // The journal goes away between the trial and the close.
    prompts.BeforeConfirm = [this] { Exec("RENAME TABLE pos_log TO pos_log_away"); };
    TTillClose close(Services(), settings_);

    const auto outcome = close.CloseDay(prompts);
    Exec("RENAME TABLE pos_log_away TO pos_log");

    EXPECT_EQ(outcome.Id, 0);
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_EQ(prompts.Errors[0].rfind("Zaključek blagajne ni uspel: ", 0), 0u) << prompts.Errors[0];
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE ID >= 1000 AND LOCKED = 1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 1000 AND STATUS = 5"), 0);
    EXPECT_TRUE(events_.Sent().empty());
    EXPECT_FALSE(outcome.LogOff);
}

// The till target books the difference (out when the till holds more, in when less) and
// nothing when the till is already there; with the cents carried over the target starts
// from whole euros. Manual movements follow the "invert" setting.
TEST_F(TTillCloseTest, TargetAndMovementsBookTheRightDirection) {
    settings_.FinishAddCents = true;
    TTillClose close(Services(), settings_);
    EXPECT_EQ(close.TargetStart(M("123.45")), M("123"));
    EXPECT_EQ(close.TargetStart(M("-7.99")), M("-7")) << "toward zero";
    EXPECT_FALSE(close.SetTarget(M("123.45"), M("123.45"))) << "equal: nothing booked";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);

    struct TCase {
        const char* Name;
        std::function<TPosLog()> Book;
        std::string Stored;
    };
    const std::vector<TCase> cases = {
        {"above target", [&] { return *close.SetTarget(M("123.45"), M("100")); },
         "BI|1|3|blagajna|23.4500|Nast. blag. maksimuma na 100 EUR"},
        {"below target", [&] { return *close.SetTarget(M("23.45"), M("200.5")); },
         "BP|1|3|blagajna|-177.0500|Nast. blag. maksimuma na 200.5 EUR"},
        {"cash out", [&] { return close.Movement(M("20"), "Banka"); },
         "BI|2|3|blagajna|20.0000|Banka"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPosLog row = c.Book();
        ASSERT_GT(row.Id, 0) << row.FinishError;
        EXPECT_EQ(Row(row.Id), c.Stored);
    }
    settings_.InvertTransaction = true;
    const TPosLog inverted = close.Movement(M("20"), "Drobiž");
    EXPECT_EQ(Row(inverted.Id), "BP|2|3|blagajna|-20.0000|Drobiž")
        << "inverted: typed positive is money put in";
    EXPECT_EQ(events_.Sent().size(), 4u) << "every movement tells the other tills";
}

// A movement that cannot be stored comes back without an id and with the reason, and
// nobody is told.
TEST_F(TTillCloseTest, FailedMovementIsNotStoredNorAnnounced) {
    Exec("RENAME TABLE pos_log TO pos_log_away");
    TTillClose close(Services(), settings_);
    const TPosLog row = close.Movement(M("5"), "Menjava");
    Exec("RENAME TABLE pos_log_away TO pos_log");
    EXPECT_EQ(row.Id, 0);
    EXPECT_NE(row.FinishError.find("(SaveToPosLog) Error: "), std::string::npos);
    EXPECT_TRUE(events_.Sent().empty());
}

// The counter entry: "CLEAR" sources start from 0, a lower reading passes only for "FREE"
// sources, one wrong reading stores nothing, and only changed readings are stored.
TEST_F(TTillCloseTest, CounterRulesOnTheStoredSources) {
    Exec("DELETE FROM pos_sources; INSERT INTO pos_sources (ID, DESCRIPTION, PARAMS, COUNTER) "
         "VALUES (1, 'Točilna', '', 100), (2, 'Biljard', 'FREE', 50), (3, 'Pikado', 'CLEAR', "
         "30), (4, 'Igralni', 'CLEAR FREE', 8)");
    TTillClose close(Services(), settings_);
    const auto sources = Services().CounterSources();
    ASSERT_TRUE(sources);
    auto entries = TTillClose::StartCounters(*sources);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Typed, 100);
    EXPECT_EQ(entries[2].Typed, 0) << "CLEAR starts from 0";
    EXPECT_EQ(entries[3].Typed, 0);

    struct TCase {
        const char* Name;
        std::vector<int> Typed;
        std::optional<std::string> Refusal;
    };
    const std::vector<TCase> cases = {
        {"cleared and not read again", {100, 50, 0, 0}, "Števec Pikado ni pravilen!"},
        {"lower reading", {99, 50, 31, 0}, "Števec Točilna ni pravilen!"},
        {"lower on FREE sources", {100, 10, 30, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].Typed = c.Typed[i];
        EXPECT_EQ(TTillClose::RefusedCounter(entries), c.Refusal);
        if (c.Refusal) {
            EXPECT_FALSE(close.StoreCounters(entries));
            EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_sources_log"), 0);
        }
    }
    ASSERT_TRUE(close.StoreCounters(entries));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', COUNTER) ORDER BY ID) FROM pos_sources"),
              "1:100,2:10,3:30,4:2");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(SOURCE_ID, ':', COUNTER, ':', `USER`) ORDER BY "
                    "SOURCE_ID) FROM pos_sources_log"),
              "2:10:blagajna,4:2:blagajna")
        << "only the readings that changed";
}

} // namespace
} // namespace vesk
