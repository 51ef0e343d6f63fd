// A sale on the till as the operator makes it, from the PIN pad to the printed receipt: two
// products scanned, 10,00 € paid by card and the rest in cash. The receipt is saved with its
// payments, registered with the tax authority's stand-in, printed into the till's PDF folder
// and its total shown on the customer display.

#include "MainFormFixture.h"
#include "app/TfrmMain.h"
#include "config/PasswordScrambling.h"
#include "config/TTempFolder.h"
#include "data/Money.h"
#include "data/TMoneyFormatter.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "messaging/MqttTestSupport.h"
#include "pos/TNumberField.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosBooking.h"
#include "pos/TfrmPosCalc.h"
#include "pos/TfrmPosPayment.h"
#include "printing/PrintTestSupport.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>

namespace vesk {
namespace {

constexpr const char* kCoffeeBeans = "3837001000749"; // 19,90 €, 9,5 %
constexpr const char* kHoney = "3837001000756";       // 8,50 €, 9,5 %
constexpr int kCash = 1;
constexpr int kMastercard = 2;

Money Eur(const std::optional<std::string>& text) {
    return text ? Money::FromDouble(std::stod(*text), 2, RoundingMode::TiesToEven) : Money();
}

Money Eur(double amount) {
    return Money::FromDouble(amount, 2, RoundingMode::TiesToEven);
}

/// The documentation's pictures go to the source tree with VESK_WRITE_DOCS=1, else they
/// are drawn into the test's folder and thrown away.
std::filesystem::path DocsFolder(const std::filesystem::path& scratch) {
    const char* write = std::getenv("VESK_WRITE_DOCS");
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    if (write && std::string(write) == "1" && root) {
        const auto folder = std::filesystem::path(root) / "docs" / "screenshots";
        std::filesystem::create_directories(folder);
        return folder;
    }
    return scratch;
}

// The operator's answers to the dialogs a sale opens, in order: the payment modes with the
// tile tapped, the amounts typed (none: the proposed amount stands). A dialog not scripted
// goes to `Other`; without it, or when it declines, the dialog is closed as unexpected.
class TDialogAnswers {
public:
    struct TPaymentAnswer {
        int Mode;
        const char* Tile;
    };

    void Answer(QWidget* modal) {
        if (auto* payment = qobject_cast<TfrmPosPayment*>(modal); payment && !Payments.empty()) {
            const auto answer = Payments.front();
            Payments.pop_front();
            EXPECT_TRUE(payment->SelectPayment(answer.Mode));
            Click(payment, answer.Tile);
            return;
        }
        if (auto* amount = qobject_cast<TfrmPosCalc*>(modal); amount && !Amounts.empty()) {
            const auto* subtitle = amount->findChild<QLabel*>(QStringLiteral("lblSubtitle"));
            Questions << amount->windowTitle() + " / " + (subtitle ? subtitle->text() : QString());
            if (const auto value = Amounts.front())
                amount->Field()->SetValue(*value, 2);
            Amounts.pop_front();
            Click(amount, "btnOK");
            return;
        }
        if (Other && Other(modal))
            return;
        Unexpected << modal->metaObject()->className();
        modal->close();
    }

    static void Click(QWidget* dialog, const char* name) {
        auto* tile = dialog->findChild<TTouchTile*>(QString::fromLatin1(name));
        ASSERT_NE(tile, nullptr) << name;
        QTest::mouseClick(tile, Qt::LeftButton);
    }

    std::deque<TPaymentAnswer> Payments;
    std::deque<std::optional<std::int64_t>> Amounts;
    std::function<bool(QWidget*)> Other;
    QStringList Questions;
    QStringList Unexpected;
};

// The till started from its INI file on a demo database of its own, with the fiscal
// settings pointing at the stand-in, receipts printed into a PDF folder and the customer
// display on the test broker.
class TfrmMainSaleTest : public test::MainFormTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki_.Ok());
        const auto fiscal = pki_.Settings(furs_.Url(), "https://localhost:1/none");
        ASSERT_NO_FATAL_FAILURE(PrepareTill("frmmain-sale", [&](const std::filesystem::path& root) {
            const auto passphrase = root / "cert-passphrase";
            WriteOwnerOnly(passphrase, test::TFursTestPki::Passphrase);
            printed_ = root / "printed";
            const auto& premises = fiscal.PoslovniProstor;
            return "\n[Settings]\nMqttDisplayName=Display\n\n[Print]\nPosPrinter=pdf:"
                   + printed_.string() + "\n\n[TaxSettings]\nActive=1\nOznakaProstora="
                   + fiscal.OznakaProstora + "\nOznakaNaprave=" + fiscal.OznakaNaprave
                   + "\nStKatastrskeObcine=" + premises.StKatastrskeObcine
                   + "\nStStavbe=" + premises.StStavbe + "\nStDelaStavbe=" + premises.StDelaStavbe
                   + "\nUlica=" + premises.Ulica + "\nHisnaStevilka=" + premises.HisnaStevilka
                   + "\nNaselje=" + premises.Naselje + "\nPosta=" + premises.Posta
                   + "\nPostnaStevilka=" + premises.PostnaStevilka
                   + "\nCertSerial=" + fiscal.CertSerial + "\nUseTest=1\nTimeOut=4000\nCertFolder="
                   + fiscal.CertFolder + "\nCertFile=" + fiscal.CertFile
                   + "\nCaFile=" + fiscal.CaFile + "\nTestUrl=" + fiscal.TestUrl
                   + "\nCertPassphraseFile=" + passphrase.string() + "\n";
        }));
        options_.ShowReady = nullptr; // the real sale screen
        // The customer display listens on the test broker.
        ASSERT_TRUE(sql_.Exec("UPDATE vars SET `VALUE` = \"" + test::TestServer::MqttHost()
                              + "\" WHERE `VAR` = \"MQTT_HOST\""));
        ASSERT_TRUE(sql_.Exec("UPDATE vars SET `VALUE` = \""
                              + std::to_string(test::TestServer::MqttPort())
                              + "\" WHERE `VAR` = \"MQTT_PORT\""));
        // The till sends only with a broker account, as a shop's broker demands one.
        ASSERT_TRUE(
            sql_.Exec("UPDATE vars SET `VALUE` = \"till\" WHERE `VAR` = \"MQTT_USERNAME\""));
    }
    void TearDown() override { temp_.reset(); }

    /// Runs the start-up timer's work, which opens the sale screen, does `work` on it while
    /// `answers` answers every dialog it opens, then closes it. False when no sale screen
    /// opened.
    bool OnSaleScreen(TfrmMain& form, TDialogAnswers& answers,
                      const std::function<void(TfrmPOS&)>& work) {
        bool ran = false;
        // Two timers: a timer's handler does not run again while it is busy, and the work
        // waits in the dialogs the other one answers.
        QTimer dialogs;
        dialogs.setInterval(30);
        QObject::connect(&dialogs, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<TfrmPOS*>(modal))
                answers.Answer(modal);
        });
        QTimer start;
        start.setInterval(50);
        int waited = 0;
        QObject::connect(&start, &QTimer::timeout, [&] {
            auto* sale = qobject_cast<TfrmPOS*>(QApplication::activeModalWidget());
            if (!sale && ++waited < 200)
                return;
            start.stop();
            if (!sale) {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            QTimer::singleShot(0, [&, sale] {
                sale->resize(1280, 800);
                dialogs.start();
                work(*sale);
                dialogs.stop();
                ran = true;
                sale->close();
            });
        });
        start.start();
        form.StartupTimerFired();
        return ran;
    }

    const test::TFursTestPki& pki_ = test::TFursTestPki::Instance();
    test::TFakeFurs furs_{pki_};
    test::TestSql sql_{Database().Params()};
    std::filesystem::path printed_;
};

TEST_F(TfrmMainSaleTest, ScannedSalePaidByCardAndCashIsSavedRegisteredPrintedAndDisplayed) {
    test::TPeer display(test::UniqueName("display"));
    display.Subscribe("vesk/" + Database().Params().Database + "/#");
    const std::string lastHeader =
        sql_.Value("SELECT IFNULL(MAX(ID), 0) FROM doc_headers").value_or("0");

    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();

    test::TScratchFolder scratch;
    const auto docs = DocsFolder(scratch.Path());
    TDialogAnswers answers;
    // 10,00 € by card ("Delno plačilo"), the rest in cash with 20,00 € handed over.
    answers.Payments = {{kMastercard, "btnPartial"}, {kCash, "btnOK"}};
    answers.Amounts = {100000, 200000};
    QString changeShown;
    QString totalShown;
    int billRowsAfter = -1;
    const bool saleRan = OnSaleScreen(form, answers, [&](TfrmPOS& sale) {
        for (const char* code : {kCoffeeBeans, kHoney}) {
            QTest::keyClicks(sale.Input(), QString::fromLatin1(code));
            QTest::keyClick(sale.Input(), Qt::Key_Return);
        }
        totalShown = sale.TotalText();
        QTest::keyClick(sale.Input(), Qt::Key_F12);
        changeShown = sale.ChangeText();
        billRowsAfter = sale.BillList()->rowCount();
        (void)sale.grab().toImage().save(
            QString::fromStdString((docs / "till-sale-done.png").string()));
    });
    ASSERT_TRUE(saleRan) << "the sale screen did not open\n" << Log();
    EXPECT_TRUE(answers.Unexpected.isEmpty()) << answers.Unexpected.join(", ").toStdString();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(" | ").toStdString();
    EXPECT_EQ(totalShown, QStringLiteral("28,40 €"));
    EXPECT_EQ(answers.Questions,
              QStringList({QStringLiteral("Vpiši znesek / Način plačila: Plačilna kartica "
                                          "Mastercard"),
                           QStringLiteral("Prejeta gotovina / Vnesi znesek, ki ti ga je dala "
                                          "stranka")}));
    EXPECT_EQ(changeShown, QStringLiteral("-1,60 €")) << "18,40 € due, 20,00 € handed over";
    EXPECT_EQ(billRowsAfter, 0) << "a new sale is ready";

    // The receipt and its payments, to the cent.
    const auto header =
        sql_.Rows("SELECT ID, BUSINESS_YEAR, DOC_ID, SUM_RETAILTAX, SUM_TAX, IFNULL(EOR, ''), "
                  "IFNULL(ZOI, ''), PRINT_COUNT FROM doc_headers WHERE DOC_TYPE = 1 AND ID > "
                  + lastHeader);
    ASSERT_EQ(header.size(), 1u) << Log();
    const std::string id = *header[0][0];
    EXPECT_EQ(Eur(header[0][3]), Eur(28.40));
    const auto payments = sql_.Rows("SELECT PAYMENT_MODE, PAYMENT_VALUE, PAYMENT_TAX FROM "
                                    "payments WHERE LINK = "
                                    + id + " ORDER BY UNIQ");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(*payments[0][0], std::to_string(kMastercard));
    EXPECT_EQ(Eur(payments[0][1]), Eur(10.00));
    EXPECT_EQ(Eur(payments[0][2]), Eur(header[0][4])) << "the first payment carries the VAT";
    EXPECT_EQ(*payments[1][0], std::to_string(kCash));
    EXPECT_EQ(Eur(payments[1][1]), Eur(18.40));

    // Registered once with the stand-in; the EOR it gave is the stored one.
    const auto requests = furs_.Requests();
    ASSERT_EQ(requests.size(), 1u) << Log();
    EXPECT_TRUE(requests[0].Problems.empty()) << ::testing::PrintToString(requests[0].Problems);
    EXPECT_NE(requests[0].Body.find("<fu:InvoiceAmount>28.4</fu:InvoiceAmount>"), std::string::npos)
        << requests[0].Body;
    EXPECT_FALSE(requests[0].Eor.empty());
    EXPECT_EQ(*header[0][5], requests[0].Eor);
    EXPECT_EQ(*header[0][6], requests[0].ProtectedId);

    // Printed into the PDF folder under its number, with the total and the EOR on it; the
    // print counts because the device reported the job done.
    char number[32];
    std::snprintf(number, sizeof number, "%s-01-%05d", header[0][1]->c_str(),
                  std::stoi(*header[0][2]));
    const auto receipt = printed_ / (std::string(number) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(receipt)) << receipt << "\n" << Log();
    const std::string text = test::PdfText(receipt);
    EXPECT_NE(text.find("PP1-BL1-" + *header[0][2]), std::string::npos) << text;
    EXPECT_NE(text.find("28,40"), std::string::npos) << text;
    EXPECT_NE(test::Squeezed(text).find(requests[0].Eor), std::string::npos) << text;
    EXPECT_EQ(*header[0][7], "1");
    (void)test::CommandOutput("pdftoppm -r 110 -png -singlefile '" + receipt.string() + "' '"
                              + (docs / "till-sale-receipt").string() + "'");

    // The customer display got the total.
    const auto shown = display.WaitFor([](const test::TReceived& message) {
        return message.Payload.find("SHOW_MESSAGE") != std::string::npos
               && message.Payload.find("28.40") != std::string::npos;
    });
    ASSERT_TRUE(shown) << "no total on the display";
    // The caption is the shop's LED_TOTALTEXT; the amount is right-aligned on 20 places.
    const std::string caption =
        sql_.Value("SELECT `VALUE` FROM vars WHERE `VAR` = \"LED_TOTALTEXT\"").value_or("TOTAL");
    EXPECT_NE(shown->Payload.find("LINE1=" + caption + ",LINE2=           28.40 EUR"),
              std::string::npos)
        << shown->Payload;
    EXPECT_NE(shown->Payload.find("Display"), std::string::npos) << shown->Payload;
    form.FormClose();
}

// A stay billed on the sale screen ("Rezervacije", the booking picked, paid in cash) is
// registered like every sale and, with HOSTEL_BILL_CLOSE, closes the stay it was made for.
TEST_F(TfrmMainSaleTest, BookingBilledOnTheSaleScreenIsRegisteredAndClosesTheStay) {
    constexpr int kBooking = 1; // JANEZ NOVAK, from today for two nights, guest partner 8
    ASSERT_TRUE(sql_.Exec("UPDATE vars SET `VALUE` = \"1\" WHERE `VAR` = \"HOSTEL_BILL_CLOSE\""));
    ASSERT_EQ(sql_.Value("SELECT ITEM_STATUS FROM hostel WHERE ID = " + std::to_string(kBooking)),
              "1");
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();

    TDialogAnswers answers;
    answers.Payments = {{kCash, "btnOK"}};
    answers.Amounts = {std::nullopt}; // the guest hands over exactly the bill
    int chosen = 0;
    answers.Other = [&chosen](QWidget* modal) {
        auto* picker = qobject_cast<TfrmPosBooking*>(modal);
        if (!picker)
            return false;
        QTableWidget* grid = picker->Grid();
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (grid->item(row, column)
                    && grid->item(row, column)->text() == QStringLiteral("JANEZ NOVAK"))
                    grid->setCurrentCell(row, column);
        TDialogAnswers::Click(picker, "btnOK");
        chosen = picker->ChosenId();
        return true;
    };
    QString totalShown;
    const bool ran = OnSaleScreen(form, answers, [&](TfrmPOS& sale) {
        auto* bookings = sale.findChild<TTouchTile*>(QStringLiteral("btnBookings"));
        ASSERT_NE(bookings, nullptr);
        QTest::mouseClick(bookings, Qt::LeftButton);
        totalShown = sale.TotalText();
        QTest::keyClick(sale.Input(), Qt::Key_F12);
    });
    ASSERT_TRUE(ran) << Log();
    EXPECT_EQ(chosen, kBooking);
    EXPECT_TRUE(answers.Unexpected.isEmpty()) << answers.Unexpected.join(", ").toStdString();
    EXPECT_TRUE(answers.Payments.empty() && answers.Amounts.empty()) << "the bill was not paid";

    const auto bill = sql_.Rows("SELECT ID, SUM_RETAILTAX, IFNULL(EOR, ''), PARTNER_ID FROM "
                                "doc_headers WHERE DOC_TYPE = 1 AND LINK_TO_DOC = \"HOSTEL:"
                                + std::to_string(kBooking) + "\"");
    ASSERT_EQ(bill.size(), 1u) << Log();
    const Money total = Eur(bill[0][1]);
    EXPECT_GT(total, Money());
    EXPECT_EQ(QString::fromStdString(TMoneyFormatter::ToOperator(total, 2)) + " €", totalShown);
    EXPECT_EQ(*bill[0][3], "8") << "the guest is the bill's partner";
    EXPECT_EQ(
        Eur(sql_.Value("SELECT SUM(PAYMENT_VALUE) FROM payments WHERE LINK = " + *bill[0][0])),
        total);
    const auto requests = furs_.Requests();
    ASSERT_EQ(requests.size(), 1u) << Log();
    EXPECT_TRUE(requests[0].Problems.empty()) << ::testing::PrintToString(requests[0].Problems);
    EXPECT_EQ(*bill[0][2], requests[0].Eor);
    EXPECT_EQ(sql_.Value("SELECT ITEM_STATUS FROM hostel WHERE ID = " + std::to_string(kBooking)),
              "7")
        << "the paid bill closes the stay";
    form.FormClose();
}

} // namespace
} // namespace vesk
