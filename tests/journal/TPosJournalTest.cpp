#include "JournalFixtures.h"
#include "journal/TCounterRules.h"
#include "journal/TPosAmountText.h"

#include <thread>

namespace vesk::test {
namespace {

class TPosJournalTest : public JournalTest {
protected:
    /// A stored movement of `cashOut` (decimal text) at the station.
    TPosLog SavedMovement(int station, const std::string& cashOut, const std::string& user = {}) {
        TPosLog row = Pos().NewPosLog();
        row.WorkStationId = station;
        row.TotalCashOut = M(cashOut);
        row.UserName = user;
        EXPECT_GT(Pos().Save(row), 0) << row.FinishError;
        return row;
    }
};

// Cash taken out is booked "BI", cash put in (or nothing) "BP", each numbered on its own per
// station; ids run across all rows.
TEST_F(TPosJournalTest, BookTypeAndNumberPerStation) {
    struct Case {
        int Station;
        const char* CashOut;
        const char* BookType;
        int BookId;
    };
    const Case cases[] = {
        {1, "20.00", "BI", 1}, {1, "5.00", "BI", 2},  {2, "20.00", "BI", 1}, {1, "-10.00", "BP", 1},
        {1, "0", "BP", 2},     {2, "-0.01", "BP", 1}, {0, "1.00", "BI", 1},  {1, "0.0001", "BI", 3},
    };
    int lastId = 0;
    for (const auto& c : cases) {
        const TPosLog row = SavedMovement(c.Station, c.CashOut);
        EXPECT_EQ(row.BookType, c.BookType) << c.Station << " " << c.CashOut;
        EXPECT_EQ(row.BookId, c.BookId) << c.Station << " " << c.CashOut;
        EXPECT_EQ(row.Id, lastId + 1);
        lastId = row.Id;
        const TPosLog stored = Pos().Load(row.Id);
        EXPECT_EQ(stored.BookType, c.BookType);
        EXPECT_EQ(stored.TotalCashOut, M(c.CashOut));
    }
    // A missing row loads blank, never as another row.
    EXPECT_EQ(Pos().Load(999).Id, 0);
}

// Several tills booking at once never share an id or a book number.
TEST_F(TPosJournalTest, TillsBookingAtOnceGetTheirOwnNumbers) {
    constexpr int kTills = 3;
    constexpr int kRows = 15;
    std::vector<std::thread> tills;
    std::atomic<int> failures{0};
    for (int t = 0; t < kTills; ++t) {
        tills.emplace_back([&] {
            TJournalTill till(Database().Params(), clock_, nullptr);
            for (int n = 0; n < kRows; ++n) {
                TPosLog row = till.Pos->NewPosLog();
                row.WorkStationId = 7;
                row.TotalCashOut = Money(1);
                if (till.Pos->Save(row) == 0)
                    ++failures;
            }
        });
    }
    for (auto& till : tills)
        till.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Value("SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT BOOK_ID), '/', MAX(BOOK_ID)) "
                    "FROM pos_log WHERE WORKSTATION_ID = 7 AND BOOK_TYPE = 'BI'"),
              std::to_string(kTills * kRows) + "/" + std::to_string(kTills * kRows) + "/"
                  + std::to_string(kTills * kRows));
}

// The first close reaches 14 days back; later ones start at the last close of the user
// (of every user with DAILY_CLOSE_FOR_ALL) at the station or at station 0.
TEST_F(TPosJournalTest, LastClosingDate) {
    EXPECT_EQ(DateTimeText(Pos().GetLastClosingDate("blagajna", 1)), "01.06.2030 20:00:00");
    Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, WORKSTATION_ID, DATE_ENTRY, `USER`, "
         "VALUE_TOTAL, VALUE_CASH_OUT) VALUES "
         "(1, 'BP', 1, 1, '2030-06-10 21:00:00', 'blagajna', 50, 0), "
         "(2, 'BP', 2, 1, '2030-06-12 21:00:00', 'natakar', 40, 0), "
         "(3, 'BP', 1, 0, '2030-06-11 21:00:00', 'blagajna', 30, 0), "
         "(4, 'BI', 1, 1, '2030-06-14 10:00:00', 'blagajna', 0, 20), "
         "(5, 'BP', 1, 2, '2030-06-13 21:00:00', 'blagajna', 10, 0)");
    struct Case {
        const char* ForAll;
        const char* User;
        int Station;
        TDateTime Expected;
    };
    const Case cases[] = {
        {"0", "blagajna", 1, TDateTime::FromDate(2030, 6, 11, 21)}, // station 0 counts too
        {"0", "blagajna", 0, TDateTime::FromDate(2030, 6, 13, 21)}, // any station
        {"0", "natakar", 2, TDateTime::FromDate(2030, 6, 1, 20)},   // none of hers there
        {"0", "", 1, TDateTime::FromDate(2030, 6, 12, 21)},         // no user given
        {"1", "blagajna", 1, TDateTime::FromDate(2030, 6, 12, 21)}, // every user's close
    };
    for (const auto& c : cases) {
        Exec(std::string("UPDATE vars SET `VALUE` = '") + c.ForAll
             + "' WHERE `VAR` = 'DAILY_CLOSE_FOR_ALL'");
        EXPECT_EQ(DateTimeText(Pos().GetLastClosingDate(c.User, c.Station)),
                  DateTimeText(c.Expected))
            << c.ForAll << " " << c.User << " " << c.Station;
    }
}

// The till status: cash less cash out (or the whole total once POS_DAILYCLOSE holds text),
// narrowed by user, date and station.
TEST_F(TPosJournalTest, TillStatus) {
    Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, WORKSTATION_ID, DATE_ENTRY, `USER`, "
         "VALUE_TOTAL, VALUE_CASH, VALUE_CARDS, VALUE_CASH_OUT) VALUES "
         "(1, 'BP', 1, 1, '2030-06-10 21:00:00', 'blagajna', 50, 30, 20, 0), "
         "(2, 'BI', 1, 1, '2030-06-11 08:00:00', 'blagajna', 0, 0, 0, 12.5), "
         "(3, 'BP', 1, 2, '2030-06-12 21:00:00', 'natakar', 7, 7, 0, -3)");
    struct Case {
        const char* DailyClose;
        const char* User;
        int Station;
        std::optional<TDateTime> Before;
        const char* Expected;
    };
    const Case cases[] = {
        {"", "", 0, std::nullopt, "27.5"},
        {"1", "", 0, std::nullopt, "47.5"},
        {"", "blagajna", 0, std::nullopt, "17.5"},
        {"", "", 2, std::nullopt, "10"},
        {"", "", 0, TDateTime::FromDate(2030, 6, 11), "30"},
    };
    for (const auto& c : cases) {
        Exec(std::string("UPDATE vars SET `VALUE` = '") + c.DailyClose
             + "' WHERE `VAR` = 'POS_DAILYCLOSE'");
        EXPECT_EQ(GeneralText(Pos().GetPosStatus(c.User, c.Station, c.Before)), c.Expected)
            << c.DailyClose << " " << c.User << " " << c.Station;
    }
}

// After a close the till is brought down to its maximum: what lies above goes out (whole
// units when asked); a till at its maximum books nothing.
TEST_F(TPosJournalTest, AutomaticCashOut) {
    Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, WORKSTATION_ID, DATE_ENTRY, VALUE_CASH) "
         "VALUES (1, 'BP', 1, 1, '2030-06-10 21:00:00', 223.45)");
    auto whole = Pos().AutoCashOut(M("100"), true);
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(whole->Id, 0);
    EXPECT_EQ(whole->TotalCashOut, M("123"));
    EXPECT_EQ(whole->BookType, "BI");
    EXPECT_EQ(whole->Notes, "Nast. blag. na 100");
    auto exact = Pos().AutoCashOut(M("99.5"), false);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->TotalCashOut, M("0.95"));
    EXPECT_FALSE(Pos().AutoCashOut(M("99.5"), false).has_value());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 3);
    EXPECT_EQ(TPosManager::ManualCashOut(M("20"), false), M("20"));
    EXPECT_EQ(TPosManager::ManualCashOut(M("20"), true), M("-20"));
}

// Two tills close at the same moment: with each operator closing their own payments each
// row holds exactly that operator's money; with one close for all, the money is booked
// once, whichever till wins. No payment is counted twice either way.
TEST_F(TPosJournalTest, TwoTillsClosingAtOnce) {
    for (const char* forAll : {"0", "1"}) {
        SetUp();
        Exec(std::string("UPDATE vars SET `VALUE` = '") + forAll
             + "' WHERE `VAR` = 'DAILY_CLOSE_FOR_ALL'");
        for (int n = 0; n < 20; ++n) {
            const int id = 1300 + n;
            AddSale({.Id = id,
                     .Total = "10.00",
                     .Paid = "10.00",
                     .BaseHi = "8.1967",
                     .TaxHi = "1.8033"});
            AddPayment(id, id, "10.00", n % 2 == 0 ? 1 : 2,
                       "2030-06-15 1" + std::to_string(n % 10) + ":00:00",
                       n < 12 ? "blagajna" : "natakar");
        }
        const bool all = std::string(forAll) == "1";
        std::vector<std::unique_ptr<TPosLog>> results(2);
        std::vector<std::thread> tills;
        const std::string logins[] = {"blagajna", "natakar"};
        for (int t = 0; t < 2; ++t) {
            tills.emplace_back([&, t] {
                TJournalTill till(Database().Params(), clock_, nullptr);
                results[t] =
                    till.Pos->PerformFinish({logins[t], logins[t]}, {t + 1, 0}, Money(), Money(),
                                            all ? std::string() : logins[t], false);
            });
        }
        for (auto& till : tills)
            till.join();
        ASSERT_TRUE(results[0]->FinishError.empty()) << results[0]->FinishError;
        ASSERT_TRUE(results[1]->FinishError.empty()) << results[1]->FinishError;
        if (!all) {
            EXPECT_EQ(results[0]->Total, M("120.00")) << "blagajna's twelve sales";
            EXPECT_EQ(results[1]->Total, M("80.00")) << "natakar's eight sales";
            EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 2);
        } else {
            EXPECT_EQ(results[0]->Total + results[1]->Total, M("200.00")) << forAll;
            EXPECT_TRUE(results[0]->Total.IsZero() || results[1]->Total.IsZero());
            EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 1);
        }
        EXPECT_EQ(M(Value("SELECT SUM(VALUE_TOTAL) FROM pos_log")), M("200.00"));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 1300 AND STATUS <> 5"), 0);
    }
}

// Order sources: new ids, saving leaves the counter alone, the list joins each source's
// open order, searches are plain text, and counter readings are kept with their history.
TEST_F(TPosJournalTest, OrderSources) {
    TPosSource source = TPosManager::NewSource();
    EXPECT_EQ(source.X, 50);
    EXPECT_EQ(source.Y, 50);
    source.Description = "Miza 100%";
    source.Params = "FREE";
    const int id = Pos().SaveSource(source);
    ASSERT_EQ(id, 12) << "the demo plan has 11 sources";
    ASSERT_TRUE(Pos().UpdateCounter(id, 1234, "blagajna"));
    source.Description = "Miza 100% (vrt)";
    ASSERT_EQ(Pos().SaveSource(source), id);
    EXPECT_EQ(Value("SELECT CONCAT(DESCRIPTION, '|', COUNTER) FROM pos_sources WHERE ID = 12"),
              "Miza 100% (vrt)|1234");
    EXPECT_EQ(Value("SELECT CONCAT(SOURCE_ID, '|', COUNTER, '|', `USER`, '|', ENTRY_DATE) FROM "
                    "pos_sources_log"),
              "12|1234|blagajna|2030-06-15 20:00:00");

    Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, STATUS, SUM_RETAILTAX, "
         "LINK_TO_DOC, USER_ENTRY) VALUES (1400, '2030', 3, 1400, 1, 18.5, 'SOURCE:2', 'natakar')");
    auto all = Pos().ViewSourcesAndDocs({});
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->RowCount(), 12u) << "one row per source, with an order or without";
    ASSERT_TRUE(all->Locate("ID", TFieldValue(std::int64_t{2})));
    EXPECT_EQ(all->AsText("DOC_UNIQ"), "2030-03-01400");
    EXPECT_EQ(all->AsText("USER_ENTRY"), "natakar");
    ASSERT_TRUE(all->Locate("ID", TFieldValue(std::int64_t{3})));
    EXPECT_TRUE(all->IsNull("DOC_UNIQ"));

    struct Search {
        const char* Text;
        std::size_t Rows;
    };
    for (const auto& search :
         {Search{"%", 1u}, Search{"_", 0u}, Search{"Miza", 7u}, Search{"' OR '1'='1", 0u}}) {
        auto found = Pos().ViewSourcesAndDocs(search.Text);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->RowCount(), search.Rows) << search.Text;
    }
    auto byParams = Pos().ViewSources("FREE");
    ASSERT_NE(byParams, nullptr);
    EXPECT_EQ(byParams->RowCount(), 2u) << "'Za s sabo' and the new table";

    ASSERT_TRUE(Pos().DeleteSource(id));
    EXPECT_FALSE(Pos().LoadSource(id).has_value());
    ASSERT_TRUE(Pos().LoadSource(7).has_value());
    EXPECT_EQ(Pos().LoadSource(7)->Color, "$0000A5FF");
}

// Counter readings at log-off: lower readings only for sources marked "FREE"; "CLEAR"
// sources start from 0.
TEST(TCounterRulesTest, Readings) {
    struct Case {
        int Stored;
        int Typed;
        const char* Params;
        bool Accepted;
        int Start;
    };
    const Case cases[] = {
        {100, 100, "", true, 100},    {100, 150, "", true, 100},   {100, 99, "", false, 100},
        {100, 0, "FREE", true, 100},  {100, 0, "CLEAR", false, 0}, {100, 0, "CLEAR,FREE", true, 0},
        {100, 120, "CLEAR", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TCounterRules::IsAccepted(c.Stored, c.Typed, c.Params), c.Accepted)
            << c.Stored << " " << c.Typed << " " << c.Params;
        EXPECT_EQ(TCounterRules::StartReading(c.Stored, c.Params), c.Start) << c.Params;
    }
    EXPECT_EQ(TCounterRules::RefusalText("Šank"), "Števec Šank ni pravilen!");
}

// A document's part of the close: exact products, ties to even at the fourth place.
TEST(TPosAmountTextTest, ShareRoundsTiesToEven) {
    struct Case {
        const char* Value;
        const char* Paid;
        const char* Total;
        const char* Expected;
    };
    const Case cases[] = {
        {"0.0005", "1.50", "3.00", "0.0002"}, // 0.00025 → even
        {"0.0007", "1.50", "3.00", "0.0004"}, // 0.00035 → even
        {"-0.0005", "1.50", "3.00", "-0.0002"}, {"10.00", "1.00", "3.00", "3.3333"},
        {"20.00", "2.00", "3.00", "13.3333"},   {"5.00", "7.00", "0", "5"}, // total 0: in full
        {"9.3443", "10.00", "20.00", "4.6722"},
    };
    for (const auto& c : cases) {
        const auto value = *ParseMoneyText(c.Value);
        const auto paid = *ParseMoneyText(c.Paid);
        const auto total = *ParseMoneyText(c.Total);
        EXPECT_EQ(GeneralText(ScaleBy(value, paid, total)), c.Expected)
            << c.Value << " × " << c.Paid << " / " << c.Total;
    }
    EXPECT_EQ(AmountText(*ParseMoneyText("-0.125"), 2), "-0.12");
    EXPECT_EQ(AmountText(*ParseMoneyText("1234.5"), 2), "1234.50");
    EXPECT_EQ(DateTimeText(TDateTime::FromDate(2030, 6, 1, 20, 5, 9)), "01.06.2030 20:05:09");
}

} // namespace
} // namespace vesk::test
