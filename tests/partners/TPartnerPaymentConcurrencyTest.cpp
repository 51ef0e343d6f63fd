// Several tills draw payment ids and numbers as "largest + 1" from the same table: a till
// that loses a value to another draws again, and nobody's payment is overwritten.
#include "partners/PaymentFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {
namespace {

struct ClashCase {
    const char* Name;
    int UniqAhead;             ///< the other till's row id, counted from the largest stored one
    const char* OtherOutgoing; ///< the other till's direction flag
    int OtherId;               ///< the other till's payment number in the same year
    int ExpectedId;
};

class PaymentClashTest : public PaymentTest, public ::testing::WithParamInterface<ClashCase> {};

// The other till has inserted (not yet committed) a row that takes our id or our number; our
// insert waits for it, runs into the duplicate key once it is committed, and draws again.
TEST_P(PaymentClashTest, TakenValueIsDrawnAgain) {
    const auto& row = GetParam();
    const int year = 2060 + row.ExpectedId * 10 + row.UniqAhead;
    const int otherUniq = std::stoi(Value("SELECT MAX(UNIQ) FROM payments")) + row.UniqAhead;
    TestSql other(Database().Params());
    ASSERT_TRUE(other.Exec("START TRANSACTION"));
    ASSERT_TRUE(other.Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, NOTES, "
                           "PAYMENT_VALUE) VALUES ("
                           + std::to_string(otherUniq) + ", " + std::to_string(row.OtherId) + ", "
                           + std::to_string(year) + ", '" + row.OtherOutgoing
                           + "', 'druga blagajna', 9.99)"));

    auto payment = Payments().New(TPaymentType::ptIncoming);
    payment->BusinessYear = year;
    payment->Value = *ParseMoneyText("1.23");
    payment->Notes = "ta blagajna";
    int saved = 0;
    const auto tillConnection = Till().Connection.ConnectionId();
    std::thread till([&] { saved = Payments().Save(*payment); });
    // Commit only once our insert waits on the other row, so the test always shows the clash.
    TestSql watcher(Database().Params());
    bool waiting = false;
    for (int i = 0; i < 500 && !waiting; ++i) {
        waiting = watcher.Value("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = "
                                + std::to_string(tillConnection)
                                + " AND INFO LIKE 'INSERT INTO payments%'")
                  != "0";
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(other.Exec("COMMIT"));
    till.join();
    ASSERT_TRUE(waiting) << "our insert never waited on the other till's row";

    EXPECT_EQ(saved, row.ExpectedId);
    EXPECT_EQ(payment->Id, row.ExpectedId);
    EXPECT_NE(payment->Uniq, otherUniq);
    EXPECT_EQ(Value("SELECT CONCAT(ID, ' ', NOTES, ' ', PAYMENT_VALUE) FROM payments WHERE UNIQ = "
                    + std::to_string(otherUniq)),
              std::to_string(row.OtherId) + " druga blagajna 9.9900")
        << "the other till's payment is untouched";
    EXPECT_EQ(Value("SELECT CONCAT(ID, ' ', NOTES, ' ', PAYMENT_VALUE) FROM payments WHERE UNIQ = "
                    + std::to_string(payment->Uniq)),
              std::to_string(row.ExpectedId) + " ta blagajna 1.2300");
}

INSTANTIATE_TEST_SUITE_P(
    Clashes, PaymentClashTest,
    ::testing::Values(
        // the other row has our next id, but it is an outgoing payment with a number apart
        ClashCase{"SameRowId", 1, "1", 1, 1},
        // the other row has an id we would not draw, but our next number
        ClashCase{"SameNumber", 5, "0", 1, 2}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// Two tills save at the same time: every payment is stored once, as its till saved it, and the
// numbers of the year run without a gap or a double.
TEST_F(PaymentTest, TwoTillsSavingAtOnceOverwriteNothing) {
    constexpr int kPerTill = 40;
    constexpr int kYear = 2070;
    TPaymentTill first(Database().Params(), clock_, "blagajna");
    TPaymentTill second(Database().Params(), clock_, "admin");
    ASSERT_TRUE(first.Ok);
    ASSERT_TRUE(second.Ok);
    std::latch start(2);
    auto run = [&](TPaymentTill& till, const std::string& name, std::vector<int>& uniqs) {
        start.arrive_and_wait();
        for (int i = 0; i < kPerTill; ++i) {
            auto payment = till.Payments->New(TPaymentType::ptIncoming);
            payment->BusinessYear = kYear;
            payment->Notes = name + " " + std::to_string(i);
            payment->Value = Money(i, 1);
            uniqs.push_back(till.Payments->Save(*payment) > 0 ? payment->Uniq : 0);
        }
    };
    std::vector<int> firstUniqs;
    std::vector<int> secondUniqs;
    std::thread one([&] { run(first, "prva", firstUniqs); });
    std::thread two([&] { run(second, "druga", secondUniqs); });
    one.join();
    two.join();

    for (const auto& [name, uniqs] : {std::pair{std::string("prva"), &firstUniqs},
                                      std::pair{std::string("druga"), &secondUniqs}}) {
        ASSERT_EQ(uniqs->size(), static_cast<std::size_t>(kPerTill));
        for (int i = 0; i < kPerTill; ++i) {
            ASSERT_GT((*uniqs)[i], 0) << name << " " << i << " was not saved";
            EXPECT_EQ(Value("SELECT CONCAT(NOTES, ' ', PAYMENT_VALUE) FROM payments WHERE UNIQ = "
                            + std::to_string((*uniqs)[i])),
                      name + " " + std::to_string(i) + " " + std::to_string(i) + ".0001")
                << "the row of " << name << " " << i << " holds another till's payment";
        }
    }
    std::set<int> all(firstUniqs.begin(), firstUniqs.end());
    all.insert(secondUniqs.begin(), secondUniqs.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(2 * kPerTill));
    EXPECT_EQ(Value("SELECT CONCAT(COUNT(*), ' ', COUNT(DISTINCT ID), ' ', MIN(ID), ' ', MAX(ID)) "
                    "FROM payments WHERE BUSINESS_YEAR = "
                    + std::to_string(kYear)),
              "80 80 1 80");
}

} // namespace
} // namespace vesk::test
