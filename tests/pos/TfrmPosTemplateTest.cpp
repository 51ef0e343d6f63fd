/*
 * Checks the behaviour every POS dialog shares, using TfrmPosConfirm and TfrmPosCalc as examples.
 * It covers the layout written to the store when a dialog closes, the window state read back when
 * one opens, theme colours applied on show, running with no store, covering the screen, and typing
 * into the focused field. The fixture's theme_ and layouts_ are what the dialogs use unless a test
 * installs others through TPosEnvironment.
 */
#include "pos/TfrmPosTemplate.h"

#include "PosDialogFixture.h"
#include "pos/TThemePainter.h"
#include "pos/TfrmPosCalc.h"
#include "pos/TfrmPosConfirm.h"

#include <QLineEdit>
#include <QScreen>

namespace vesk {
namespace {

using TfrmPosTemplateTest = test::PosDialogTest;

// The layout is stored under the title, or the form name for an untitled dialog, when the
// dialog closes.
TEST_F(TfrmPosTemplateTest, StoresTheLayoutOnClose) {
    // The stored Width 600 and Height 350 show the height comes before the width here; the text
    // passed does not name the section, which is the form name.
    TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("Izbrišem?"));
    EXPECT_EQ(confirm.LayoutSection(), QStringLiteral("frmPosConfirm"));
    confirm.show();
    confirm.accept();
    auto stored = layouts_.ReadLayout("frmPosConfirm");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->WindowState, TWindowState::Normal);
    EXPECT_EQ(stored->Width, 600);
    EXPECT_EQ(stored->Height, 350);
    EXPECT_EQ(stored->Left, confirm.x());
    EXPECT_EQ(stored->Top, confirm.y());

    // The third argument becomes the section name "Znesek". reject() stores the layout just as
    // accept() does, so two closed dialogs give exactly two writes.
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QStringLiteral("€"), 0);
    calc.show();
    calc.reject();
    EXPECT_TRUE(layouts_.ReadLayout("Znesek").has_value());
    EXPECT_EQ(layouts_.WriteCount(), 2);
}

// Only the window state comes back from the store.
TEST_F(TfrmPosTemplateTest, RestoresTheWindowState) {
    // The stored position is ignored; only the maximized state is applied when the dialog is
    // shown.
    layouts_.WriteLayout("Znesek", TFormLayout{TWindowState::Maximized, 10, 10, 0, 0});
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QString(), 0);
    calc.show();
    EXPECT_TRUE(calc.windowState() & Qt::WindowMaximized);
    calc.accept();
    // Closing while maximized writes the state with empty position and size fields.
    EXPECT_EQ(layouts_.ReadLayout("Znesek"), (TFormLayout{TWindowState::Maximized, {}, {}, {}, {}}))
        << "a maximized dialog stores only its state";
}

// Shown dialogs take the theme: background, tiles by role, edit fields.
TEST_F(TfrmPosTemplateTest, AppliesTheThemeWhenShown) {
    // The theme is changed before the dialog is built, so show() must read it then rather than at
    // construction.
    theme_.BackgroundColor = 0x00302010;
    theme_.EditColor = 0x00EEEEEE;
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QString(), 0);
    EXPECT_TRUE(calc.IsStarting());
    calc.show();
    EXPECT_EQ(calc.palette().color(QPalette::Window), TThemePainter::ToQColor(0x00302010));
    auto* ok = calc.findChild<TTouchTile*>(QStringLiteral("btnOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Color(), theme_.ButtonOkColor);
    auto* cancel = calc.findChild<TTouchTile*>(QStringLiteral("btnCancel"));
    EXPECT_EQ(cancel->Color(), theme_.ButtonCloseColor);
    auto* field = calc.findChild<QLineEdit*>(QStringLiteral("edtNumber"));
    EXPECT_EQ(field->palette().color(QPalette::Base), TThemePainter::ToQColor(0x00EEEEEE));
    // Edit text stays black whatever EditColor is.
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    calc.activateWindow();
    // Activation may not happen on every test platform, so IsStarting is only checked if the
    // window really became active within one second.
    if (QTest::qWaitForWindowActive(&calc, 1000)) {
        EXPECT_FALSE(calc.IsStarting()) << "the first activation ends the start";
    }
}

// Without a store the dialog still opens; nothing is kept.
TEST_F(TfrmPosTemplateTest, OpensWithoutAStore) {
    // The null second argument replaces the fixture's store, so nothing can reach layouts_ and its
    // write count stays 0.
    TPosEnvironment::Install(&theme_, nullptr);
    TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("?"));
    confirm.show();
    confirm.accept();
    EXPECT_EQ(confirm.result(), QDialog::Accepted);
    EXPECT_EQ(layouts_.WriteCount(), 0);
}

// Without a sizeable window the dialog covers its whole screen.
TEST_F(TfrmPosTemplateTest, FitsToTheScreen) {
    TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("?"));
    // Without a sizeable window the dialog takes the whole screen geometry and drops its frame;
    // passing true brings the frame back and keeps the top edge on screen.
    confirm.FitToScreen(false);
    EXPECT_EQ(confirm.geometry(), confirm.screen()->geometry());
    EXPECT_TRUE(confirm.windowFlags() & Qt::FramelessWindowHint);
    confirm.FitToScreen(true);
    EXPECT_FALSE(confirm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(confirm.y(), 0);
}

// Typing a character reaches the focused field as a key press would.
TEST_F(TfrmPosTemplateTest, TypesIntoTheFocusedField) {
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QString(), 0);
    calc.show();
    auto* field = calc.findChild<QLineEdit*>(QStringLiteral("edtNumber"));
    field->clear();
    field->setFocus();
    // Each character goes to the focused line edit like a key press, so the comma is kept as
    // typed: "4", ",", "5" gives "4,5".
    calc.TypeCharacter(QLatin1Char('4'));
    calc.TypeCharacter(QLatin1Char(','));
    calc.TypeCharacter(QLatin1Char('5'));
    EXPECT_EQ(field->text(), QStringLiteral("4,5"));
}

} // namespace
} // namespace vesk
