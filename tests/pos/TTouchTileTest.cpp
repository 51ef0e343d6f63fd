/*
 * Checks the touch tile button and the theme painter that colours tiles across a widget tree. An
 * enabled tile emits clicked on a mouse click, Space or Return, keeps a finger-sized minimum,
 * accepts only valid SVG icons, and fills itself with its normal, pressed or disabled colour.
 * RepaintTiles swaps marker colours for the theme's role colours and derives text, hover and
 * pressed shades from them. RevertTiles restores the markers, so a screen is reverted before a
 * different theme is painted.
 */
#include "pos/TTouchTile.h"

#include "pos/TColorRules.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vesk {
namespace {

// This is the same default-theme helper as in the theme manager tests, kept local to this file's
// unnamed namespace.
TThemeManager DefaultTheme() {
    TThemeManager theme;
    theme.SetDefaultTheme();
    return theme;
}

TEST(TTouchTileTest, TapAndKeyboardActivateIt) {
    TTouchTile tile(QStringLiteral("Plačilo"));
    tile.resize(160, 100);
    // The tile is shown so that it is visible and receives the simulated input.
    tile.show();
    QSignalSpy clicked(&tile, &TTouchTile::clicked);
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Space);
    QTest::keyClick(&tile, Qt::Key_Return);
    // Space and Return each add one click, bringing the count from one to three.
    EXPECT_EQ(clicked.count(), 3);

    tile.setEnabled(false);
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 3) << "a disabled tile does not answer";
}

TEST(TTouchTileTest, IsFingerSized) {
    TTouchTile tile(QStringLiteral("1"));
    EXPECT_GE(tile.minimumSizeHint().width(), 96);
    EXPECT_GE(tile.minimumSizeHint().height(), 72);
    EXPECT_GE(tile.sizeHint().height(), 72);
}

TEST(TTouchTileTest, IconMustBeValidSvg) {
    TTouchTile tile(QStringLiteral("Tiskaj"));
    // Plain text is rejected and leaves the tile without an icon.
    EXPECT_FALSE(tile.SetIconData("not an svg"));
    EXPECT_FALSE(tile.HasIcon());
    EXPECT_TRUE(tile.SetIconData(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" )"
                                 R"(height="10"><rect width="10" height="10"/></svg>)"));
    EXPECT_TRUE(tile.HasIcon());
}

// What a tile shows is its fill: normal, disabled, in the colours the theme set.
TEST(TTouchTileTest, PaintsItsStateColours) {
    TTouchTile tile(QStringLiteral("X"));
    tile.resize(120, 90);
    tile.SetColor(0x00123456);
    tile.SetDisabledColor(0x00454545);
    QImage image = tile.grab().toImage();
    // A pixel near the top-left corner samples the fill for each state.
    EXPECT_EQ(image.pixelColor(3, 3), TThemePainter::ToQColor(0x00123456));
    tile.SetPressedColor(0x00010101);
    // setDown switches the fill to the pressed colour, which must be set first.
    tile.setDown(true);
    image = tile.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), TThemePainter::ToQColor(0x00010101));
    tile.setDown(false);
    tile.setEnabled(false);
    image = tile.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), TThemePainter::ToQColor(0x00454545));
}

// Markers take their role colours, other colours stay; text, hover and pressed shades
// follow the tile colour.
TEST(TThemePainterTest, RepaintsMarkersByRole) {
    const TThemeManager theme = DefaultTheme();
    QWidget screen;
    auto* ordinary = new TTouchTile(QStringLiteral("Artikel"), &screen);
    auto* important = new TTouchTile(QStringLiteral("Pomembno"), &screen);
    important->SetColor(TThemeManager::kMarkerImp);
    auto* category = new TTouchTile(QStringLiteral("Pijače"), &screen);
    // 0x0000FF is not a marker; it stands for a category colour that painting must leave alone.
    category->SetColor(0x0000FF);
    auto* digit = new TTouchTile(QStringLiteral("7"), &screen);
    digit->SetCaptionPointSize(36);
    auto* fiscal = new TTouchTile(QStringLiteral("FURS"), &screen);
    // This object name marks the tile that the dialog scope skips.
    fiscal->setObjectName(QStringLiteral("btnDavBlag"));

    // The tiles have the screen as parent, so the painter reaches them through it, and the screen
    // deletes them when it goes out of scope.
    TThemePainter::RepaintTiles(&screen, theme, TPaintScope::Dialog);

    EXPECT_EQ(ordinary->Color(), 0x006F4A00u);
    EXPECT_EQ(ordinary->TextColor(), 0xFFFFFFu) << "white on the dark default tile";
    // Hover is 20 darker than the tile colour. Pressed is 60 darker under the dialog scope and 40
    // under a docked panel.
    EXPECT_EQ(ordinary->HoverColor(), TColorRules::Darker(0x006F4A00, 20));
    EXPECT_EQ(ordinary->PressedColor(), TColorRules::Darker(0x006F4A00, 60));
    EXPECT_EQ(ordinary->DisabledColor(), theme.ButtonDisabledColor);
    EXPECT_EQ(ordinary->DisabledTextColor(), 0x808080u);
    EXPECT_EQ(ordinary->CaptionPointSize(), theme.ButtonFontSize);
    EXPECT_EQ(important->Color(), 0x00FFFFu);
    EXPECT_EQ(important->TextColor(), 0x000000u) << "black on yellow";
    EXPECT_EQ(category->Color(), 0x0000FFu) << "a category colour is no marker";
    EXPECT_EQ(digit->CaptionPointSize(), 36) << "large captions keep their size";
    EXPECT_EQ(fiscal->Color(), TThemeManager::kMarkerButton) << "the fiscal tile paints itself";

    // The docked-panel scope repaints the same screen, now painting the btnDavBlag tile and using
    // a lighter pressed shade.
    TThemePainter::RepaintTiles(&screen, theme, TPaintScope::DockedPanel);
    EXPECT_EQ(fiscal->Color(), 0x006F4A00u) << "docked panels have no fiscal tile to skip";
    EXPECT_EQ(ordinary->PressedColor(), TColorRules::Darker(0x006F4A00, 40));
}

// Reverting turns role colours back into markers so another theme can be painted.
TEST(TThemePainterTest, RevertsBeforeANewTheme) {
    const TThemeManager first = DefaultTheme();
    TThemeManager second = DefaultTheme();
    second.ButtonColor = 0x00224466;
    second.ButtonOkColor = 0x00335577;
    QWidget screen;
    auto* ordinary = new TTouchTile(QStringLiteral("Artikel"), &screen);
    auto* ok = new TTouchTile(QStringLiteral("OK"), &screen);
    ok->SetColor(TThemeManager::kMarkerOk);
    auto* category = new TTouchTile(QStringLiteral("Hrana"), &screen);
    category->SetColor(0x00ABCDEF);

    // Reverting after the first theme restores the markers that the second RepaintTiles needs in
    // order to find the roles.
    TThemePainter::RepaintTiles(&screen, first, TPaintScope::Dialog);
    TThemePainter::RevertTiles(&screen, first);
    EXPECT_EQ(ordinary->Color(), TThemeManager::kMarkerButton);
    EXPECT_EQ(ok->Color(), TThemeManager::kMarkerOk);
    TThemePainter::RepaintTiles(&screen, second, TPaintScope::Dialog);
    EXPECT_EQ(ordinary->Color(), 0x00224466u);
    EXPECT_EQ(ok->Color(), 0x00335577u);
    // The category colour matches no role in either theme and stays unchanged throughout.
    EXPECT_EQ(category->Color(), 0x00ABCDEFu);
}

} // namespace
} // namespace vesk
