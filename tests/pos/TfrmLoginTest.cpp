/*
 * Checks the login pad dialog. Digits from tiles and keys build a PIN shown only as bullets, the
 * clear keys empty it, the longest PIN or Enter confirms it, and Escape cancels and stops the
 * timers. The "Več" tile widens the pad to its extra tiles and starts the blink timer, and a
 * missing database shows them at once and disables login. A start-up check runs through OnStartup
 * after a configurable delay and can report an update that is offered and blinked, or required
 * before login. OnUpdate, Ask, OnTerminate and OnRemoteHelp let the tests observe what the pad
 * does.
 */
#include "pos/TfrmLogin.h"

#include "PosDialogFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

namespace vesk {
namespace {

class TfrmLoginTest : public test::PosDialogTest {
protected:
    // Builds pad options with fixed version and database labels and cancel caption; tests vary
    // only the longest PIN length and the connected flag.
    static TLoginPadOptions Options(int maxPinLength = 4, bool connected = true) {
        TLoginPadOptions options;
        options.VersionText = QStringLiteral("1.0.0.12");
        options.DatabaseText = QStringLiteral("vesk.127.0.0.1");
        options.DatabaseConnected = connected;
        options.MaxPinLength = maxPinLength;
        options.CancelCaption = QStringLiteral("Izhod");
        return options;
    }
    // The mask uses one U+25CF bullet per digit, matching TPinEntry.
    static QString Bullets(int count) { return QString(count, QChar(0x25CF)); }
};

// Digits from tiles and keys build the PIN; the pad shows only bullets.
TEST_F(TfrmLoginTest, DigitsAreShownMasked) {
    TfrmLogin pad(nullptr, Options(6));
    EXPECT_EQ(pad.Title(), QStringLiteral("Prijava"));
    pad.show();
    Tap(pad, "btn1");
    Tap(pad, "btn9");
    // A digit key adds to the same PIN as the tiles.
    QTest::keyClick(&pad, Qt::Key_4);
    EXPECT_EQ(pad.Pin(), "194");
    EXPECT_EQ(pad.MaskedText(), Bullets(3));
    for (QChar c : pad.MaskedText()) {
        EXPECT_FALSE(c.isDigit()) << "no digit of the PIN on screen";
    }
}

// A quick second tap that arrives as a double click is one more digit.
TEST_F(TfrmLoginTest, DoubleTapCountsTwice) {
    TfrmLogin pad(nullptr, Options(6));
    pad.show();
    TTouchTile* five = pad.Tile(QStringLiteral("btn5"));
    // The sequence a platform delivers for a double click: press, release, press, double
    // click, release.
    const QPointF centre = QRectF(five->rect()).center();
    // The first press and release count once. The second press and its double-click event must
    // then count exactly once more.
    QTest::mousePress(five, Qt::LeftButton);
    QTest::mouseRelease(five, Qt::LeftButton);
    QTest::mousePress(five, Qt::LeftButton);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, five->mapToGlobal(centre),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The double-click event is built and sent directly so the tile receives it between the second
    // press and the second release.
    QApplication::sendEvent(five, &doubleClick);
    QTest::mouseRelease(five, Qt::LeftButton);
    EXPECT_EQ(pad.Pin(), "55");
}

// "C", Delete and Backspace each clear the whole PIN.
TEST_F(TfrmLoginTest, ClearKeysEmptyThePin) {
    TfrmLogin pad(nullptr, Options(6));
    pad.show();
    const std::function<void()> clears[] = {
        [&] { Tap(pad, "btnClear"); },
        [&] { QTest::keyClick(&pad, Qt::Key_Delete); },
        [&] { QTest::keyClick(&pad, Qt::Key_Backspace); },
    };
    // Each clear is tried on a fresh two-digit PIN and must leave the pad open.
    for (const auto& clear : clears) {
        QTest::keyClick(&pad, Qt::Key_1);
        QTest::keyClick(&pad, Qt::Key_2);
        ASSERT_EQ(pad.Pin(), "12");
        clear();
        EXPECT_EQ(pad.Pin(), "");
        EXPECT_EQ(pad.MaskedText(), QString());
    }
    EXPECT_TRUE(pad.isVisible());
}

// The longest PIN confirms by itself; a shorter one needs Enter or the OK tile.
TEST_F(TfrmLoginTest, FullPinConfirmsByItself) {
    TfrmLogin pad(nullptr, Options(4));
    pad.show();
    QSignalSpy finished(&pad, &QDialog::finished);
    for (const char* tile : {"btn1", "btn2", "btn3"}) {
        Tap(pad, tile);
    }
    // Three of the four digits leave the dialog open.
    EXPECT_EQ(finished.count(), 0);
    Tap(pad, "btn4");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(pad.result(), QDialog::Accepted);
    EXPECT_EQ(pad.Pin(), "1234");

    TfrmLogin shorter(nullptr, Options(4));
    shorter.show();
    // Three digits fall short of the longest PIN, so only Return finishes this pad.
    QTest::keyClick(&shorter, Qt::Key_7);
    QTest::keyClick(&shorter, Qt::Key_7);
    QTest::keyClick(&shorter, Qt::Key_7);
    QTest::keyClick(&shorter, Qt::Key_Return);
    EXPECT_EQ(shorter.result(), QDialog::Accepted);
    EXPECT_EQ(shorter.Pin(), "777");
}

TEST_F(TfrmLoginTest, EscapeCancelsAndStopsTimers) {
    TfrmLogin pad(nullptr, Options());
    pad.show();
    // Widening starts the blink timer, so Escape can be shown to stop it.
    Tap(pad, "btnMore");
    ASSERT_TRUE(pad.BlinkTimer()->isActive());
    QTest::keyClick(&pad, Qt::Key_Escape);
    EXPECT_EQ(pad.result(), QDialog::Rejected);
    EXPECT_FALSE(pad.BlinkTimer()->isActive());
    EXPECT_FALSE(pad.StartupTimer()->isActive());
    EXPECT_EQ(pad.Tile(QStringLiteral("btnCancel"))->text(), QStringLiteral("Izhod"));
}

// "Več" widens the pad and blinks; "Manj" narrows it again.
TEST_F(TfrmLoginTest, MoreShowsTheExtraTiles) {
    TfrmLogin pad(nullptr, Options());
    pad.show();
    TTouchTile* update = pad.Tile(QStringLiteral("btnUpdate"));
    EXPECT_FALSE(pad.IsWide());
    EXPECT_FALSE(update->isVisible());
    // The narrow width is recorded first so the growth can be checked.
    const int narrow = pad.width();
    Tap(pad, "btnMore");
    EXPECT_TRUE(pad.IsWide());
    EXPECT_TRUE(update->isVisible());
    EXPECT_GT(pad.width(), narrow);
    EXPECT_EQ(pad.Tile(QStringLiteral("btnMore"))->text(), QStringLiteral("Manj"));
    EXPECT_FALSE(pad.Tile(QStringLiteral("btnLanguage"))->isEnabled());
    Tap(pad, "btnMore");
    EXPECT_FALSE(pad.IsWide());
    // Narrowing again stops the blink timer that widening started.
    EXPECT_FALSE(pad.BlinkTimer()->isActive());
    EXPECT_EQ(pad.Tile(QStringLiteral("btnMore"))->text(), QStringLiteral("Več"));
}

// Without a database the operator cannot log in; the extra tiles are there at once.
TEST_F(TfrmLoginTest, NoDatabaseNoLogin) {
    TfrmLogin pad(nullptr, Options(4, false));
    pad.show();
    // Without a database the pad opens wide with OK disabled. Even a full PIN followed by Return
    // finishes nothing.
    EXPECT_TRUE(pad.IsWide());
    EXPECT_FALSE(pad.Tile(QStringLiteral("btnOK"))->isEnabled());
    QSignalSpy finished(&pad, &QDialog::finished);
    for (auto key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_Return}) {
        QTest::keyClick(&pad, key);
    }
    EXPECT_EQ(finished.count(), 0);
    int remoteHelp = 0;
    // The remote-help tile stays usable without a database and reports through OnRemoteHelp.
    pad.OnRemoteHelp = [&] { ++remoteHelp; };
    Tap(pad, "btnRemoteHelp");
    EXPECT_EQ(remoteHelp, 1);
}

// The start-up check offers a pending update and blinks it.
TEST_F(TfrmLoginTest, PendingUpdateIsOffered) {
    TfrmLogin pad(nullptr, Options());
    int checks = 0;
    int updates = 0;
    pad.OnStartup = [&] {
        ++checks;
        return TVersionCheck::UpdatePending;
    };
    pad.OnUpdate = [&] { ++updates; };
    // A short delay lets the start-up check run soon after show. qWaitFor then runs the event loop
    // until the pad reports the pending update.
    pad.SetStartupDelay(10);
    pad.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad.UpdatePending(); }, 2000));
    EXPECT_EQ(checks, 1);
    TTouchTile* update = pad.Tile(QStringLiteral("btnUpdate"));
    EXPECT_EQ(update->text(), QStringLiteral("Nadgradi me!"));
    EXPECT_TRUE(pad.IsWide());
    const TColor before = update->Color();
    // Four blink intervals leave room for timer jitter while still requiring the blink to change
    // the colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return update->Color() != before; },
                                4 * TfrmLogin::kBlinkIntervalMs));
    Tap(pad, "btnUpdate");
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(pad.BlinkTimer()->isActive()) << "updating stops the blinking";
}

// A required update refused ends the program; accepted, it updates and checks again.
TEST_F(TfrmLoginTest, RequiredUpdateBlocksTheLogin) {
    TfrmLogin refused(nullptr, Options());
    QString asked;
    int terminated = 0;
    refused.OnStartup = [] { return TVersionCheck::UpdateRequired; };
    // Ask stands in for the question dialog, and returning false refuses the update.
    refused.Ask = [&](const QString& question) {
        asked = question;
        return false;
    };
    refused.OnTerminate = [&] { ++terminated; };
    refused.SetStartupDelay(10);
    refused.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminated == 1; }, 2000));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("VeskPOS je potrebno nujno nadgraditi!")));
    // While the required update is refused, OK stays disabled.
    EXPECT_FALSE(refused.Tile(QStringLiteral("btnOK"))->isEnabled());

    TfrmLogin accepted(nullptr, Options());
    int checks = 0;
    int updates = 0;
    accepted.OnStartup = [&] {
        // The first check requires an update and the check after updating finds the program up to
        // date, so two checks and one update are expected.
        return ++checks == 1 ? TVersionCheck::UpdateRequired : TVersionCheck::UpToDate;
    };
    accepted.Ask = [](const QString&) { return true; };
    accepted.OnUpdate = [&] { ++updates; };
    accepted.SetStartupDelay(10);
    accepted.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 2; }, 2000));
    EXPECT_EQ(updates, 1);
    // Once up to date, the pad stays open for the login.
    EXPECT_TRUE(accepted.isVisible());
}

} // namespace
} // namespace vesk
