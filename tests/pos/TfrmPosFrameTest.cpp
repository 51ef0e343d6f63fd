/*
 * Checks that TfrmPosFrame::ApplyTheme colours the frame's window from BackgroundColor and reaches
 * the children already parented to it: tiles get ButtonColor and a pressed shade from
 * TColorRules::Darker by 40, and line edits get EditColor as their base.
 */
#include "pos/TfrmPosFrame.h"

#include "PosDialogFixture.h"
#include "pos/TColorRules.h"
#include "pos/TThemePainter.h"

#include <QLineEdit>

namespace vesk {
namespace {

using TfrmPosFrameTest = test::PosDialogTest;

// Docked panels take the theme with the lighter pressed shade of panels.
TEST_F(TfrmPosFrameTest, PaintsItsTilesAsAPanel) {
    theme_.BackgroundColor = 0x00101010;
    TfrmPosFrame panel;
    auto* tile = new TTouchTile(QStringLiteral("Popust"), &panel);
    auto* edit = new QLineEdit(&panel);
    panel.ApplyTheme();
    EXPECT_EQ(panel.palette().color(QPalette::Window), TThemePainter::ToQColor(0x00101010));
    EXPECT_EQ(tile->Color(), theme_.ButtonColor);
    EXPECT_EQ(tile->PressedColor(), TColorRules::Darker(theme_.ButtonColor, 40));
    EXPECT_EQ(edit->palette().color(QPalette::Base), TThemePainter::ToQColor(theme_.EditColor));
}

} // namespace
} // namespace vesk
