/*
 * Checks the payment manager of a till against a real payments table: reading and saving payments,
 * their yearly numbering per direction, duplicate outgoing payments, payments built from documents
 * and reminders, tag rules, deleting, cancelling and the list views. Each test works through the
 * fixture's Payments() and Till() and then reads the stored rows back with SQL through Value,
 * Count and Exec, so a check covers both the returned objects and the columns. The fixture clock
 * sets entry dates, and a test moves it before a save whenever it needs another entry day. Tests
 * keep to their own business years and document ids so their rows do not mix.
 */
#include "partners/TPartnerPaymentManager.h"

#include "log/TLogger.h"
#include "partners/CompactPaymentReference.h"
#include "partners/PaymentFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk::test {
namespace {

// Dereferences the parsed optional without a check, so callers pass only texts that parse as
// amounts, as every test here does.
Money Amount(const std::string& text) {
    return *ParseMoneyText(text);
}

/// Collects the log lines of level 3 and above while it lives.
class LogLines {
public:
    // The echo lambda captures this, so only lines logged while this object lives are collected; a
    // test creates it after any save whose log lines it must not see.
    LogLines() {
        TLogger::Instance().SetEcho(
            3, [this](int, std::string_view text) { lines_.emplace_back(text); });
    }
    // Clears the level 3 echo so the logger no longer calls into a destroyed collector.
    ~LogLines() { TLogger::Instance().SetEcho(3, {}); }
    // True when any collected line holds the text anywhere in it; with nothing logged it is false.
    [[nodiscard]] bool Contains(const std::string& text) const {
        for (const auto& line : lines_) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    // Each line is copied from the string_view, because the view is only known to be valid during
    // the echo call.
    std::vector<std::string> lines_;
};

// --- the compact reference --------------------------------------------------------------

struct ReferenceCase {
    // Becomes the test's name through the naming lambda of the instantiation, so each name must be
    // unique and a valid identifier.
    const char* Name;
    const char* Reference;
    const char* Compact;
};

// Needs no database: CompactPaymentReference is a free function of the reference text alone.
class CompactReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// An incoming payment's reference is stored as year, type and number in twelve digits.
TEST_P(CompactReferenceTest, GivesTwelveDigits) {
    EXPECT_EQ(CompactPaymentReference(GetParam().Reference), GetParam().Compact);
}

// Worked cases: "2024-01-00042" gives year 2024, type 01 and number 000042; "2024-01-00005"
// becomes 000050; "2024-1-42" pads the type to 01 and the number to 000042; a first piece that is
// not a number gives 0000 for the year; missing pieces become zeros.
INSTANTIATE_TEST_SUITE_P(
    References, CompactReferenceTest,
    ::testing::Values(ReferenceCase{"DocumentNumber", "2024-01-00042", "202401000042"},
                      // the first five digits of the number are zeros: shifted one place
                      ReferenceCase{"ShortNumberShifted", "2024-01-00005", "202401000050"},
                      // the first piece is not a number
                      ReferenceCase{"LettersBeforeYear", "SI002024-01-00042", "000001000042"},
                      ReferenceCase{"Empty", "", "000000000000"},
                      ReferenceCase{"PiecesPadded", "2024-1-42", "202401000042"},
                      // only the first six characters of the number count
                      ReferenceCase{"LongNumberCut", "2024-01-1234567", "202401123456"},
                      ReferenceCase{"MissingPieces", "2024", "202400000000"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// --- reading and saving ------------------------------------------------------------------

// "1" reads back as outgoing; "0", an empty value and anything else as incoming.
TEST_F(PaymentTest, DirectionReadsBackFromTheStoredFlag) {
    // The flag texts are written raw, so the read side alone decides the direction; only "1" maps
    // to outgoing.
    const std::vector<std::pair<std::string, TPaymentType>> cases = {
        {"1", TPaymentType::ptOutgoing},
        {"0", TPaymentType::ptIncoming},
        {"", TPaymentType::ptIncoming},
        {"X", TPaymentType::ptIncoming}};
    // Rows get UNIQ and ID 9101 to 9104, one per case, in year 2040, which no other test here
    // uses.
    int uniq = 9100;
    for (const auto& [flag, direction] : cases) {
        ++uniq;
        // A raw insert bypasses Save, so empty and unknown flags reach the OUTGOING column exactly
        // as given.
        Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING) VALUES ("
             + std::to_string(uniq) + ", " + std::to_string(uniq) + ", 2040, '" + flag + "')");
        // Load by Uniq returns null when the row cannot be read, which the next check reports with
        // the flag.
        const auto payment = Payments().Load(uniq);
        ASSERT_NE(payment, nullptr) << flag;
        EXPECT_EQ(payment->PaymentDirection, direction) << "OUTGOING = '" << flag << "'";
    }
}

// A new incoming payment is paid at once; anything else starts open.
TEST_F(PaymentTest, NewPaymentStatusFollowsTheDirection) {
    EXPECT_EQ(Payments().New(TPaymentType::ptIncoming)->Status, kPaymentPaid);
    EXPECT_EQ(Payments().New(TPaymentType::ptOutgoing)->Status, kPaymentOpen);
    EXPECT_EQ(Payments().New(TPaymentType::ptUndefined)->Status, kPaymentOpen);
    const auto payment = Payments().New(TPaymentType::ptIncoming);
    // The owner is the till's user and the entry date is the fixture clock, 2026-03-14 09:30,
    // compared in local seconds.
    EXPECT_EQ(payment->UserOwner, "blagajna");
    EXPECT_EQ(payment->EntryDate.ToLocalSeconds(),
              TDateTime::FromDate(2026, 3, 14, 9, 30).ToLocalSeconds());
    // Uniq 0 marks a payment that has not been stored yet.
    EXPECT_EQ(payment->Uniq, 0);
}

// Every field goes through the real columns and back, amounts exact to the ten-thousandth;
// an incoming reference is stored compact; saving a stored payment rewrites its own row.
TEST_F(PaymentTest, SaveRoundTripsAndResavingUpdatesTheSameRow) {
    // Document header 7001 of type 1 for the payment to link to; its SUM_PAYED column is checked
    // after the save.
    AddHeader(7001, 1, "12.34", "2.2200");
    auto payment = Payments().New(TPaymentType::ptIncoming);
    payment->BusinessYear = 2041;
    // Four decimals, to show amounts keep the ten-thousandth through the columns.
    payment->Value = Amount("12.3456");
    payment->Tax = Amount("2.2222");
    payment->PaymentMode = 2;
    payment->LinkedDocUniq = 7001;
    // A reference whose number starts with five zeros, stored compact as "202401000050".
    payment->Sklic = "2024-01-00005";
    payment->Description = "Plačilo računa 2026-01-07001";
    payment->Notes = "Žiga plača s kartico";
    payment->CustomDoc = "ŠT-1";
    payment->Partner = Till().Partners->Load(4);
    // Save returns the payment number within its year and direction and fills Uniq with the row
    // id.
    const int id = Payments().Save(*payment);
    ASSERT_EQ(id, 1) << "the first incoming payment of its year";
    // Demo payments already hold the lower row ids, so a new row comes after them.
    ASSERT_GT(payment->Uniq, 4) << "after the demo payments";

    const auto stored = Payments().Load(payment->Uniq);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Sklic, "202401000050");
    EXPECT_EQ(stored->Value, Amount("12.3456"));
    EXPECT_EQ(stored->Tax, Amount("2.2222"));
    EXPECT_EQ(stored->Description, "Plačilo računa 2026-01-07001");
    EXPECT_EQ(stored->Notes, "Žiga plača s kartico");
    EXPECT_EQ(stored->CustomDoc, "ŠT-1");
    EXPECT_EQ(stored->PartnerId(), 4);
    EXPECT_EQ(stored->Partner->PartnerName, "Pražarna Kavč d.o.o.");
    EXPECT_EQ(stored->UserOwner, "blagajna");
    // Params and the mode description are filled on load from payment mode 2.
    EXPECT_EQ(stored->Params, std::vector<std::string>{"CREDIT_CARD"});
    EXPECT_EQ(stored->PaymentModeDescription, "Plačilna kartica Mastercard");
    // LinkedDoc is the linked header's document number: year, type and number.
    EXPECT_EQ(stored->LinkedDoc, "2026-01-07001");
    EXPECT_EQ(Value("SELECT SUM_PAYED FROM doc_headers WHERE ID = 7001"), "12.3456")
        << "the header's paid sum follows its payments";

    // Saving the loaded payment again must keep its Uniq and number and change only the amount.
    stored->Value = Amount("12.34");
    ASSERT_EQ(Payments().Save(*stored), id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK = 7001"), 1);
    EXPECT_EQ(Value("SELECT CONCAT(UNIQ, ' ', ID, ' ', PAYMENT_VALUE) FROM payments WHERE LINK = "
                    "7001"),
              std::to_string(payment->Uniq) + " 1 12.3400");
}

// Outgoing payments are numbered apart from incoming ones: the first of a year is 1.
TEST_F(PaymentTest, OutgoingPaymentsAreNumberedApartFromIncomingOnes) {
    std::vector<int> ids;
    for (const auto direction :
         {TPaymentType::ptIncoming, TPaymentType::ptIncoming, TPaymentType::ptOutgoing,
          TPaymentType::ptIncoming, TPaymentType::ptOutgoing}) {
        auto payment = Payments().New(direction);
        payment->BusinessYear = 2042;
        ids.push_back(Payments().Save(*payment));
    }
    // Incoming numbers run 1, 2, 3 and outgoing 1, 2 in the same year 2042: each direction draws
    // from its own sequence.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 1, 3, 2}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE BUSINESS_YEAR = 2042"), 5);
}

// A second outgoing payment with the same numeric reference on the same payment day is not
// written; a reference with letters is no bank reference and never counts as a duplicate.
TEST_F(PaymentTest, DuplicateOutgoingPaymentIsNotWritten) {
    // Returns the Save result and the Uniq, because a duplicate is shown by both: the result is
    // the stored payment's Uniq and the new payment keeps Uniq 0.
    auto save = [this](const std::string& reference, int hour) {
        auto payment = Payments().New(TPaymentType::ptOutgoing);
        payment->BusinessYear = 2043;
        payment->Sklic = reference;
        // Only the hour varies between calls; the duplicate check compares the payment day.
        payment->PaymentDate = TDateTime::FromDate(2043, 5, 6, hour);
        payment->Value = Amount("10");
        const int result = Payments().Save(*payment);
        return std::make_pair(result, payment->Uniq);
    };
    // The first "1234" of the year is written and gets number 1.
    const auto first = save("1234", 0);
    ASSERT_EQ(first.first, 1);
    // Created after the first save so only the duplicate's warning is collected.
    LogLines log;
    const auto second = save("1234", 0);
    EXPECT_EQ(second.first, first.second) << "the stored payment's Uniq";
    EXPECT_EQ(second.second, 0) << "the second payment was not written";
    EXPECT_TRUE(log.Contains("Duplicate outgoing payment: Sklic = 1234"));
    // Hour 15 of the same day still counts as a duplicate.
    EXPECT_EQ(save("1234", 15).first, first.second) << "the same day at another hour";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE SKLIC = '1234'"), 1);

    // A reference with letters is written every time, so both saves get a row.
    EXPECT_GT(save("SI12-1234", 0).second, 0);
    EXPECT_GT(save("SI12-1234", 0).second, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE SKLIC = 'SI12-1234'"), 2);

    // Marking the stored payment paid saves it again: it is not its own duplicate.
    ASSERT_EQ(Payments().UpdatePayment(first.second, true), 1);
    // UpdatePayment returns 1 and the status changes, so re-saving the stored row was not refused
    // as a duplicate of itself.
    EXPECT_EQ(Value("SELECT STATUS FROM payments WHERE UNIQ = " + std::to_string(first.second)),
              "4");
}

// --- payments for documents -----------------------------------------------------------------

struct DocumentCase {
    const char* Name;
    TDocumentType Direction;
    TDocStockInfluence Influence;
    const char* OwnCountry;
    TPaymentType Expected;
    // Expected amount as text, parsed with Amount like Tax below.
    const char* Value;
    const char* Tax;
};

class NewForDocumentTest : public PaymentTest,
                           public ::testing::WithParamInterface<DocumentCase> {};

// Total 100.00 with VAT 18.03, 30.00 paid, bought for 90.00 with 5.00 of transport, from the
// Slovenian supplier 4.
TEST_P(NewForDocumentTest, TakesWhatIsStillDue) {
    // The document exists only in memory; New reads its fields and type, not a stored header.
    const auto& row = GetParam();
    TDocument document;
    auto type = std::make_unique<TDocType>();
    // Type id 77 and document id 12 in year 2026 give the number "2026-77-00012" in the
    // description.
    type->Id = 77;
    type->Description = "Vrsta";
    type->DocStockType = row.Direction;
    type->StockInfluence = row.Influence;
    document.SetDocType(std::move(type));
    document.Uniq = 7100;
    document.BusinessYear = "2026";
    document.SetDocId(12);
    document.Partner.emplace();
    document.Partner->Id = 4;
    document.ValueRetailWithTax = Amount("100.00");
    document.ValueTax = Amount("18.03");
    // The worked expectations: 70.00 is 100.00 less the 30.00 paid and 12.621 is 18.03 times
    // 70/100; 130.00 is 100.00 plus 30.00 with the full VAT; 55.00 equals 90.00 less 30.00 paid
    // less 5.00 transport.
    document.ValuePayed = Amount("30.00");
    document.ValuePurchase = Amount("90.00");
    document.ExtraTransport = Amount("5.00");
    document.BankCall = "SI00 2026-77-00012";
    document.Link = "R-55";

    // The own country is compared with the supplier's, and the lowercase "si" of the domestic case
    // still counts as the same country.
    const auto payment = Payments().New(document, row.OwnCountry);
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->PaymentDirection, row.Expected);
    EXPECT_EQ(payment->Value, Amount(row.Value));
    EXPECT_EQ(payment->Tax, Amount(row.Tax));
    EXPECT_EQ(payment->LinkedDocUniq, 7100);
    EXPECT_EQ(payment->Status, kPaymentPaid);
    EXPECT_EQ(payment->PartnerId(), 4);
    EXPECT_EQ(payment->Sklic, "SI00 2026-77-00012");
    // Only an input document gets its link in brackets after the number.
    if (row.Direction == TDocumentType::dtInput)
        EXPECT_EQ(payment->Description, "Vrsta 2026-77-00012 (R-55)");
    else
        EXPECT_EQ(payment->Description, "Vrsta 2026-77-00012");
}

// Every case expects status paid, partner 4 and the document's bank reference as the payment's
// reference.
INSTANTIATE_TEST_SUITE_P(
    Documents, NewForDocumentTest,
    ::testing::Values(
        DocumentCase{"Sale", TDocumentType::dtOutput, TDocStockInfluence::dsiDecrease, "SI",
                     TPaymentType::ptIncoming, "70.00", "12.621"},
        DocumentCase{"NoDirection", TDocumentType::dtNone, TDocStockInfluence::dsiNoInfluence, "SI",
                     TPaymentType::ptIncoming, "70.00", "12.621"},
        // a sale type that takes goods back pays the money out
        DocumentCase{"Return", TDocumentType::dtOutput, TDocStockInfluence::dsiIncrease, "SI",
                     TPaymentType::ptOutgoing, "70.00", "12.621"},
        // the paid amount is added for a purchase, not taken off
        DocumentCase{"DomesticPurchase", TDocumentType::dtInput, TDocStockInfluence::dsiIncrease,
                     "si", TPaymentType::ptOutgoing, "130.00", "18.03"},
        // seen from Austria the supplier is foreign: the due amount without costs, no VAT
        DocumentCase{"ForeignPurchase", TDocumentType::dtInput, TDocStockInfluence::dsiIncrease,
                     "AT", TPaymentType::ptOutgoing, "55.00", "0"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// A type on both sides of the business makes no payment.
TEST_F(PaymentTest, DocumentOnBothSidesGetsNoPayment) {
    TDocument document;
    auto type = std::make_unique<TDocType>();
    type->DocStockType = TDocumentType::dtAll;
    document.SetDocType(std::move(type));
    document.ValueRetailWithTax = Amount("10");
    // dtAll gives no direction to pay in, so New returns null instead of a payment.
    EXPECT_EQ(Payments().New(document, "SI"), nullptr);
}

// The payment mode: the document's automatic mode and its words; a bank transfer starts open
// when PAYMENT_IBAN_UNPAYED is "1".
TEST_F(PaymentTest, DocumentPaymentModeAndUnpaidBankTransfer) {
    // Each row sets the automatic mode, the document's own mode and the PAYMENT_IBAN_UNPAYED flag,
    // and expects a mode, its params and a status.
    struct Case {
        int AutoMode;
        int DocumentMode;
        const char* IbanUnpaid;
        int ExpectedMode;
        std::vector<std::string> ExpectedParams;
        std::int16_t ExpectedStatus;
    };
    // The status is open only where the params are TRR and the flag is "1"; the same flag with
    // CASH or CREDIT_CARD params leaves the payment paid.
    const std::vector<Case> cases = {
        {3, 0, "1", 1, {"TRR"}, kPaymentOpen}, // no mode on the document: the default one
        {3, 0, "0", 1, {"TRR"}, kPaymentPaid},
        {3, 2, "1", 3, {"TRR"}, kPaymentOpen},  // the automatic mode stays
        {0, 2, "1", 1, {"CASH"}, kPaymentPaid}, // the default mode before the document's own
        {5, 0, "1", 1, {"CREDIT_CARD"}, kPaymentPaid},
    };
    for (const auto& row : cases) {
        // The variable is set before each New, since New reads it when it builds the payment.
        ASSERT_TRUE(Till().Tables->SetVariable("PAYMENT_IBAN_UNPAYED", row.IbanUnpaid, false));
        TDocument document;
        auto type = std::make_unique<TDocType>();
        type->DocStockType = TDocumentType::dtOutput;
        document.SetDocType(std::move(type));
        document.AutoPaymentMode = row.AutoMode;
        document.PaymentMode = row.DocumentMode;
        document.ValueRetailWithTax = Amount("10");
        const auto payment = Payments().New(document, "SI");
        ASSERT_NE(payment, nullptr);
        const std::string label = "auto " + std::to_string(row.AutoMode) + ", document "
                                  + std::to_string(row.DocumentMode) + ", unpaid " + row.IbanUnpaid;
        EXPECT_EQ(payment->PaymentMode, row.ExpectedMode) << label;
        EXPECT_EQ(payment->Params, row.ExpectedParams) << label;
        EXPECT_EQ(payment->Status, row.ExpectedStatus) << label;
    }
    // Puts the flag back to "0", the value under which a bank transfer is paid.
    ASSERT_TRUE(Till().Tables->SetVariable("PAYMENT_IBAN_UNPAYED", "0", false));
}

// --- tags --------------------------------------------------------------------------------------

// The partner's rules and the rules for every partner of the direction, in rule order, each
// tag list closed with ";"; rules of other partners and of the other direction stay out.
TEST_F(PaymentTest, TagsComeFromTheRulesOfDirectionAndPartner) {
    // Partner 5 has "A;B" and "D;", every partner has "C" for incoming and "Y" for outgoing,
    // partner 6 has "X".
    std::vector<TTagRule> rules(5);
    rules[0].PartnerId = 5;
    rules[0].Tags = "A;B";
    rules[1].PartnerId = 0;
    rules[1].Tags = "C";
    rules[2].PartnerId = 6;
    rules[2].Tags = "X";
    rules[3].PartnerId = 0;
    rules[3].Tags = "Y";
    rules[3].PaymentDirection = TPaymentType::ptOutgoing;
    rules[4].PartnerId = 5;
    rules[4].Tags = "D;";
    for (auto& rule : rules)
        ASSERT_TRUE(Payments().SaveTagRule(rule));
    // SaveTagRule fills each rule's Id, and consecutive saves draw consecutive ids.
    EXPECT_EQ(rules[1].Id, rules[0].Id + 1) << "drawn ids";

    auto payment = Payments().New(TPaymentType::ptIncoming);
    payment->Partner = Till().Partners->Load(5);
    // Rules 0, 1 and 4 in rule order; "D;" is not closed a second time, while "A;B" and "C" get
    // their ";".
    EXPECT_EQ(Payments().GetPaymentTags(payment.get()), "A;B;C;D;");
    // A null payment has no tags.
    EXPECT_EQ(Payments().GetPaymentTags(nullptr), "");
    payment->BusinessYear = 2044;
    payment->Tags = "own;";
    // The payment's own "own;" is replaced on save by the tags of the rules.
    ASSERT_GT(Payments().Save(*payment), 0);
    EXPECT_EQ(Value("SELECT TAGS FROM payments WHERE UNIQ = " + std::to_string(payment->Uniq)),
              "A;B;C;D;")
        << "the rules' tags replace the payment's own";

    const auto loaded = Payments().LoadTagRule(rules[3].Id);
    EXPECT_EQ(loaded.Tags, "Y");
    EXPECT_EQ(loaded.PaymentDirection, TPaymentType::ptOutgoing);
    // An unknown rule id gives a rule with Id 0 instead of an error.
    EXPECT_EQ(Payments().LoadTagRule(99999).Id, 0);
    // Only rule 0 holds the tag B, and its row carries the name of partner 5.
    const auto list = Payments().GetDocTagRules("B");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 1u);
    EXPECT_EQ(list->AsText("NAME"), "Pekarna Čebelica s.p.") << "with the partner's columns";
    for (const auto& rule : rules)
        ASSERT_TRUE(Payments().DeleteTagRule(rule.Id));
    EXPECT_EQ(Payments().GetPaymentTags(payment.get()), "");
}

// --- deleting, cancelling, lists ---------------------------------------------------------

// A locked payment stays; any other goes and its document's paid sum follows.
TEST_F(PaymentTest, DeleteRefusesALockedPayment) {
    // Two payments of 5.00 and 7.00 on header 7201; the first is then given status 5.
    AddHeader(7201, 1, "20.00", "0");
    const auto locked = SavedPayment("5.00", 1, 7201);
    const auto open = SavedPayment("7.00", 1, 7201);
    Exec("UPDATE payments SET STATUS = 5 WHERE UNIQ = " + std::to_string(locked->Uniq));
    EXPECT_FALSE(Payments().Delete(locked->Uniq));
    // An unknown Uniq also returns false.
    EXPECT_FALSE(Payments().Delete(987654)) << "no such payment";
    EXPECT_TRUE(Payments().Delete(open->Uniq));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(UNIQ) FROM payments WHERE LINK = 7201"),
              std::to_string(locked->Uniq));
    // The paid sum now counts only the locked 5.00.
    EXPECT_EQ(Value("SELECT SUM_PAYED FROM doc_headers WHERE ID = 7201"), "5.0000");
}

// Zeroing a document's payments keeps the rows: they still say how it was paid, but the card
// lists them only when asked for every row.
TEST_F(PaymentTest, DeleteForDocKeepsTheRowsWithAmountZero) {
    AddHeader(7301, 1, "3.30", "0");
    SavedPayment("1.10", 1, 7301);
    SavedPayment("2.20", 2, 7301);
    // 1.10 plus 2.20 gives 3.30 as Money; the float version gives the nearest 32-bit value.
    EXPECT_EQ(Payments().GetPaymentsMoneyForDoc(7301), Amount("3.30"));
    EXPECT_EQ(Payments().GetPaymentsSumForDoc(7301), 3.3f) << "the nearest 32-bit value";
    auto card = Payments().ViewDocumentCardPayment(7301, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->RowCount(), 2u);
    EXPECT_EQ(card->AsText("PAY_VALUE"), "-1.1000") << "money received counts negative";

    // The rows stay with amount 0, so their payment mode still answers DocPayedInCash.
    ASSERT_TRUE(Payments().DeleteForDoc(7301));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK = 7301 AND PAYMENT_VALUE = 0"), 2);
    EXPECT_TRUE(Payments().DocPayedInCash(7301));
    EXPECT_EQ(Payments().GetPaymentsMoneyForDoc(7301), Money());
    EXPECT_EQ(Value("SELECT SUM_PAYED FROM doc_headers WHERE ID = 7301"), "0.0000");
    card = Payments().ViewDocumentCardPayment(7301, false);
    ASSERT_NE(card, nullptr);
    // Without every row asked for, the card skips the zero rows; with it both come back.
    EXPECT_EQ(card->RowCount(), 0u);
    card = Payments().ViewDocumentCardPayment(7301, true);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->RowCount(), 2u);
    EXPECT_EQ(Payments().GetPaymentsForDocList(7301).size(), 2u);

    SavedPayment("4.00", 6, 7302);
    // Mode 6 on another document gives false.
    EXPECT_FALSE(Payments().DocPayedInCash(7302)) << "a voucher is neither cash nor card";
}

// A cancellation is a new row with the next number and negated amounts; the two sum to 0.
TEST_F(PaymentTest, StornoAddsTheNegatedPayment) {
    AddHeader(7401, 1, "25.00", "4.51");
    auto payment = Payments().New(TPaymentType::ptIncoming);
    payment->BusinessYear = 2045;
    payment->Value = Amount("25.00");
    payment->Tax = Amount("4.5082");
    payment->LinkedDocUniq = 7401;
    ASSERT_EQ(Payments().Save(*payment), 1);
    // The clock moves a day on, so the cancellation's entry date differs from the original's.
    clock_.Set(2026, 3, 15, 8, 0);
    // Storno returns the new row's Uniq; the original keeps its amount and status.
    const int storno = Payments().Storno(payment->Uniq);
    ASSERT_GT(storno, payment->Uniq);
    const auto original = Payments().Load(payment->Uniq);
    const auto cancellation = Payments().Load(storno);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(cancellation, nullptr);
    EXPECT_EQ(original->Value, Amount("25.00"));
    EXPECT_EQ(original->Status, kPaymentPaid);
    EXPECT_EQ(cancellation->Value, Amount("-25.00"));
    EXPECT_EQ(cancellation->Tax, Amount("-4.5082"));
    EXPECT_EQ(cancellation->Status, kPaymentCancellation);
    // The cancellation takes the next number of the year, 2, and the original's business year.
    EXPECT_EQ(cancellation->Id, 2);
    EXPECT_EQ(cancellation->BusinessYear, 2045);
    EXPECT_EQ(cancellation->EntryDate.ToLocalSeconds(),
              TDateTime::FromDate(2026, 3, 15, 8, 0).ToLocalSeconds());
    // 25.00 and -25.00 leave nothing paid on header 7401.
    EXPECT_EQ(Payments().GetPaymentsMoneyForDoc(7401), Money());
    // An unknown Uniq gives 0.
    EXPECT_EQ(Payments().Storno(987654), 0);
}

// The day close's breakdown: per entry day and payment mode, of one user or of everybody.
TEST_F(PaymentTest, ViewByModeSumsPerDayAndMode) {
    // Each payment is saved as the given user at the given day and hour of May 2030, without a
    // linked document.
    auto add = [this](const char* user, int day, int hour, int mode, const char* value) {
        Payments().SetCurrentUser(user);
        clock_.Set(2030, 5, static_cast<unsigned>(day), hour);
        SavedPayment(value, mode, 0, 2030);
    };
    add("pregled", 1, 8, 1, "1.10");
    add("pregled", 1, 9, 1, "2.20");
    add("pregled", 1, 10, 2, "5.00");
    add("pregled", 2, 8, 1, "4.00");
    add("admin", 1, 11, 1, "100.00");
    add("pregled", 3, 8, 1, "9.00"); // after the period
    // Joins each row's columns into one text so whole rows can be compared in order.
    auto rows = [](TDataset& list) {
        std::vector<std::string> texts;
        for (list.First(); !list.Eof(); list.Next()) {
            texts.push_back(list.AsText("USER_OWNER") + " " + list.AsText("DATE_ENTRY") + " "
                            + list.AsText("PAYMENT_MODE") + " " + list.AsText("PAYMENT") + " "
                            + list.AsText("PARAMS") + " " + list.AsText("VALUE"));
        }
        return texts;
    };
    const auto from = TDateTime::FromDate(2030, 5, 1);
    // The period runs to the last second of May 2, so the May 3 payment stays out.
    const auto to = TDateTime::FromDate(2030, 5, 2, 23, 59, 59);
    auto own = Payments().ViewByMode(from, to, "pregled");
    ASSERT_NE(own, nullptr);
    // Day 1 mode 1 is 1.10 plus 2.20, 3.30; admin's 100.00 is another user's.
    EXPECT_EQ(rows(*own), (std::vector<std::string>{
                              "pregled 2030-05-01 1 Gotovina CASH 3.3000",
                              "pregled 2030-05-01 2 Plačilna kartica Mastercard CREDIT_CARD 5.0000",
                              "pregled 2030-05-02 1 Gotovina CASH 4.0000"}));
    auto everybody = Payments().ViewByMode(from, to, "");
    ASSERT_NE(everybody, nullptr);
    // With no user the owner column is empty and day 1 mode 1 is 3.30 plus admin's 100.00, 103.30.
    EXPECT_EQ(rows(*everybody).front(), " 2030-05-01 1 Gotovina CASH 103.3000");
    // Only the CREDIT_CARD row holds "CARD" in PARAMS.
    auto cardOnly = Payments().ViewByMode(
        from, to, "pregled", {{"PARAMS", TListCompare::Contains, std::string("CARD")}});
    ASSERT_NE(cardOnly, nullptr);
    EXPECT_EQ(cardOnly->RowCount(), 1u);
    EXPECT_EQ(Payments().ViewByMode(from, to, "pregled",
                                    {{"NO_SUCH", TListCompare::Equal, std::int64_t{1}}}),
              nullptr)
        << "a condition on a column the list does not have is refused";
}

// Loads by reference (on a day), by document, and a stored payment as the start of a new one.
TEST_F(PaymentTest, LoadsByReferenceDocumentAndUse) {
    AddHeader(7701, 1, "7.50", "0", 4);
    // Two references sharing the prefix "2026010770": 5.00 linked to header 7701 and 2.50
    // unlinked.
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, SKLIC, DATE_PAYMENT, LINK, "
         "PAYMENT_VALUE, USER_OWNER, PARTNER_ID) VALUES (9701, 1, 2049, '0', '202601077010', "
         "'2049-01-02 10:00:00', 7701, 5, '', 0), (9702, 2, 2049, '0', '202601077011', "
         "'2049-01-02 11:00:00', 0, 2.50, 'admin', 0)");
    EXPECT_EQ(Payments().Load(std::string("202601077010"))->Uniq, 9701);
    // The day argument matches any time on that day; the next day finds nothing.
    EXPECT_EQ(Payments().Load("202601077010", TDateTime::FromDate(2049, 1, 2))->Uniq, 9701)
        << "the payment day, whatever its time";
    EXPECT_EQ(Payments().Load("202601077010", TDateTime::FromDate(2049, 1, 3)), nullptr);
    // The call matches both rows by the prefix: 5.00 plus 2.50 gives 7.50.
    EXPECT_EQ(Payments().GetPaymentsMoneyForCall("2026010770"), Amount("7.50"));
    EXPECT_EQ(Payments().GetPaymentsSumForCall("2026010770"), 7.5f);
    // "%" is matched as a character, and no reference contains it, so the sum is zero.
    EXPECT_EQ(Payments().GetPaymentsMoneyForCall("2026010770%"), Money())
        << "a wildcard in the reference is a plain character";

    TDocument document;
    document.Uniq = 7701;
    document.UserOwnerId = "admin";
    document.Partner.emplace();
    document.Partner->Id = 4;
    // Loads the payment linked to the document's Uniq, row 9701, which has an empty owner and
    // partner 0.
    const auto newest = Payments().Load(document);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Uniq, 9701);
    EXPECT_EQ(newest->UserOwner, "admin") << "the document's owner fills a missing one";
    EXPECT_EQ(newest->PartnerId(), 4) << "the document's partner fills a missing one";

    // Use copies a stored payment into a new one: Uniq and Id reset, the till's user as owner, the
    // amount kept.
    auto used = Payments().Use(9701);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->Uniq, 0);
    EXPECT_EQ(used->Id, 0);
    EXPECT_EQ(used->UserOwner, "blagajna");
    EXPECT_EQ(used->Value, Amount("5"));
    // The copy still has the stored reference and partner 0, so it exists; with partner 4 it does
    // not.
    EXPECT_TRUE(Payments().Exists(*used));
    used->Partner = Till().Partners->Load(4);
    EXPECT_FALSE(Payments().Exists(*used)) << "the same reference of another partner";
}

// The lists narrow by direction, text, extra conditions, year and period.
TEST_F(PaymentTest, ListsNarrowByDirectionTextYearAndPeriod) {
    // Each payment is saved with the clock at the given February 2046 day and hour, so the period
    // views can select by entry time.
    auto add = [this](TPaymentType direction, const char* notes, unsigned day, int hour, int mode) {
        clock_.Set(2046, 2, day, hour);
        auto payment = Payments().New(direction);
        payment->BusinessYear = 2046;
        payment->Notes = notes;
        payment->PaymentMode = mode;
        ASSERT_GT(Payments().Save(*payment), 0);
    };
    add(TPaymentType::ptIncoming, "Ribič Janez", 1, 10, 1);
    add(TPaymentType::ptIncoming, "drugo", 3, 23, 2);
    add(TPaymentType::ptOutgoing, "Ribič d.o.o.", 5, 8, 1);
    // An empty result is turned into "<no list>", so a null list fails the comparisons instead of
    // crashing.
    auto notes = [](std::unique_ptr<TDataset> list) {
        std::vector<std::string> texts;
        if (!list)
            return std::vector<std::string>{"<no list>"};
        for (list->First(); !list->Eof(); list->Next())
            texts.push_back(list->AsText("NOTES"));
        return texts;
    };
    using Notes = std::vector<std::string>;
    EXPECT_EQ(notes(Payments().View(TPaymentType::ptIncoming, "Ribič", {}, "2046")),
              Notes{"Ribič Janez"});
    // "ribič" in lowercase still matches both "Ribič" rows of either direction.
    EXPECT_EQ(notes(Payments().View(TPaymentType::ptUndefined, "ribič", {}, "2046")).size(), 2u);
    EXPECT_EQ(notes(Payments().View(TPaymentType::ptOutgoing, "", {}, "2046")),
              Notes{"Ribič d.o.o."});
    EXPECT_EQ(
        notes(Payments().View(TPaymentType::ptUndefined, "",
                              {{"PAYMENT_MODE", TListCompare::Equal, std::int64_t{2}}}, "2046")),
        Notes{"drugo"});
    // More than the three 2046 rows come back, so the year was not applied.
    EXPECT_GT(notes(Payments().View(TPaymentType::ptUndefined, "", {}, "leto")).size(), 3u)
        << "a year that is no number does not narrow";
    EXPECT_EQ(notes(Payments().View(std::string("Ribič"))).size(), 2u);
    // From Feb 1 15:00 to Feb 3 00:00 still takes Feb 1 10:00 and Feb 3 23:00: the bounds are
    // whole days.
    EXPECT_EQ(notes(Payments().View(TDateTime::FromDate(2046, 2, 1, 15),
                                    TDateTime::FromDate(2046, 2, 3), {})),
              (Notes{"Ribič Janez", "drugo"}))
        << "whole days";
    const TListConditions either = {{"NOTES", TListCompare::Equal, std::string("drugo")},
                                    {"NOTES", TListCompare::Equal, std::string("Ribič d.o.o.")}};
    // The joining word is taken in any case; "XOR" is refused with a null list.
    EXPECT_EQ(notes(Payments().View(either, "or", true)).size(), 2u);
    EXPECT_EQ(notes(Payments().View(either, "AND", true)).size(), 0u);
    EXPECT_EQ(Payments().View(either, "XOR", true), nullptr);
    // The three rows of Feb 1 to 5 hold two incoming payments.
    EXPECT_EQ(Payments().GetPaymentsCount(TDateTime::FromDate(2046, 2, 1),
                                          TDateTime::FromDate(2046, 2, 5, 23)),
              2)
        << "incoming payments only";
}

// An attachment goes with its stored file; other attachments of the payment stay.
TEST_F(PaymentTest, DeleteAttachmentRemovesTheRowAndTheStoredFile) {
    // Payment 9801 has two attachments and 9802 one of the same file name.
    Exec("INSERT INTO payments_attachments (PAYMENT_UNIQ, FILENAME) VALUES (9801, 'izpisek.pdf'), "
         "(9801, 'racun.pdf'), (9802, 'izpisek.pdf')");
    Exec("INSERT INTO files (FILE_NAME, CONTENT) VALUES ('izpisek.pdf', 'x'), ('racun.pdf', 'y')");
    // Removes the 9801 row of izpisek.pdf and the files row of that name, while racun.pdf stays in
    // both tables.
    ASSERT_TRUE(Payments().DeleteAttachment(9801, "izpisek.pdf"));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(PAYMENT_UNIQ, ':', FILENAME) ORDER BY ID) FROM "
                    "payments_attachments"),
              "9801:racun.pdf,9802:izpisek.pdf");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(FILE_NAME) FROM files WHERE FILE_NAME IN "
                    "('izpisek.pdf', 'racun.pdf')"),
              "racun.pdf");
}

// --- payment reminders --------------------------------------------------------------------

class SaveForWarningTest : public PaymentTest {
protected:
    // Reminder `id` over the invoices in its link and in its items' "FROM_DOC_" parameters,
    // with the cost item last.
    void AddReminder(int id, const std::string& link, const std::vector<int>& itemDocuments) {
        // Type 15 makes the header a reminder, the type that the log calls a warning.
        AddHeader(id, 15, "0", "0", 4);
        // The link text is stored as given, so a test can put an entry that is not a number into
        // it.
        Exec("UPDATE doc_headers SET LINK_TO_DOC = '" + link
             + "' WHERE ID = " + std::to_string(id));
        int position = 0;
        for (const int document : itemDocuments) {
            Exec("INSERT INTO doc_items (HEADER_ID, IDX, DESCRIPTION, QTY) VALUES ("
                 + std::to_string(id) + ", " + std::to_string(position + 1) + ", 'Račun', 1)");
            // FROM_DOC_ is counted from 0 while IDX starts at 1, matching its item.
            Exec("INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`, IS_VISIBLE) VALUES ("
                 + std::to_string(id) + ", 'FROM_DOC_" + std::to_string(position) + "', "
                 + std::to_string(position + 1) + ", '" + std::to_string(document) + "', '0')");
            ++position;
        }
        // Added last, with the next IDX, and with no FROM_DOC_ parameter.
        Exec("INSERT INTO doc_items (HEADER_ID, IDX, DESCRIPTION, QTY) VALUES ("
             + std::to_string(id) + ", " + std::to_string(position + 1)
             + ", 'Strošek opomina', 1)");
    }
};

// Every covered invoice is paid with its total; an entry that is not a whole number stops the
// reminder before anything is paid.
TEST_F(SaveForWarningTest, PaysEveryCoveredDocumentOrNone) {
    AddHeader(7501, 1, "10.00", "1.80", 4);
    AddHeader(7502, 1, "20.00", "3.61", 4);
    AddHeader(7503, 1, "30.00", "5.41", 4);
    // "x7" is no whole number, so SaveForWarning fails before it pays 7501, 7502 or 7503.
    AddReminder(7510, "7503,x7", {7501, 7502});
    EXPECT_FALSE(Payments().SaveForWarning(7510));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK IN (7501, 7502, 7503)"), 0)
        << "nothing paid before the bad entry was found";

    AddReminder(7520, "7503", {7501, 7502});
    // 7501 and 7502 come from the items, 7503 from the link; each is paid with its total and tax.
    ASSERT_TRUE(Payments().SaveForWarning(7520));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(LINK, ':', PAYMENT_VALUE, ':', PAYMENT_TAX, ':', "
                    "STATUS) ORDER BY LINK) FROM payments WHERE LINK IN (7501, 7502, 7503)"),
              "7501:10.0000:1.8000:4,7502:20.0000:3.6100:4,7503:30.0000:5.4100:4");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK = 7520"), 0)
        << "the reminder itself gets no payment";

    // An outgoing payment saved for the reminder settles it instead of being written.
    AddHeader(7504, 1, "40.00", "0", 4);
    AddReminder(7530, "", {7504});
    auto payment = Payments().New(TPaymentType::ptOutgoing);
    payment->LinkedDocUniq = 7530;
    // Save returns 0 and leaves Uniq at 0, but the covered invoice 7504 is paid 40.00.
    EXPECT_EQ(Payments().Save(*payment), 0);
    EXPECT_EQ(payment->Uniq, 0);
    EXPECT_EQ(Value("SELECT PAYMENT_VALUE FROM payments WHERE LINK = 7504"), "40.0000");

    // Saving for a document does the same for a reminder and saves the payment otherwise.
    AddHeader(7505, 1, "50.00", "0", 4);
    AddReminder(7540, "7505", {});
    const auto reminder = Till().Documents->Load(7540);
    ASSERT_NE(reminder, nullptr);
    auto unused = Payments().New(TPaymentType::ptIncoming);
    // The reminder's invoice 7505 is paid through its link, and the passed payment is not stored.
    EXPECT_TRUE(Payments().SaveForDocument(*reminder, *unused));
    EXPECT_EQ(unused->Uniq, 0);
    EXPECT_EQ(Value("SELECT PAYMENT_VALUE FROM payments WHERE LINK = 7505"), "50.0000");
    const auto invoice = Till().Documents->Load(7505);
    ASSERT_NE(invoice, nullptr);
    auto invoicePayment = Payments().New(*invoice, "SI");
    ASSERT_NE(invoicePayment, nullptr);
    // For a plain invoice the given payment is saved and gets a Uniq.
    EXPECT_TRUE(Payments().SaveForDocument(*invoice, *invoicePayment));
    EXPECT_GT(invoicePayment->Uniq, 0);
}

// A document that is not a reminder, or a reminder without items, pays nothing.
TEST_F(SaveForWarningTest, OnlyARemindersWithItemsPay) {
    AddHeader(7601, 1, "10.00", "0");
    LogLines log;
    // A document that is not a reminder returns true and only logs.
    EXPECT_TRUE(Payments().SaveForWarning(7601));
    EXPECT_TRUE(log.Contains("Document 2026-01-07601 is not a warning"));
    // An unknown document id also returns true.
    EXPECT_TRUE(Payments().SaveForWarning(987654));
    AddHeader(7602, 15, "0", "0");
    // A reminder without items returns true and logs that it is empty.
    EXPECT_TRUE(Payments().SaveForWarning(7602));
    EXPECT_TRUE(log.Contains("Warning 2026-15-07602 is empty"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK IN (7601, 7602)"), 0);
}

} // namespace
} // namespace vesk::test
