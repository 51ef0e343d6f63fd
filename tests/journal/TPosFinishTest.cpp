#include "JournalFixtures.h"
#include "journal/TPosAmountText.h"

namespace vesk::test {
namespace {

const TPosUser kUser{"blagajna", "Blaž Blagajnik"};

class TPosFinishTest : public JournalTest {
protected:
    /// Three sales of the day: half of a mixed-rate sale paid in cash, a sale of total 0
    /// (a return set against a sale) and a card sale paid in full.
    void AddMixedDay() {
        AddSale({.Id = 1000,
                 .Total = "20.00",
                 .Paid = "10.00",
                 .BaseNone = "2.00",
                 .BaseLo = "6.00",
                 .TaxLo = "0.57",
                 .BaseHi = "9.3443",
                 .TaxHi = "2.0557"});
        AddPayment(1000, 1000, "10.00", 1, "2030-06-15 09:10:00");
        AddSale({.Id = 1001,
                 .Total = "0",
                 .Paid = "0",
                 .BaseNone = "1.00",
                 .BaseLo = "5.00",
                 .TaxLo = "0.475",
                 .BaseHi = "-5.00",
                 .TaxHi = "-1.10"});
        AddPayment(1001, 1001, "0", 1, "2030-06-15 10:00:00");
        AddSale(
            {.Id = 1002, .Total = "12.20", .Paid = "12.20", .BaseHi = "10.00", .TaxHi = "2.20"});
        AddPayment(1002, 1002, "12.20", 2, "2030-06-15 11:30:00");
    }
};

// The half-paid sale enters with half of its bases and VAT at the two rates and its whole
// 0 % base; the sale of total 0 enters in full; the figures are stored, the fully paid
// sales and every payment locked, and the other tills told once.
TEST_F(TPosFinishTest, CloseCountsPaidSharesAndLocksWhatItCovered) {
    AddMixedDay();
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    ASSERT_TRUE(log->FinishError.empty()) << log->FinishError;

    EXPECT_EQ(log->TotalCash, M("10.00"));
    EXPECT_EQ(log->TotalCards, M("12.20"));
    EXPECT_EQ(log->Total, M("22.20"));
    EXPECT_EQ(log->BaseNone, M("3.00")) << "0 % bases count in full";
    EXPECT_EQ(log->BaseLo, M("8.00")) << "6.00 at half + 5.00 of the total-0 sale";
    EXPECT_EQ(log->TaxLo, M("0.76")) << "0.57 at half + 0.475";
    EXPECT_EQ(log->BaseHi, M("9.6722")) << "9.3443 at half (ties to even) - 5.00 + 10.00";
    EXPECT_EQ(log->TaxHi, M("2.1278")) << "2.0557 at half (ties to even) - 1.10 + 2.20";
    EXPECT_EQ(log->DocMinUniq, "2030-01-01000");
    EXPECT_EQ(log->DocMaxUniq, "2030-01-01002");
    EXPECT_EQ(log->DocMinFursUniq, "F-1000");
    EXPECT_EQ(log->DocMaxFursUniq, "F-1002");
    EXPECT_EQ(log->Notes, "Dnevni inkaso");
    ASSERT_EQ(log->Payments.size(), 2u);
    EXPECT_EQ(log->Payments[0].Description, "Gotovina");
    EXPECT_EQ(log->Payments[0].Value, M("10.00"));
    EXPECT_EQ(log->Payments[1].Description, "Plačilne kartice (Plačilna kartica Mastercard)");
    EXPECT_EQ(log->Payments[1].Value, M("12.20"));
    EXPECT_EQ(log->CalcLog.at(0), "2030-01-01000     10.00        CASH");
    EXPECT_EQ(log->CalcLog.at(2), "2030-01-01002     12.20 CREDIT_CARD");

    ASSERT_GT(log->Id, 0);
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', BOOK_TYPE, BOOK_ID, `USER`, VALUE_TOTAL, VALUE_CASH, "
                    "VALUE_CARDS, TOTAL_BASE_NONE, TOTAL_BASE_LO, TOTAL_BASE_HI, TOTAL_TAX_LO, "
                    "TOTAL_TAX_HI, MIN_DOC, MAX_DOC, NOTES) FROM pos_log WHERE ID = "
                    + std::to_string(log->Id)),
              "BP|1|blagajna|22.2000|10.0000|12.2000|3.0000|8.0000|9.6722|0.7600|2.1278|"
              "2030-01-01000|2030-01-01002|Dnevni inkaso");
    // The half-paid sale stays open for the rest of its payment; the others are locked.
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', LOCKED) ORDER BY ID) FROM doc_headers "
                    "WHERE ID >= 1000"),
              "1000:0,1001:1,1002:1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 1000 AND STATUS <> 5"), 0);
    EXPECT_EQ(events_.Sent(), std::vector<std::string>{kUser.FullName});

    // Closing again at once finds nothing: no row, nothing sent.
    auto again = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    EXPECT_TRUE(again->Total.IsZero());
    EXPECT_EQ(again->Id, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 1);
    EXPECT_EQ(events_.Sent().size(), 1u);
}

// The trial shows everything the close will book, and books nothing.
TEST_F(TPosFinishTest, TrialWritesNothingYetMatchesTheClose) {
    AddMixedDay();
    const TFinishFilter filter{3, 1};
    auto trial = Pos().PerformFinish(kUser, filter, M("5"), M("6"), kUser.Login, true);
    ASSERT_TRUE(trial->FinishError.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE ID >= 1000 AND LOCKED = '1'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 1000 AND STATUS = 5"), 0);
    EXPECT_TRUE(events_.Sent().empty());
    EXPECT_EQ(trial->Id, 0);
    EXPECT_EQ(trial->CalcLog.size(), 3u);

    auto close = Pos().PerformFinish(kUser, filter, M("5"), M("6"), kUser.Login, false);
    ASSERT_GT(close->Id, 0);
    EXPECT_EQ(close->CalcLog, trial->CalcLog);
    for (const auto& [name, trialValue, closeValue] :
         std::vector<std::tuple<const char*, Money, Money>>{
             {"Total", trial->Total, close->Total},
             {"TotalCash", trial->TotalCash, close->TotalCash},
             {"TotalCards", trial->TotalCards, close->TotalCards},
             {"BaseNone", trial->BaseNone, close->BaseNone},
             {"BaseLo", trial->BaseLo, close->BaseLo},
             {"BaseHi", trial->BaseHi, close->BaseHi},
             {"TaxLo", trial->TaxLo, close->TaxLo},
             {"TaxHi", trial->TaxHi, close->TaxHi}})
        EXPECT_EQ(trialValue, closeValue) << name;
    ASSERT_EQ(close->Payments.size(), trial->Payments.size());
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', WORKSTATION_ID, INPUT_CASH, INPUT_CARDS) FROM "
                    "pos_log"),
              "3|5.0000|6.0000");
}

// The station's document type narrows trial and close alike; other payment modes, other
// users' payments, closed sales and payments outside the period stay out.
TEST_F(TPosFinishTest, CloseTakesOnlyWhatItsFilterCovers) {
    AddSale({.Id = 1010, .Total = "10.00", .Paid = "10.00", .BaseHi = "8.1967", .TaxHi = "1.8033"});
    AddPayment(1010, 1010, "10.00", 1, "2030-06-15 08:00:00");
    AddSale({.Id = 1011,
             .Type = 3,
             .Total = "7.00",
             .Paid = "7.00",
             .BaseHi = "5.7377",
             .TaxHi = "1.2623"});
    AddPayment(1011, 1011, "7.00", 1, "2030-06-15 08:05:00");
    AddSale({.Id = 1012, .Total = "4.00", .Paid = "4.00", .BaseHi = "3.2787", .TaxHi = "0.7213"});
    AddPayment(1012, 1012, "4.00", 3, "2030-06-15 08:10:00");            // bank transfer
    AddPayment(1013, 1012, "1.00", 1, "2030-06-15 08:11:00", "natakar"); // another user
    AddPayment(1014, 1012, "2.00", 1, "2030-05-01 08:00:00");            // before the period
    AddSale({.Id = 1015, .Total = "3.00", .Paid = "3.00"});
    Exec("UPDATE doc_headers SET STATUS = 5, LOCKED = '1' WHERE ID = 1015");
    AddPayment(1015, 1015, "3.00", 1, "2030-06-15 08:20:00"); // closed sale

    const TFinishFilter byType{1, 1};
    auto trial = Pos().PerformFinish(kUser, byType, M("0"), M("0"), kUser.Login, true);
    EXPECT_EQ(trial->TotalCash, M("10.00"));
    auto close = Pos().PerformFinish(kUser, byType, M("0"), M("0"), kUser.Login, false);
    EXPECT_EQ(close->TotalCash, M("10.00"));
    EXPECT_EQ(close->BaseHi, M("8.1967"));
    // The sale of the other type is still there for its own station.
    auto other = Pos().PerformFinish(kUser, {2, 3}, M("0"), M("0"), kUser.Login, true);
    EXPECT_EQ(other->TotalCash, M("7.00"));
}

// Cash paid back goes out of the till; the cash line shows the cash taken so far.
TEST_F(TPosFinishTest, CashPaidBackCountsAsCashOut) {
    AddSale(
        {.Id = 1020, .Total = "30.00", .Paid = "30.00", .BaseHi = "24.5902", .TaxHi = "5.4098"});
    AddPayment(1020, 1020, "30.00", 1, "2030-06-15 12:00:00");
    AddPayment(1021, 1020, "4.00", 1, "2030-06-15 12:30:00", "blagajna", true);
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), {}, true);
    EXPECT_EQ(log->TotalCash, M("30.00"));
    EXPECT_EQ(log->TotalCashOut, M("4.00"));
    ASSERT_EQ(log->Payments.size(), 2u);
    EXPECT_EQ(log->Payments[1].Description, "Gotovina");
    EXPECT_EQ(log->Payments[1].Value, M("30.00"));
}

// A sale's VAT enters once, by the part of it paid in the period whoever took that part:
// the user's own cash and card payments, another user's and one an earlier close locked all
// count in the share; only the user's open payments are taken and locked.
TEST_F(TPosFinishTest, PaidShareCountsEveryPaymentOfThePeriodOnce) {
    AddSale({.Id = 1300, .Total = "40.00", .Paid = "40.00", .BaseHi = "32.00", .TaxHi = "8.00"});
    AddPayment(1300, 1300, "10.00", 1, "2030-06-15 09:00:00");
    AddPayment(1301, 1300, "10.00", 2, "2030-06-15 09:01:00");
    AddPayment(1302, 1300, "10.00", 1, "2030-06-15 09:02:00", "natakar");
    AddPayment(1303, 1300, "10.00", 1, "2030-05-30 09:00:00"); // before the period
    AddSale({.Id = 1310, .Total = "20.00", .Paid = "20.00", .BaseLo = "18.00", .TaxLo = "2.00"});
    AddPayment(1310, 1310, "12.00", 1, "2030-06-15 10:00:00");
    AddPayment(1311, 1310, "8.00", 5, "2030-06-15 10:05:00");
    Exec("UPDATE payments SET STATUS = 5 WHERE UNIQ = 1311"); // closed at another station

    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    ASSERT_GT(log->Id, 0) << log->FinishError;
    EXPECT_EQ(log->TotalCash, M("22.00"));
    EXPECT_EQ(log->TotalCards, M("10.00"));
    EXPECT_EQ(log->CalcLog.size(), 3u);
    EXPECT_EQ(log->BaseHi, M("24.00")) << "30 of 40 paid in the period, counted once";
    EXPECT_EQ(log->TaxHi, M("6.00"));
    EXPECT_EQ(log->BaseLo, M("18.00")) << "the locked card payment still pays its part";
    EXPECT_EQ(log->TaxLo, M("2.00"));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(UNIQ, ':', STATUS) ORDER BY UNIQ) FROM payments "
                    "WHERE UNIQ >= 1300"),
              "1300:5,1301:5,1302:4,1303:4,1310:5,1311:5");
}

// A day without cash and card payments books, locks and sends nothing.
TEST_F(TPosFinishTest, EmptyDayBooksNothing) {
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    EXPECT_TRUE(log->FinishError.empty());
    EXPECT_TRUE(log->Total.IsZero());
    EXPECT_TRUE(log->CalcLog.empty());
    EXPECT_EQ(log->Notes, "Plačilne kartice");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);
    EXPECT_TRUE(events_.Sent().empty());
}

// A busy day is locked whole: its documents and payments are locked a few hundred per
// statement, and none of the 1 200 is left out or counted twice. The one sale paid only in
// half stays open; its payment is locked.
TEST_F(TPosFinishTest, ABusyDayIsCountedAndLockedWhole) {
    constexpr int kSales = 1200;
    Exec("SET SESSION max_recursive_iterations = 10000");
    const std::string sales = "WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s "
                              "WHERE n < "
                              + std::to_string(kSales - 1) + ") ";
    Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, STATUS, "
         "SUM_RETAILTAX, SUM_PAYED, LINK_TO_DOC, FURS_ID, DATE_ENTRY) "
         + sales
         + "SELECT 2000 + n, '2030', 1, 2000 + n, 1, 4, 1.00, IF(n = 7, 0.50, 1.00), '', "
           "CONCAT('F-', 2000 + n), '2030-06-15' FROM s");
    Exec("INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, BASE_HI, TAX_LO, "
         "TAX_HI) "
         + sales + "SELECT 2000 + n, 9.5, 22, 0, 0, 0.8197, 0, 0.1803 FROM s");
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, "
         "DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_MODE, LINK) "
         + sales
         + "SELECT 3000 + n, 3000 + n, 2030, '0', 4, 'blagajna', '2030-06-15 10:00:00', "
           "'2030-06-15 10:00:00', IF(n = 7, 0.50, 1.00), 1, 2000 + n FROM s");

    auto trial = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, true);
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    ASSERT_TRUE(log->FinishError.empty()) << log->FinishError;
    ASSERT_GT(log->Id, 0);
    EXPECT_EQ(log->CalcLog.size(), static_cast<std::size_t>(kSales));
    EXPECT_EQ(log->TotalCash, M("1199.50"));
    // 1 199 sales in full and one at half (0.40985 and 0.09015 to 0.4098 and 0.0902).
    EXPECT_EQ(log->BaseHi, M("983.2301"));
    EXPECT_EQ(log->TaxHi, M("216.2699"));
    EXPECT_EQ(trial->BaseHi, log->BaseHi);
    EXPECT_EQ(trial->TotalCash, log->TotalCash);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE ID >= 2000 AND LOCKED = '1' AND "
                    "STATUS = 5"),
              kSales - 1);
    EXPECT_EQ(Value("SELECT CONCAT(LOCKED, STATUS) FROM doc_headers WHERE ID = 2007"), "04");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 3000 AND STATUS = 5"), kSales);
    Exec("DELETE FROM payments WHERE UNIQ >= 3000; DELETE FROM doc_tax WHERE HEADER_ID >= 2000; "
         "DELETE FROM doc_headers WHERE ID >= 2000");
}

// When the journal row cannot be written, nothing is locked and nothing is announced, and
// the caller learns why.
TEST_F(TPosFinishTest, FailedJournalSaveLocksAndSendsNothing) {
    AddMixedDay();
    Exec("CREATE TRIGGER refuse_pos_log BEFORE INSERT ON pos_log FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'journal refused'");
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), kUser.Login, false);
    Exec("DROP TRIGGER refuse_pos_log");
    EXPECT_EQ(log->Id, 0);
    EXPECT_NE(log->FinishError.find("(SaveToPosLog) Error: "), std::string::npos)
        << log->FinishError;
    EXPECT_NE(log->FinishError.find("journal refused"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE ID >= 1000 AND LOCKED = '1'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE UNIQ >= 1000 AND STATUS = 5"), 0);
    EXPECT_TRUE(events_.Sent().empty());
}

// The figures of a close equal the sums an independent query takes over the same day's
// payments and the stored breakdowns of the sales they pay (shares whose products are
// exact at four places, so both sides must agree to the last digit).
TEST_F(TPosFinishTest, CloseEqualsIndependentSumsOverTheDay) {
    const char* shares[] = {"1", "0.5", "0.25"};
    for (int n = 0; n < 36; ++n) {
        const int id = 1100 + n;
        const std::string total = std::to_string(8 + n) + ".00";
        AddSale({.Id = id,
                 .Total = total,
                 .Paid = total,
                 .BaseNone = n % 5 == 0 ? "1.00" : "0",
                 .BaseLo = std::to_string(n) + ".40",
                 .TaxLo = "0.36",
                 .BaseHi = std::to_string(2 * n) + ".80",
                 .TaxHi = "1.44"});
        const std::string paid = "ROUND(" + total + " * " + shares[n % 3] + ", 4)";
        const char* when = n % 2 == 0 ? "2030-06-15 07:30:00" : "2030-06-15 19:59:59";
        AddPayment(id, id, paid, n % 4 == 0 ? 5 : 1, when);
    }
    // Money of the day outside the close: bank transfers and an earlier day.
    AddPayment(1200, 1100, "3.00", 3, "2030-06-15 09:00:00");
    AddPayment(1201, 1101, "3.00", 1, "2030-05-30 09:00:00");

    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), {}, false);
    ASSERT_GT(log->Id, 0) << log->FinishError;

    const std::string day = "p.DATE_PAYMENT BETWEEN '2030-06-01 20:00:00' AND "
                            "'2030-06-15 20:00:00' AND p.UNIQ >= 1000";
    const auto sum = [&](const std::string& what, const std::string& modes) {
        return M(Value("SELECT CAST(COALESCE(SUM(" + what
                       + "), 0) AS DECIMAL(18,4)) FROM payments p JOIN doc_headers h ON h.ID = "
                         "p.LINK JOIN doc_tax x ON x.HEADER_ID = h.ID WHERE p.PAYMENT_MODE IN ("
                       + modes + ") AND " + day));
    };
    EXPECT_EQ(log->TotalCash, sum("p.PAYMENT_VALUE", "1"));
    EXPECT_EQ(log->TotalCards, sum("p.PAYMENT_VALUE", "2, 5"));
    EXPECT_EQ(log->BaseLo, sum("x.BASE_LO * p.PAYMENT_VALUE / h.SUM_RETAILTAX", "1, 2, 5"));
    EXPECT_EQ(log->TaxLo, sum("x.TAX_LO * p.PAYMENT_VALUE / h.SUM_RETAILTAX", "1, 2, 5"));
    EXPECT_EQ(log->BaseHi, sum("x.BASE_HI * p.PAYMENT_VALUE / h.SUM_RETAILTAX", "1, 2, 5"));
    EXPECT_EQ(log->TaxHi, sum("x.TAX_HI * p.PAYMENT_VALUE / h.SUM_RETAILTAX", "1, 2, 5"));
    EXPECT_EQ(log->BaseNone, sum("x.BASE_NO", "1, 2, 5"));
    EXPECT_EQ(MoneyOfText(Value("SELECT VALUE_TOTAL FROM pos_log")), log->Total);
}

// The owner's report of a range of days sums the closes booked in it and spreads the cash
// and card takings over the hours of the day by payment mode; bank transfers and money paid
// back stay out.
TEST_F(TPosFinishTest, ReportSumsClosesAndTakingsByHour) {
    AddMixedDay();
    AddPayment(1003, 1000, "5.00", 3, "2030-06-15 09:20:00");
    AddPayment(1004, 1002, "1.00", 1, "2030-06-15 11:40:00", "blagajna", true);
    auto log = Pos().PerformFinish(kUser, {}, M("0"), M("0"), {}, false);
    ASSERT_GT(log->Id, 0) << log->FinishError;
    const auto report =
        Pos().CloseReport(TDateTime::FromDate(2030, 6, 15), TDateTime::FromDate(2030, 6, 15));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Closes, 1);
    EXPECT_EQ(report->Total, log->Total);
    EXPECT_EQ(report->CashOut, M("1.00"));
    EXPECT_EQ(report->BaseHi, log->BaseHi);
    EXPECT_EQ(report->TaxLo, log->TaxLo);
    ASSERT_EQ(report->Modes.size(), 2u);
    EXPECT_EQ(report->Modes[0].Name, "Gotovina");
    EXPECT_EQ(report->Modes[0].Total, M("10.00"));
    EXPECT_EQ(report->Modes[0].ByHour[9], M("10.00"));
    EXPECT_EQ(report->Modes[1].Name, "Plačilna kartica Mastercard");
    EXPECT_EQ(report->Modes[1].ByHour[11], M("12.20"));
    Money hours;
    for (const auto& mode : report->Modes)
        for (const Money value : mode.ByHour)
            hours += value;
    EXPECT_EQ(hours, M("22.20"));
    const auto otherDay =
        Pos().CloseReport(TDateTime::FromDate(2030, 6, 16), TDateTime::FromDate(2030, 6, 20));
    ASSERT_TRUE(otherDay.has_value());
    EXPECT_EQ(otherDay->Closes, 0);
    EXPECT_TRUE(otherDay->Modes.empty());
}

} // namespace
} // namespace vesk::test
