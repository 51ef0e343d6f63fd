// Finishing a sale on the sale screen against the demo database: the payment dialog in two
// modes, the cash tendered and the change, the saved document and its partner payments, a
// cancelled payment, and a save that fails.

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosPayment.h"
#include "sale/TCheckoutServices.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

namespace vesk {
namespace {

// Barcodes scanned in the tests below. The price and rate beside each are the demo prices that the
// checks on totals are worked out from.
constexpr const char* kEspresso = "3837001000015";  // 1,60, 22 %
constexpr const char* kCroissant = "3837001000596"; // 1,80, 9,5 %
// Payment mode ids that the payment dialog selects. The saved payments are checked against them as
// text in PAYMENT_MODE.
constexpr int kCash = 1;
constexpr int kMastercard = 2;

// Turns a literal into a two-decimal Money, with halves rounded to even, so expected amounts
// compare by cents with what the screen and the database hold.
Money Eur(double amount) {
    return Money::FromDouble(amount, 2, RoundingMode::TiesToEven);
}

// A sale screen fixture with real checkout services built on the root's partner and payment
// managers, so finishing a sale writes a document header and its payments to the demo database.
class TfrmPOSCheckoutTest : public test::SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        // The root's partners and payments, recording "ana" as the operator.
        appSettings_.OwnerId = 2;
        // Both managers are the root's own and record "ana", the same name the Operator callback
        // below returns.
        partners_ = root_->Partners();
        partners_->SetCurrentUser("ana");
        payments_ = root_->Payments();
        payments_->SetCurrentUser("ana");
        // Payments must not be skipped: the first test reads them back from the payments table,
        // and the second counts that they are not written.
        appSettings_.Server.SkipPayments = false;
        // The parts hold pointers to the fixture's members, so the checkout services are only
        // valid while the fixture lives.
        TCheckoutServices::TParts parts;
        parts.Documents = documents_;
        parts.Tables = tableManager_;
        parts.Partners = partners_;
        parts.Payments = payments_;
        parts.Settings = &appSettings_;
        parts.Operator = [] { return std::string("ana"); };
        checkout_ = std::make_unique<TCheckoutServices>(std::move(parts));
    }

    /// The sale screen with the two products rung up.
    std::unique_ptr<TfrmPOS> ScreenWithTwoProducts() {
        // Built without a checkout first; SetCheckout attaches the services together with the
        // settings read from appSettings_ and the table manager.
        auto screen = std::make_unique<TfrmPOS>(nullptr, *services_, settings_,
                                                TSaleOperator{QStringLiteral("Ana"), false, false},
                                                &prompts_);
        screen->SetCheckout(*checkout_,
                            TCheckoutServices::ReadSettings(appSettings_, *tableManager_, false));
        // The fixed size makes the grabbed picture of the finished sale the same on every run.
        screen->resize(1280, 800);
        screen->show();
        // Each code is typed into the input and confirmed with Return, as a scanner would, giving
        // a total of 1,60 + 1,80 = 3,40.
        for (const char* code : {kEspresso, kCroissant}) {
            QTest::keyClicks(screen->Input(), QString::fromLatin1(code));
            QTest::keyClick(screen->Input(), Qt::Key_Return);
        }
        return screen;
    }

    /// Answers the payment dialogs in turn: a mode and OK or "Delno plačilo". The first
    /// dialog is drawn into `picture` when one is given.
    void PayWith(std::vector<std::pair<int, int>> answers, QImage* picture = nullptr) {
        // The closure moves in the answers and keeps its own counter, so each payment dialog
        // opened consumes the next answer. If a dialog is not a payment dialog, or no answer is
        // left, the test fails and the dialog is rejected.
        prompts_.RunScript = [answers = std::move(answers), next = std::size_t{0},
                              picture](QDialog& dialog) mutable {
            auto* payment = dynamic_cast<TfrmPosPayment*>(&dialog);
            if (!payment || next >= answers.size()) {
                ADD_FAILURE() << "unexpected dialog";
                return int(QDialog::Rejected);
            }
            const auto [mode, answer] = answers[next++];
            EXPECT_TRUE(payment->SelectPayment(mode));
            // `next` has already been advanced, so 1 means the first dialog. It is resized before
            // grabbing so the picture is 560 × 620, as the test asserts.
            if (picture && next == 1) {
                payment->resize(560, 620);
                *picture = payment->grab().toImage();
            }
            // The answer becomes the dialog's result. In these tests mrPartial is followed by a
            // prompt for the part amount and another dialog, mrOk finishes the sale, and mrCancel
            // drops the payment.
            return answer;
        };
    }

    // The payments linked to one header, in UNIQ order, so row 0 is read as the first payment
    // made.
    [[nodiscard]] std::vector<test::TestSql::Row> PaymentsOf(int uniq) {
        return sql_->Rows("SELECT PAYMENT_MODE, PAYMENT_VALUE, PAYMENT_TAX, STATUS, NOTES, "
                          "OUTGOING FROM payments WHERE LINK = "
                          + std::to_string(uniq) + " ORDER BY UNIQ");
    }

    TPartnerManager* partners_ = nullptr;
    TPartnerPaymentManager* payments_ = nullptr;
    std::unique_ptr<TCheckoutServices> checkout_;
};

// Trace: the total is 3,40, the card pays 2,00 as a part, and 1,40 is left. The customer hands
// over 5,00 in cash, so the change is 5,00 − 1,40 = 3,60, shown negative. The cash payment is
// stored as 1,40, not as the 5,00 tendered.
TEST_F(TfrmPOSCheckoutTest, CardPartAndCashRestAreSavedWithTheReceiptAndTheChangeIsShown) {
    auto screen = ScreenWithTwoProducts();
    ASSERT_EQ(screen->TotalText(), QStringLiteral("3,40 €"));
    QImage dialog;
    PayWith({{kMastercard, TfrmPosPayment::mrPartial}, {kCash, TfrmPosPayment::mrOk}}, &dialog);
    prompts_.Amounts = {Eur(2.00), Eur(5.00)}; // the card part, then the cash tendered

    // F12 opens the payment dialog, which the script answers.
    QTest::keyClick(screen->Input(), Qt::Key_F12);

    // The dialog picture and the finished screen are saved as PNG files in the docs folder made
    // under a scratch folder; each save must succeed.
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    ASSERT_EQ(dialog.size(), QSize(560, 620));
    ASSERT_TRUE(dialog.save(QString::fromStdString((folder / "payment-dialog.png").string())));
    const QImage finished = screen->grab().toImage();
    ASSERT_TRUE(finished.save(QString::fromStdString((folder / "sale-finished.png").string())));

    EXPECT_EQ(prompts_.AmountQuestions,
              QStringList({QStringLiteral("Vpiši znesek / Način plačila: Plačilna kartica "
                                          "Mastercard"),
                           QStringLiteral("Prejeta gotovina / Vnesi znesek, ki ti ga je dala "
                                          "stranka")}));
    EXPECT_EQ(screen->ChangeText(), QStringLiteral("-3,60 €"));
    EXPECT_EQ(screen->TotalText(), QStringLiteral("3,40 €")) << "the total stays in view";
    EXPECT_EQ(screen->BillList()->rowCount(), 0) << "a new sale is ready";

    // The newest header of type 1 is the receipt just saved, and its ID is the LINK of its
    // payments.
    const auto header = sql_->Rows("SELECT ID, SUM_RETAILTAX, SUM_TAX FROM doc_headers "
                                   "WHERE DOC_TYPE = 1 ORDER BY ID DESC LIMIT 1");
    ASSERT_EQ(header.size(), 1u);
    const int uniq = std::stoi(*header[0][0]);
    EXPECT_EQ(Money::FromDouble(std::stod(*header[0][1])), Eur(3.40));
    const auto payments = PaymentsOf(uniq);
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(*payments[0][0], std::to_string(kMastercard));
    EXPECT_EQ(Money::FromDouble(std::stod(*payments[0][1])), Eur(2.00));
    // The whole document VAT goes with the first payment, so the cash row below carries zero tax.
    EXPECT_EQ(Money::FromDouble(std::stod(*payments[0][2])),
              Money::FromDouble(std::stod(*header[0][2])))
        << "the first payment carries the VAT";
    EXPECT_EQ(*payments[1][0], std::to_string(kCash));
    EXPECT_EQ(Money::FromDouble(std::stod(*payments[1][1])), Eur(1.40));
    EXPECT_EQ(Money::FromDouble(std::stod(*payments[1][2])), Money());
    for (const auto& payment : payments) {
        EXPECT_EQ(*payment[3], "4");
        EXPECT_EQ(payment[4]->rfind("Plačilo dok.: ", 0), 0u);
        EXPECT_EQ(*payment[5], "0");
    }
}

TEST_F(TfrmPOSCheckoutTest, CancelledPaymentOrFailedSaveKeepsTheSaleAndWritesNothing) {
    // Counts are compared as text; a count that cannot be read becomes "?" and would fail the
    // comparison.
    const auto countOf = [this](const char* table) {
        return sql_->Value(std::string("SELECT COUNT(*) FROM ") + table).value_or("?");
    };
    const std::string headers = countOf("doc_headers");
    const std::string payments = countOf("payments");

    auto screen = ScreenWithTwoProducts();
    // Cancelling the second dialog, after a 1,00 card part, must undo that part too: both bill
    // rows stay and neither table grows.
    PayWith({{kMastercard, TfrmPosPayment::mrPartial}, {kCash, TfrmPosPayment::mrCancel}});
    prompts_.Amounts = {Eur(1.00)};
    QTest::keyClick(screen->Input(), Qt::Key_F12);
    EXPECT_EQ(screen->BillList()->rowCount(), 2);
    EXPECT_EQ(countOf("doc_headers"), headers);
    EXPECT_EQ(countOf("payments"), payments);

    // The server refuses every new header: the sale is not stored, nothing is paid.
    ASSERT_TRUE(sql_->Exec("CREATE TRIGGER refuse_headers BEFORE INSERT ON doc_headers FOR EACH "
                           "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    PayWith({{kCash, TfrmPosPayment::mrOk}});
    prompts_.Amounts = {Eur(10.00)};
    // Cleared so the check below sees only what the failed save reported.
    prompts_.Messages.clear();
    QTest::keyClick(screen->Input(), Qt::Key_F12);
    // The trigger is dropped before the checks, so only this one save is refused.
    ASSERT_TRUE(sql_->Exec("DROP TRIGGER refuse_headers"));

    EXPECT_EQ(screen->BillList()->rowCount(), 2) << "the sale stays on the screen";
    EXPECT_FALSE(prompts_.Messages.isEmpty()) << "the operator is told";
    EXPECT_EQ(countOf("doc_headers"), headers);
    EXPECT_EQ(countOf("payments"), payments);
}

} // namespace
} // namespace vesk
