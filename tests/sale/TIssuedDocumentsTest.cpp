// The issued documents of the till on the demo database: which receipts are listed, the
// correction of customer and payment mode, and the storno with its log row. The operator's
// answers come from a script; every effect is read back from the database.

#include "sale/TIssuedDocuments.h"

#include "CheckoutPromptsScript.h"
#include "DocListPromptsScript.h"
#include "SaleTill.h"
#include "documents/TDocManager.h"
#include "sale/TReceiptByNumber.h"
#include "sale/TSaleCheckout.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace vesk::test {
namespace {

// Payment mode ids as stored in payments.PAYMENT_MODE; the storno and correction tests compare
// against these numbers.
constexpr int kCash = 1;
constexpr int kMastercard = 2;
constexpr int kVisa = 5;

class TIssuedDocumentsTest : public DemoDatabaseTest {
protected:
    // Checkout defaults for Receipt: document type 1 and cash as the preselected payment.
    void SetUp() override {
        ana_ = std::make_unique<TSaleTill>(Database().Params(), "ana");
        ASSERT_TRUE(ana_->connected);
        sql_ = std::make_unique<TestSql>(Database().Params());
        checkout_.DefaultDocTypeId = 1;
        checkout_.DefaultPaymentType = kCash;
    }

    /// A receipt of product 1 sold by the till, paid with these modes (the last pays the
    /// rest; each before it 0,10 €); none: saved without payments.
    int Receipt(TSaleTill& till, const std::vector<int>& modes, int partnerId = 0) {
        // A partner id of 0 or less takes the documents' default partner.
        auto receipt =
            till.documents->New(1, partnerId > 0 ? partnerId : till.documents->DefaultPartnerId());
        (void)receipt->AddSpecification(std::make_unique<TDocItem>(
            receipt.get(), till.environment->LoadProduct(1), 1.0, 1.0, 0.0));
        receipt->RecalcDocValues();
        // Without modes the receipt is saved directly, so it has no payment rows.
        if (modes.empty())
            return till.documents->Save(receipt.get(), false, false);
        TCheckoutPromptsScript prompts;
        // Every mode but the last is a partial payment of 0,10 €; the last one pays the rest, e.g.
        // {cash, Mastercard, cash} gives 0,10, 0,10 and the remainder.
        for (std::size_t i = 0; i + 1 < modes.size(); ++i) {
            prompts.Picks.push_back({TPaymentAnswer::Partial, modes[i]});
            prompts.Amounts.push_back(Eur("0,10"));
        }
        prompts.Picks.push_back({TPaymentAnswer::Ok, modes.back()});
        TSaleCheckout sale(*till.services, prompts, checkout_);
        const auto result = sale.Finish(*receipt, false);
        EXPECT_TRUE(result.Saved());
        // The saved receipt's id, used to find its row in the lists and in the database.
        return result.Uniq;
    }
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("?"); }
    // True when the list's rows contain a receipt with this id.
    static bool Lists(const TIssuedDocuments& list, int id) {
        return std::ranges::any_of(list.Rows(),
                                   [id](const TIssuedDocRow& row) { return row.Id == id; });
    }

    std::unique_ptr<TSaleTill> ana_;
    std::unique_ptr<TestSql> sql_;
    TCheckoutSettings checkout_;
    TDocListPromptsScript prompts_;
    TPosRights everything_{{true, true}, {}};
};

// With CloseDailyForAll off only ana's receipts are listed; with it on bor's appear too, while
// ana's are listed in both runs.
TEST_F(TIssuedDocumentsTest, ListsTheOperatorsReceiptsOrEverybodysWhenClosingForAll) {
    TSaleTill bor(Database().Params(), "bor");
    ASSERT_TRUE(bor.connected);
    const int anas = Receipt(*ana_, {kCash});
    const int bors = Receipt(bor, {kCash});
    ASSERT_GT(anas, 0);
    ASSERT_GT(bors, 0);
    for (const bool forAll : {false, true}) {
        ana_->settings.Server.CloseDailyForAll = forAll;
        TIssuedDocuments list(*ana_->lists, prompts_, everything_);
        list.Read();
        EXPECT_TRUE(Lists(list, anas)) << forAll;
        EXPECT_EQ(Lists(list, bors), forAll);
        const auto row = std::ranges::find_if(
            list.Rows(), [anas](const TIssuedDocRow& r) { return r.Id == anas; });
        ASSERT_NE(row, list.Rows().end());
        // DocUniq is business year, two-digit type and five-digit number, e.g. year-01-00042 for
        // receipt 42 of type 1.
        EXPECT_EQ(row->DocUniq,
                  Value("SELECT CONCAT(BUSINESS_YEAR, '-', LPAD(DOC_TYPE, 2, '0'), '-', "
                        "LPAD(DOC_ID, 5, '0')) FROM doc_headers WHERE ID = "
                        + std::to_string(anas)));
    }
}

// No payment: nothing is asked. One: straight to the payment dialog, its mode preselected
// and its amount in the remainder line. Several: the operator picks one; cancelling the
// pick or the dialog changes nothing.
TEST_F(TIssuedDocumentsTest, PaymentModeCorrectionFollowsTheNumberOfPayments) {
    // Pick scripts the chooser of payments, Mode scripts the payment dialog, and ChangedRow is the
    // payment expected to become Visa.
    struct TCase {
        const char* Name;
        std::vector<int> Paid;
        std::deque<std::optional<std::size_t>> Pick;
        std::deque<std::optional<int>> Mode;
        bool Changed;
        std::size_t ChangedRow;
    };
    const std::vector<TCase> cases{
        {"no payment", {}, {}, {}, false, 0},
        {"one payment", {kCash}, {}, {kVisa}, true, 0},
        {"one payment, dialog cancelled", {kCash}, {}, {std::nullopt}, false, 0},
        {"three payments, second picked", {kCash, kMastercard, kCash}, {1}, {kVisa}, true, 1},
        {"three payments, pick cancelled",
         {kCash, kMastercard, kCash},
         {std::nullopt},
         {},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case sells a new receipt, so the cases never touch each other's payments.
        const int id = Receipt(*ana_, c.Paid);
        ASSERT_GT(id, 0);
        // The payments before the correction, printed only to explain a failure.
        const std::string before =
            Value("SELECT GROUP_CONCAT(PAYMENT_MODE ORDER BY UNIQ) FROM payments WHERE LINK = "
                  + std::to_string(id));
        TIssuedDocuments list(*ana_->lists, prompts_, everything_);
        list.Read();
        const auto row =
            std::ranges::find_if(list.Rows(), [id](const TIssuedDocRow& r) { return r.Id == id; });
        ASSERT_NE(row, list.Rows().end());
        // Resetting the script clears Asked, Offered and Preselected left from the previous case.
        prompts_ = {};
        prompts_.Payments = c.Pick;
        prompts_.Modes = c.Mode;

        // The row index is the iterator's distance from the start of Rows.
        EXPECT_EQ(list.CorrectPayment(static_cast<std::size_t>(row - list.Rows().begin())),
                  c.Changed);

        // The chooser is offered only when there are at least two payments.
        EXPECT_EQ(prompts_.Offered.empty(), c.Paid.size() < 2) << "the chooser only for many";
        // Both answer queues must be used up, so neither a missing nor an extra question goes
        // unnoticed.
        EXPECT_TRUE(prompts_.Payments.empty() && prompts_.Modes.empty()) << "every answer used";
        // The expected modes in order, e.g. {cash, Mastercard, cash} with the second picked gives
        // "1,5,1"; only payments with a non-zero value are compared.
        std::string expected;
        for (std::size_t i = 0; i < c.Paid.size(); ++i)
            expected +=
                (i ? "," : "") + std::to_string(c.Changed && i == c.ChangedRow ? kVisa : c.Paid[i]);
        EXPECT_EQ(Value("SELECT COALESCE(GROUP_CONCAT(PAYMENT_MODE ORDER BY UNIQ), '') FROM "
                        "payments WHERE LINK = "
                        + std::to_string(id) + " AND PAYMENT_VALUE <> 0"),
                  expected)
            << "before: " << before;
        // With a single payment the preselected mode is that payment's; after a pick it is the
        // picked payment's.
        if (!prompts_.Preselected.empty()) {
            EXPECT_EQ(prompts_.Preselected[0], c.Paid[c.Pick.empty() ? 0 : c.ChangedRow])
                << "the payment's own mode is preselected";
        }
    }
}

// Cancelling the partner entry keeps the customer; confirming without a partner gives the
// default one; a chosen partner is stored.
TEST_F(TIssuedDocumentsTest, CustomerCorrectionStoresOnlyWhatWasConfirmed) {
    struct TCase {
        const char* Name;
        std::optional<int> Answer;
        int Partner;
    };
    // A cancelled entry keeps partner 2, a confirmed entry without a partner gives the default
    // partner 1, and a chosen partner 3 is stored; CorrectCustomer returns true exactly when an
    // answer was given.
    for (const auto& c : {TCase{"cancelled", std::nullopt, 2}, TCase{"without partner", 0, 1},
                          TCase{"chosen", 3, 3}}) {
        SCOPED_TRACE(c.Name);
        const int id = Receipt(*ana_, {kCash}, 2);
        ASSERT_GT(id, 0);
        TIssuedDocuments list(*ana_->lists, prompts_, everything_);
        list.Read();
        const auto row =
            std::ranges::find_if(list.Rows(), [id](const TIssuedDocRow& r) { return r.Id == id; });
        ASSERT_NE(row, list.Rows().end());
        prompts_ = {};
        prompts_.Customers = {c.Answer};

        EXPECT_EQ(list.CorrectCustomer(static_cast<std::size_t>(row - list.Rows().begin())),
                  c.Answer.has_value());
        EXPECT_EQ(Value("SELECT PARTNER_ID FROM doc_headers WHERE ID = " + std::to_string(id)),
                  std::to_string(c.Partner));
    }
}

// The storno is logged only after "Da"; "Ne" leaves no trace. An operator whom the settings
// forbid the storno is not even asked.
TEST_F(TIssuedDocumentsTest, StornoIsLoggedAndDoneOnlyAfterYes) {
    const int id = Receipt(*ana_, {kCash});
    ASSERT_GT(id, 0);
    // Counts the storno log rows with event 10, type 2 and the confirmation note.
    const auto stornoRows = [&] {
        return Value("SELECT COUNT(*) FROM log WHERE EVENT_ID = 10 AND EVENT_TYPE = 2 AND NOTES "
                     "= 'Uporabnik je potrdil storniranje dokumenta'");
    };
    const auto status = [&] {
        return Value("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(id));
    };
    // The count before any storno, so the checks measure only this test's rows.
    const std::string logged = stornoRows();
    const auto rowOf = [id](const TIssuedDocuments& list) {
        const auto row =
            std::ranges::find_if(list.Rows(), [id](const TIssuedDocRow& r) { return r.Id == id; });
        return static_cast<std::size_t>(row - list.Rows().begin());
    };

    // With these rights CanStorno is false and Storno returns false without asking anything.
    const TPosRights forbidden({false, false}, {true, false, false});
    TIssuedDocuments refused(*ana_->lists, prompts_, forbidden);
    refused.Read();
    EXPECT_FALSE(refused.CanStorno());
    EXPECT_FALSE(refused.Storno(rowOf(refused)));
    EXPECT_TRUE(prompts_.Asked.empty()) << "nobody asked";

    TIssuedDocuments list(*ana_->lists, prompts_, everything_);
    list.Read();
    // "Ne" after the question, which names the receipt by its DOC_UNIQ, leaves no log row and
    // status 1.
    prompts_.Confirms = {false};
    EXPECT_FALSE(list.Storno(rowOf(list)));
    ASSERT_EQ(prompts_.Asked.size(), 1u);
    EXPECT_EQ(prompts_.Asked[0],
              "Želiš stornirati dokument "
                  + Value("SELECT DOC_UNIQ FROM view_headers WHERE ID = " + std::to_string(id))
                  + "?");
    EXPECT_EQ(stornoRows(), logged);
    EXPECT_EQ(status(), "1");

    // "Da" adds one log row, sets the receipt to status 2 and stores exactly one status-3 document
    // with a higher id.
    prompts_.Confirms = {true};
    EXPECT_TRUE(list.Storno(rowOf(list)));
    EXPECT_EQ(std::stoi(stornoRows()), std::stoi(logged) + 1);
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM doc_headers WHERE STATUS = 3 AND ID > " + std::to_string(id)),
        "1")
        << "one cancelling document";
}

// The sale screen's storno by number: a number that matches no receipt is named to the
// operator as a document number; "Ne" leaves no log row; a locked receipt is not opened.
TEST_F(TIssuedDocumentsTest, ReceiptsTypedByNumber) {
    const int id = Receipt(*ana_, {kCash});
    ASSERT_GT(id, 0);
    const std::string year =
        Value("SELECT BUSINESS_YEAR FROM doc_headers WHERE ID = " + std::to_string(id));
    const int number =
        std::stoi(Value("SELECT DOC_ID FROM doc_headers WHERE ID = " + std::to_string(id)));
    const auto logged = [&] { return Value("SELECT COUNT(*) FROM log WHERE EVENT_ID = 10"); };
    const std::string before = logged();
    // Built for document type 1, the prefix is the business year and "-01-".
    TReceiptByNumber receipts(*ana_->lists, prompts_, everything_, 1);
    EXPECT_EQ(receipts.Prefix(), year + "-01-");

    // A number without a receipt returns false and is reported as the full document number, prefix
    // included.
    EXPECT_FALSE(receipts.Storno(99999));
    ASSERT_EQ(prompts_.Asked.size(), 1u);
    EXPECT_EQ(prompts_.Asked[0], "VeskPOS ni našel dokumenta " + year + "-01-99999");

    prompts_ = {};
    prompts_.Confirms = {false};
    // "Ne" leaves no new event-10 log row and the receipt at status 1.
    EXPECT_FALSE(receipts.Storno(number));
    EXPECT_EQ(logged(), before) << "nothing logged after Ne";
    EXPECT_EQ(Value("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(id)), "1");

    // An open receipt is loaded by its number; after it is set to status 5 it is refused with
    // "Dokument je zaklenjen".
    auto open = receipts.OpenForEditing(number);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Uniq, id);
    ASSERT_TRUE(sql_->Exec("UPDATE doc_headers SET STATUS = 5 WHERE ID = " + std::to_string(id)));
    prompts_ = {};
    EXPECT_FALSE(receipts.OpenForEditing(number));
    ASSERT_EQ(prompts_.Asked.size(), 1u);
    EXPECT_EQ(prompts_.Asked[0], "Dokument je zaklenjen");
}

// A receipt the tax authority confirmed cannot change: neither "Popravi račun" (by number)
// nor "Popravi zadnji račun" opens it, and the operator is told to cancel it instead. One
// still waiting for its EOR opens on both.
TEST_F(TIssuedDocumentsTest, ARegisteredReceiptIsNotOpenedForEditing) {
    // An empty EOR means the receipt still waits for confirmation; any non-empty one marks it as
    // registered.
    struct TCase {
        const char* Name;
        const char* Eor;
        bool Opens;
    };
    const std::vector<TCase> cases{
        {"waiting for its EOR", "", true},
        {"registered", "7d1e9a4c-0b3f-4e55-9a61-2f0c8b7e4d21", false},
    };
    TReceiptByNumber receipts(*ana_->lists, prompts_, everything_, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int id = Receipt(*ana_, {kCash});
        ASSERT_GT(id, 0);
        // The EOR is written straight into the header, so no sale has to go through the tax
        // authority.
        ASSERT_TRUE(sql_->Exec("UPDATE doc_headers SET EOR = '" + std::string(c.Eor)
                               + "' WHERE ID = " + std::to_string(id)));
        const int number =
            std::stoi(Value("SELECT DOC_ID FROM doc_headers WHERE ID = " + std::to_string(id)));
        // A refused receipt is answered with kRegisteredInvoiceText; one that opens produces no
        // message.
        const std::vector<std::string> told =
            c.Opens ? std::vector<std::string>{}
                    : std::vector<std::string>{TDocManager::kRegisteredInvoiceText};

        prompts_ = {};
        // Opening by number asks no question before the registered check.
        auto byNumber = receipts.OpenForEditing(number);
        EXPECT_EQ(byNumber != nullptr, c.Opens);
        EXPECT_EQ(prompts_.Asked, told);

        prompts_ = {};
        prompts_.Confirms = {true};
        // OpenLastForEditing first asks to confirm and only then checks the EOR, so a refused
        // receipt leaves both texts in that order.
        auto last = receipts.OpenLastForEditing(id);
        EXPECT_EQ(last != nullptr, c.Opens);
        std::vector<std::string> asked{"Želiš popraviti zadnji izdani račun?"};
        asked.insert(asked.end(), told.begin(), told.end());
        EXPECT_EQ(prompts_.Asked, asked);
    }
}

} // namespace
} // namespace vesk::test
