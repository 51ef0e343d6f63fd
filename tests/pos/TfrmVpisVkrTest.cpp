/*
 * Tests the dialog that collects an invoice number, a set number and a serial number into a
 * TSalesBook. Proposed numbers prefill the fields. The keypad and the keyboard then edit them, and
 * OK closes the dialog only when all three numbers are complete. The constructor's last argument
 * is true when numbers were proposed, and only then can the dialog be cancelled. The two number
 * tiles ask through the amount dialog: either the real TfrmPosCalc, answered from a zero-delay
 * timer, or a replaced AskNumber hook.
 */
#include "pos/TfrmVpisVkr.h"

#include "PosDialogFixture.h"
#include "pos/TfrmPosCalc.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

namespace vesk {
namespace {

using TfrmVpisVkrTest = test::PosDialogTest;

// The proposed numbers fill the fields; the keypad types into the focused one, "C" clears
// it, and OK hands back what is on screen.
TEST_F(TfrmVpisVkrTest, ProposedNumbersAreEditedOnTheKeypad) {
    TfrmVpisVkr dialog(nullptr, TSalesBook{"42", "3", "AB12-1234567"}, true);
    dialog.show();
    EXPECT_EQ(dialog.Title(), QStringLiteral("Vpis VKR"));
    EXPECT_EQ(dialog.SalesBook(), (TSalesBook{"42", "3", "AB12-1234567"}));
    EXPECT_TRUE(dialog.NumbersComplete());

    // Keypad tiles type into whichever field has focus, so focus is set before each sequence of
    // taps.
    dialog.InvoiceField()->setFocus();
    TapCaption(dialog, QStringLiteral("C"));
    EXPECT_TRUE(dialog.InvoiceField()->text().isEmpty());
    for (const char* caption : {"4", "3"})
        TapCaption(dialog, QString::fromLatin1(caption));
    EXPECT_EQ(dialog.InvoiceField()->text(), QStringLiteral("43"));

    dialog.SetField()->setFocus();
    TapCaption(dialog, QStringLiteral("C"));
    for (const char* caption : {"1", "2", "7"})
        TapCaption(dialog, QString::fromLatin1(caption));
    // Tapping 1, 2 and 7 leaves "12": the third digit is dropped at the two-digit limit.
    EXPECT_EQ(dialog.SetField()->text(), QStringLiteral("12")) << "a set has at most 2 digits";
    TapCaption(dialog, QStringLiteral(","));
    EXPECT_EQ(dialog.SetField()->text(), QStringLiteral("12")) << "only digits";

    QSignalSpy finished(&dialog, &QDialog::finished);
    Tap(dialog, "btnOK");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SalesBook(), (TSalesBook{"43", "12", "AB12-1234567"}));
}

// OK with a missing number marks what is missing and stays open; without numbers from the
// document there is no cancel, neither the tile nor Escape.
TEST_F(TfrmVpisVkrTest, MissingNumbersKeepTheDialogOpen) {
    // No proposed numbers: the cancel tile is hidden and Escape is ignored.
    TfrmVpisVkr dialog(nullptr, TSalesBook{}, false);
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    auto* cancel = dialog.findChild<TTouchTile*>(QStringLiteral("btnCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisibleTo(&dialog));
    QTest::keyClick(dialog.InvoiceField(), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 0);

    Tap(dialog, "btnOK");
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dialog.InvoiceMissing()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.SetMissing()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.SerialMissing()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.InvoiceMissing()->text(), QStringLiteral("Vpiši št. računa"));
    EXPECT_EQ(dialog.SetMissing()->text(), QStringLiteral("Vpiši št. seta"));
    EXPECT_EQ(dialog.SerialMissing()->text(), QStringLiteral("Vpiši serijsko številko VKR"));

    QTest::keyClicks(dialog.InvoiceField(), QStringLiteral("17"));
    QTest::keyClicks(dialog.SetField(), QStringLiteral("5"));
    dialog.SerialField()->setFocus();
    // Moves the cursor to the start so the typed characters fill the serial field from its first
    // position.
    dialog.SerialField()->setCursorPosition(0);
    QTest::keyClicks(dialog.SerialField(), QStringLiteral("Xy9Z123"));
    Tap(dialog, "btnOK");
    EXPECT_EQ(finished.count(), 0) << "a serial number of 7 characters is not complete";
    EXPECT_FALSE(dialog.InvoiceMissing()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.SetMissing()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.SerialMissing()->isVisibleTo(&dialog));

    // The field inserts the dash itself after the first four characters, so "Xy9Z123" followed by
    // "4567" becomes "Xy9Z-1234567".
    QTest::keyClicks(dialog.SerialField(), QStringLiteral("4567"));
    EXPECT_EQ(dialog.SerialField()->text(), QStringLiteral("Xy9Z-1234567"));
    // Return in a field acts as OK once all three numbers are complete.
    QTest::keyClick(dialog.SerialField(), Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SalesBook(), (TSalesBook{"17", "5", "Xy9Z-1234567"}));
}

// The two tiles ask with the amount dialog; a set number it cannot hold leaves the field.
TEST_F(TfrmVpisVkrTest, TilesEnterNumbersThroughTheAmountDialog) {
    TfrmVpisVkr dialog(nullptr, TSalesBook{"9", "1", "AAAA-0000001"}, true);
    dialog.show();
    // The real amount dialog, answered while it runs modally.
    QString askedTitle;
    // A zero-delay timer fires inside the amount dialog's own modal loop, so the lambda finds that
    // dialog as the active modal widget. A failed ASSERT there returns only from the lambda.
    QTimer::singleShot(0, [&] {
        auto* calc = qobject_cast<TfrmPosCalc*>(QApplication::activeModalWidget());
        ASSERT_NE(calc, nullptr);
        askedTitle = calc->Title();
        // "C" first clears the starting value of 9, so the field ends at 250.
        for (const char* caption : {"C", "2", "5", "0"})
            TapCaption(*calc, QString::fromLatin1(caption));
        Tap(*calc, "btnOK");
    });
    Tap(dialog, "btnInvoiceNumber");
    EXPECT_EQ(askedTitle, QStringLiteral("Vpiši št. rač."));
    EXPECT_EQ(dialog.InvoiceField()->text(), QStringLiteral("250"));

    std::vector<std::pair<QString, qint64>> asked;
    std::optional<qint64> answer = 123;
    // The hook gets the title and the start value and returns the number; nullopt stands for
    // cancel.
    dialog.AskNumber = [&](const QString& title, qint64 start) {
        asked.emplace_back(title, start);
        return answer;
    };
    // The answer 123 has three digits, more than a set number holds, so the field keeps 1.
    Tap(dialog, "btnSetNumber");
    EXPECT_EQ(dialog.SetField()->text(), QStringLiteral("1"));
    answer = 7;
    Tap(dialog, "btnSetNumber");
    EXPECT_EQ(dialog.SetField()->text(), QStringLiteral("7"));
    answer = std::nullopt;
    Tap(dialog, "btnSetNumber");
    EXPECT_EQ(dialog.SetField()->text(), QStringLiteral("7")) << "cancel keeps the number";
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, QStringLiteral("Vpiši št. seta"));
    EXPECT_EQ(asked[0].second, 1);
    // The start value is the field's current number: 1 after the rejected 123, and 7 after 7 was
    // accepted.
    EXPECT_EQ(asked[1].second, 1);
    EXPECT_EQ(asked[2].second, 7);

    // Cancel is available here because the dialog was opened with proposed numbers.
    Tap(dialog, "btnCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
} // namespace vesk
