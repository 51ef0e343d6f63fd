/*
 * Checks the quantity dialog in its two layouts: quantity alone, where Enter accepts at once, and
 * quantity with a factor, where Enter first moves to the factor. Values are read both as doubles
 * and as integers scaled by 10000.
 */
#include "pos/TfrmPosQty.h"

#include "PosDialogFixture.h"
#include "pos/TNumberField.h"

#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmPosQtyTest = test::PosDialogTest;

// Without a factor label Enter in the quantity is OK at once and the factor is 1.
TEST_F(TfrmPosQtyTest, QuantityAlone) {
    // Empty factor label and title: the title falls back to the quantity label and the factor
    // field is hidden, giving a dialog 673 pixels high against 780 with the factor.
    TfrmPosQty qty(nullptr, QString(), QStringLiteral("Količina"), QString(), 3, 2.5, 1);
    EXPECT_EQ(qty.Title(), QStringLiteral("Količina"));
    EXPECT_EQ(qty.height(), 673);
    EXPECT_FALSE(qty.FactorField()->isVisibleTo(&qty));
    qty.show();
    QSignalSpy finished(&qty, &QDialog::finished);
    // "C" clears the preset 3, so the keypad builds 3,5 from empty.
    TapCaption(qty, QStringLiteral("C"));
    TapCaption(qty, QStringLiteral("3"));
    TapCaption(qty, QStringLiteral(","));
    TapCaption(qty, QStringLiteral("5"));
    QTest::keyClick(qty.QtyField(), Qt::Key_Enter);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(qty.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(qty.Qty(), 3.5);
    // The scaled factor: 1 times 10000.
    EXPECT_EQ(qty.FactorValue(), 10000);
    EXPECT_DOUBLE_EQ(qty.Factor(), 1.0) << "a hidden factor is 1 whatever was passed";
}

// With a factor, Enter in the quantity moves on; the keypad types into the focused field.
TEST_F(TfrmPosQtyTest, QuantityAndFactor) {
    TfrmPosQty qty(nullptr, QStringLiteral("Faktor"), QStringLiteral("Kosov"),
                   QStringLiteral("Pakiranje"), 2, 6, 2);
    EXPECT_EQ(qty.height(), 780);
    EXPECT_EQ(qty.Title(), QStringLiteral("Pakiranje"));
    qty.show();
    QSignalSpy finished(&qty, &QDialog::finished);
    EXPECT_EQ(qty.QtyField()->text(), QStringLiteral("2"));
    EXPECT_EQ(qty.FactorField()->text(), QStringLiteral("6"));
    QTest::keyClick(qty.QtyField(), Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(qty.focusWidget(), qty.FactorField());
    // With focus on the factor field the keypad types there: C, 1, 2, then +/- give -12, read
    // scaled as -120000, while the quantity stays 2 (20000).
    TapCaption(qty, QStringLiteral("C"));
    TapCaption(qty, QStringLiteral("1"));
    TapCaption(qty, QStringLiteral("2"));
    TapCaption(qty, QStringLiteral("+/-"));
    EXPECT_EQ(qty.FactorValue(), -120000);
    EXPECT_EQ(qty.QtyValue(), 20000) << "the quantity was not touched";
    QTest::keyClick(qty.FactorField(), Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(qty.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(qty.Factor(), -12.0);
}

TEST_F(TfrmPosQtyTest, EscapeCancels) {
    TfrmPosQty qty(nullptr, QString(), QStringLiteral("Količina"), QString(), 3, 1, 1);
    qty.show();
    QTest::keyClick(qty.QtyField(), Qt::Key_Escape);
    EXPECT_EQ(qty.result(), QDialog::Rejected);
    EXPECT_FALSE(qty.isVisible());
}

} // namespace
} // namespace vesk
