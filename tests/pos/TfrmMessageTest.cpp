#include "pos/TfrmMessage.h"

#include "PosDialogFixture.h"

#include <QPointer>
#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmMessageTest = test::PosDialogTest;

// Without a close tile and 0 seconds the notice closes itself after 20 ms and the fade.
TEST_F(TfrmMessageTest, ClosesItselfWithoutCloseTile) {
    TfrmMessage message(nullptr, 0, false, 0, 0, QStringLiteral("Račun je shranjen"));
    EXPECT_EQ(message.CloseDelayMs(), 20);
    EXPECT_TRUE(message.windowFlags() & Qt::WindowStaysOnTopHint);
    QSignalSpy finished(&message, &QDialog::finished);
    message.show();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
    EXPECT_LE(message.Alpha(), 9) << "closed only at the end of the fade";
    EXPECT_FALSE(message.isVisible());
}

// With the close tile the notice waits for "Zapri", whatever the seconds.
TEST_F(TfrmMessageTest, CloseTileWaitsForATap) {
    TfrmMessage message(nullptr, 1, true, 200, 500, QStringLiteral("Ni povezave"));
    EXPECT_EQ(message.CloseDelayMs(), 0) << "no timer with the close tile shown";
    EXPECT_EQ(message.height(), 200);
    EXPECT_EQ(message.width(), 500);
    QSignalSpy finished(&message, &QDialog::finished);
    message.show();
    EXPECT_FALSE(finished.wait(1600)) << "still open after the seconds";
    Tap(message, "btnClose");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(message.Alpha(), 255);
}

// The short form with seconds closes itself; Enter and Escape press "Zapri".
TEST_F(TfrmMessageTest, SecondsCloseTheShortForm) {
    TfrmMessage timed(nullptr, 1, QStringLiteral("Shranjeno"));
    EXPECT_EQ(timed.CloseDelayMs(), 1000);
    QSignalSpy finished(&timed, &QDialog::finished);
    timed.show();
    ASSERT_TRUE(finished.wait(5000));

    for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        TfrmMessage notice(nullptr, 0, QStringLiteral("Preberi"));
        EXPECT_EQ(notice.CloseDelayMs(), 0);
        notice.show();
        QTest::keyClick(&notice, key);
        EXPECT_FALSE(notice.isVisible());
        EXPECT_EQ(notice.result(), QDialog::Accepted);
    }
}

// A passing notice frees itself.
TEST_F(TfrmMessageTest, PassingNoticeFreesItself) {
    QPointer<TfrmMessage> notice =
        TfrmMessage::ShowPassing(nullptr, 0, QStringLiteral("Natisnjeno"));
    ASSERT_FALSE(notice.isNull());
    EXPECT_EQ(notice->Text(), QStringLiteral("Natisnjeno"));
    notice->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull(); }, 2000));
}

} // namespace
} // namespace vesk
