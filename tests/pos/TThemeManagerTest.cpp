/*
 * Checks the theme manager's defaults, the loading and saving of .postheme files, and the two-way
 * mapping between marker colours and role colours. A fresh theme holds the marker colours, and
 * SetDefaultTheme fills the built-in palette. LoadThemeFromFile resets to that palette before
 * reading the [Theme] section and returns false for a missing file or one tagged only for other
 * programs. SaveThemeToFile rewrites just its own keys, and the marker lookups translate tile
 * colours both ways so screens can be repainted.
 */
#include "pos/TThemeManager.h"

#include "PosTestFiles.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The theme is built and then defaulted, so comparisons see the whole default palette rather than
// the markers.
TThemeManager DefaultTheme() {
    TThemeManager theme;
    theme.SetDefaultTheme();
    return theme;
}

// A new theme holds the markers themselves, so unpainted screens look as designed.
TEST(TThemeManagerTest, StartsWithMarkerColours) {
    const TThemeManager theme;
    EXPECT_EQ(theme.ButtonColor, 0xC0C0C0u);
    EXPECT_EQ(theme.ButtonImpColor, 0x00FFFFu);
    EXPECT_EQ(theme.ButtonOkColor, 0x008000u);
    EXPECT_EQ(theme.ButtonCloseColor, 0x0000FFu);
    EXPECT_EQ(theme.EditColor, 0x353535u);
    EXPECT_EQ(theme.ButtonFontSize, 0);
    EXPECT_EQ(theme.FAppName, "VESKPOS");
}

// The default theme, with the background type left alone.
TEST(TThemeManagerTest, DefaultThemeKeepsTheBackgroundType) {
    TThemeManager theme;
    // These are set before the reset to show that SetDefaultTheme keeps the type but clears the
    // picture name.
    theme.BackgroundType = TBackgroundType::btPicture;
    theme.BackgroundPictureFileName = "/somewhere/picture.jpg";
    theme.SetDefaultTheme();
    EXPECT_EQ(theme.ButtonColor, 0x006F4A00u);
    EXPECT_EQ(theme.Button5Color, 0x004080FFu);
    EXPECT_EQ(theme.ButtonDisabledColor, 0x00454545u);
    EXPECT_EQ(theme.SearcherFontSize, 12);
    EXPECT_EQ(theme.ResourceFontSize, 8);
    EXPECT_EQ(theme.GridRowSize, 54);
    EXPECT_EQ(theme.BackgroundType, TBackgroundType::btPicture);
    EXPECT_TRUE(theme.BackgroundPictureFileName.empty());
}

TEST(TThemeManagerTest, MissingFileGivesTheDefaultTheme) {
    test::TScratchFolder folder;
    TThemeManager theme;
    // This non-default value must still be overwritten by the default palette when the load fails.
    theme.ButtonColor = 0x123456;
    EXPECT_FALSE(theme.LoadThemeFromFile(folder.Path() / "None.postheme"));
    EXPECT_EQ(theme, DefaultTheme());
}

// A file tagged only for other programs is ignored as a whole.
TEST(TThemeManagerTest, FileForOtherProgramsIsIgnored) {
    test::TScratchFolder folder;
    const auto file = folder.Write(
        "Other.postheme", "[Theme]\r\nApplications=VESKBO,VESKWEB\r\nButtonColor=clRed\r\n");
    TThemeManager theme;
    // The tag lists only other programs, so the load fails and its clRed line is not applied.
    EXPECT_FALSE(theme.LoadThemeFromFile(file));
    EXPECT_EQ(theme, DefaultTheme());

    const auto ours = folder.Write(
        "Ours.postheme", "[Theme]\r\nApplications=VESKBO,VESKPOS\r\nButtonColor=clRed\r\n");
    // The same clRed line now applies, because the tag includes this program.
    EXPECT_TRUE(theme.LoadThemeFromFile(ours));
    EXPECT_EQ(theme.ButtonColor, 0x0000FFu);
}

// Missing sizes default from the tile size; keys are found in any letter case, with LF or
// CRLF line ends and after a byte-order mark.
TEST(TThemeManagerTest, ReadsKeysWithTheirDefaults) {
    test::TScratchFolder folder;
    const auto file = folder.Write("Mine.postheme", "\xEF\xBB\xBF[theme]\n"
                                                    "buttonfontsize=10\n"
                                                    "Button2Color=$00112233\n"
                                                    "EditColor=4210752\n"
                                                    "GridFontSize=x\n"
                                                    "[Other]\nButtonColor=clLime\n");
    TThemeManager theme;
    ASSERT_TRUE(theme.LoadThemeFromFile(file));
    EXPECT_EQ(theme.ButtonFontSize, 10);
    // With no SearcherFontSize key, the searcher size derives from ButtonFontSize 10 as 14, four
    // above it, and ResourceFontSize follows at 10.
    EXPECT_EQ(theme.SearcherFontSize, 14);
    EXPECT_EQ(theme.ResourceFontSize, 10);
    // A $ prefix marks a hexadecimal colour. EditColor's 4210752 is the decimal form of 0x404040.
    EXPECT_EQ(theme.Button2Color, 0x00112233u);
    EXPECT_EQ(theme.EditColor, 0x404040u);
    EXPECT_EQ(theme.GridFontSize, 16) << "a size that is no number keeps its default";
    EXPECT_EQ(theme.ButtonColor, 0x006F4A00u) << "keys of other sections are not ours";

    // The searcher's default is four above the tile size, held at the top of int.
    const auto huge = folder.Write("Huge.postheme", "[Theme]\nButtonFontSize=2147483647\n");
    ASSERT_TRUE(theme.LoadThemeFromFile(huge));
    // Adding four to 2147483647 would overflow int, so the derived size stops at 2147483647
    // instead of wrapping negative.
    EXPECT_EQ(theme.SearcherFontSize, 2147483647);
}

// An unreadable colour keeps its default instead of failing the whole theme.
TEST(TThemeManagerTest, UnreadableColourKeepsItsDefault) {
    test::TScratchFolder folder;
    const auto file =
        folder.Write("Bad.postheme", "[Theme]\nButtonColor=clPink\nButtonOkColor=clLime\n");
    TThemeManager theme;
    ASSERT_TRUE(theme.LoadThemeFromFile(file));
    // clPink is not a colour name the reader accepts, yet the following ButtonOkColor key still
    // loads.
    EXPECT_EQ(theme.ButtonColor, 0x006F4A00u);
    EXPECT_EQ(theme.ButtonOkColor, 0x00FF00u);
}

// Every value written reads back, and the keys stand in the documented order.
TEST(TThemeManagerTest, WritesAndReadsBackEveryValue) {
    test::TScratchFolder folder;
    // The picture must exist on disk, because a missing picture turns the background back to a
    // colour on load.
    const auto picture = folder.Write("back.jpg", "not really a jpeg");
    TThemeManager written = DefaultTheme();
    written.ButtonColor = 0x00010203;
    written.Button2Color = 0xC0C0C0;
    written.Button3Color = 0x00ABCDEF;
    written.Button4Color = 0x00000001;
    written.Button5Color = 0x00FF00FF;
    written.ButtonImpColor = 0x00445566;
    written.ButtonOkColor = 0x00008000;
    written.ButtonCloseColor = 0x00000080;
    written.ButtonDisabledColor = 0x00777777;
    written.ButtonFontColor = 0x00FFFFFF;
    written.ButtonFontSize = 11;
    written.GridFontSize = 18;
    written.GridRowSize = 62;
    written.SearcherFontSize = 15;
    written.ResourceFontSize = 13;
    written.EditColor = 0x00202020;
    written.BackgroundType = TBackgroundType::btPicture;
    written.BackgroundColor = 0x00102030;
    written.BackgroundPictureFileName = picture.string();
    ASSERT_TRUE(written.SaveThemeToFile(folder.Path() / "Round.postheme"));

    TThemeManager read;
    ASSERT_TRUE(read.LoadThemeFromFile(folder.Path() / "Round.postheme"));
    EXPECT_EQ(read, written);

    const std::string text = folder.Read("Round.postheme");
    // Named colours are written by name and others as $ with eight hex digits, and BackgroundType
    // is written as a number. Entries with no value after = only check where the key stands.
    const char* order[] = {"ButtonColor=$00010203",
                           "Button2Color=clSilver",
                           "Button3Color=",
                           "Button4Color=",
                           "Button5Color=clFuchsia",
                           "ButtonOkColor=clGreen",
                           "ButtonCloseColor=clMaroon",
                           "ButtonImpColor=",
                           "ButtonDisabledColor=",
                           "ButtonFontColor=clWhite",
                           "ButtonFontSize=11",
                           "GridFontSize=18",
                           "GridRowSize=62",
                           "SearcherFontSize=15",
                           "ResourceFontSize=13",
                           "EditColor=$00202020",
                           "BackgroundType=1",
                           "BackgroundColor=$00102030",
                           "BackgroundPicture="};
    std::size_t position = text.find("[Theme]");
    ASSERT_NE(position, std::string::npos);
    for (const char* key : order) {
        // Each key must begin a line and is searched for from just past the previous match, so any
        // key out of order fails here.
        const std::size_t found = text.find(std::string("\n") + key, position);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
        position = found + 1;
    }
    // A theme that was never tagged gains no Applications key on save.
    EXPECT_EQ(text.find("Applications"), std::string::npos);
}

// Writing over a tagged file keeps the tag and other sections, and replaces our keys.
TEST(TThemeManagerTest, WritingKeepsTheRestOfTheFile) {
    test::TScratchFolder folder;
    const auto file = folder.Write("Tagged.postheme", "[Theme]\r\nApplications=VESKPOS\r\n"
                                                      "ButtonColor=clRed\r\nbuttoncolor=clLime\r\n"
                                                      "[Notes]\r\nAuthor=Ana\r\n");
    TThemeManager theme = DefaultTheme();
    ASSERT_TRUE(theme.SaveThemeToFile(file));
    const std::string text = folder.Read("Tagged.postheme");
    EXPECT_NE(text.find("Applications=VESKPOS"), std::string::npos) << text;
    EXPECT_NE(text.find("[Notes]\r\nAuthor=Ana"), std::string::npos) << text;
    // The only clRed left ends ButtonCloseColor's line, since 17 is the length of
    // "ButtonCloseColor=". The old ButtonColor=clRed line is therefore gone.
    EXPECT_EQ(text.find("clRed\r\n"), text.find("ButtonCloseColor=clRed") + 17) << text;
    // The lower-case duplicate is removed too, since keys match in any letter case.
    EXPECT_EQ(text.find("clLime"), std::string::npos) << text;

    TThemeManager read;
    ASSERT_TRUE(read.LoadThemeFromFile(file));
    EXPECT_EQ(read, theme);
}

// A picture background needs the picture; otherwise the background is a plain colour.
TEST(TThemeManagerTest, PictureFallsBackToColour) {
    test::TScratchFolder folder;
    const auto file = folder.Write("Pic.postheme", "[Theme]\nBackgroundType=1\n"
                                                   "BackgroundPicture=/no/such/picture.jpg\n");
    TThemeManager theme;
    ASSERT_TRUE(theme.LoadThemeFromFile(file));
    // The picture path does not exist, so the type falls back to colour and the name is cleared.
    EXPECT_EQ(theme.BackgroundType, TBackgroundType::btColor);
    EXPECT_TRUE(theme.BackgroundPictureFileName.empty());

    const auto picture = folder.Write("back.bmp", "BM");
    theme.BackgroundType = TBackgroundType::btPicture;
    // The file exists, so the picture type is kept and its path recorded, even though the content
    // is no full image.
    theme.LoadPictureFromFile(picture);
    EXPECT_EQ(theme.BackgroundType, TBackgroundType::btPicture);
    EXPECT_EQ(theme.BackgroundPictureFileName, picture.string());
}

TEST(TThemeManagerTest, WriteFailureIsReported) {
    test::TScratchFolder folder;
    // The parent folder does not exist, so the file cannot be written and the save returns false.
    EXPECT_FALSE(DefaultTheme().SaveThemeToFile(folder.Path() / "no" / "folder.postheme"));
}

// Markers map to role colours in role order and back; other colours are no role.
TEST(TThemeManagerTest, MarkersAndRoles) {
    TThemeManager theme = DefaultTheme();
    // Each marker checked maps to its role in role order, and 0x0000FF matches none of them.
    EXPECT_EQ(theme.RoleColorForMarker(0xC0C0C0), theme.ButtonColor);
    EXPECT_EQ(theme.RoleColorForMarker(0xA4A0A0), theme.Button2Color);
    EXPECT_EQ(theme.RoleColorForMarker(0x808080), theme.Button3Color);
    EXPECT_EQ(theme.RoleColorForMarker(0xC0DCC0), theme.Button4Color);
    EXPECT_EQ(theme.RoleColorForMarker(0xF0CAA6), theme.Button5Color);
    EXPECT_EQ(theme.RoleColorForMarker(0x00FFFF), theme.ButtonImpColor);
    EXPECT_EQ(theme.RoleColorForMarker(0x008000), theme.ButtonOkColor);
    EXPECT_EQ(theme.RoleColorForMarker(0x000080), theme.ButtonCloseColor);
    EXPECT_EQ(theme.RoleColorForMarker(0x0000FF), std::nullopt);

    // Two roles of one colour revert to the first role's marker.
    theme.Button3Color = theme.ButtonColor;
    // Button3Color now equals ButtonColor. The lookup walks the roles in order, so the first
    // role's marker wins.
    EXPECT_EQ(theme.MarkerForRoleColor(theme.ButtonColor), 0xC0C0C0u);
    EXPECT_EQ(theme.MarkerForRoleColor(0x0000FF), 0x000080u) << "clRed is the close role";
    EXPECT_EQ(theme.MarkerForRoleColor(0x123456), std::nullopt);
}

// The theme file shipped with the program is the built-in default theme.
TEST(TThemeManagerTest, ShippedDefaultThemeIsTheBuiltInOne) {
    // Keeps the shipped file and SetDefaultTheme in step: changing one without the other fails
    // here.
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    ASSERT_NE(root, nullptr) << "VESK_SOURCE_ROOT names the source tree";
    TThemeManager shipped;
    ASSERT_TRUE(
        shipped.LoadThemeFromFile(std::filesystem::path(root) / "resources" / "Default.postheme"));
    EXPECT_EQ(shipped, DefaultTheme());
}

} // namespace
} // namespace vesk
