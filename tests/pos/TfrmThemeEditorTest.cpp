/*
 * Checks TfrmThemeEditor, which edits a copy of the running theme through colour samples, number
 * fields and theme files. On OK it checks the fields, updates the running TThemeManager between
 * the BeforeThemeChange and AfterThemeChange callbacks, and writes "Default.postheme" into the
 * folder. Cancel leaves the running theme and the folder as they were. The fixture replaces the
 * colour, file and error dialogs with hooks and records callback order as text.
 */
#include "pos/TfrmThemeEditor.h"

#include "PosDialogFixture.h"
#include "PosTestFiles.h"
#include "pos/TfrmPosConfirm.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <cmath>

namespace vesk {
namespace {

class TfrmThemeEditorTest : public test::PosDialogTest {
protected:
    // Each test starts from the default theme, e.g. ButtonColor 0x006F4A00 and ButtonCloseColor
    // 0x0000FF, which later checks compare against.
    TfrmThemeEditorTest() { running_.SetDefaultTheme(); }

    std::unique_ptr<TfrmThemeEditor> Open() {
        auto editor = std::make_unique<TfrmThemeEditor>(nullptr, running_, folder_.Path(),
                                                        folder_.Path(), TCustomButtonSize{90, 120});
        // Errors are collected instead of shown, so a test can count them and read their text.
        editor->ShowError = [this](const QString& text) { errors_.push_back(text); };
        editor->BeforeThemeChange = [this](const TThemeManager& theme) {
            // Each event records the ButtonColor of the theme passed in. This shows whether a
            // callback sees the old or the new colours.
            events_.push_back("before " + TColorCodec::ToText(theme.ButtonColor));
        };
        editor->AfterThemeChange = [this](const TThemeManager& theme) {
            events_.push_back("after " + TColorCodec::ToText(theme.ButtonColor));
        };
        return editor;
    }

    TThemeManager running_;
    test::TScratchFolder folder_;
    std::vector<QString> errors_;
    std::vector<std::string> events_;
};

// The samples start with the running colours; a tap picks a new one; OK makes it the
// running theme and writes "Default.postheme".
TEST_F(TfrmThemeEditorTest, ChangedColourIsSavedAsTheDefaultTheme) {
    auto editor = Open();
    EXPECT_EQ(editor->Title(), QStringLiteral("Videz"));
    editor->show();
    // Samples map to theme fields by index: 0 is ButtonColor, 6 ButtonOkColor, 8
    // ButtonDisabledColor, and 7 ButtonCloseColor further down.
    EXPECT_EQ(editor->SampleColor(0), running_.ButtonColor);
    EXPECT_EQ(editor->SampleColor(6), running_.ButtonOkColor);
    EXPECT_EQ(editor->SampleColor(8), running_.ButtonDisabledColor);
    EXPECT_EQ(editor->Sample(5)->text(), QStringLiteral("Pomemben gumb"));

    // The hook replaces the colour dialog; a click on a sample takes the returned colour into that
    // sample at once.
    editor->PickColor = [](TColor) { return std::optional<TColor>(0x00123456); };
    QTest::mouseClick(editor->Sample(0), Qt::LeftButton);
    EXPECT_EQ(editor->SampleColor(0), 0x00123456u);
    EXPECT_EQ(editor->Sample(0)->Color(), 0x00123456u);
    // The font size field changes the sample's caption size while typing, before OK.
    editor->Field(QStringLiteral("edtButtonFontSize"))->setText(QStringLiteral("12"));
    EXPECT_EQ(editor->Sample(3)->CaptionPointSize(), 12);
    editor->Field(QStringLiteral("edtGridFontSize"))->setText(QStringLiteral("20"));
    // A searcher size that is not a number is ignored without an error and keeps 9. This differs
    // from the grid field, which blocks OK.
    editor->Field(QStringLiteral("edtSearcherFontSize"))->setText(QStringLiteral("?"));
    editor->Field(QStringLiteral("edtCustomButtonWidth"))->setText(QStringLiteral("150"));
    // A height that is not a number becomes 0 in ButtonSize, while the width 150 is taken.
    editor->Field(QStringLiteral("edtCustomButtonHeight"))->setText(QStringLiteral("x"));
    EXPECT_EQ(running_.ButtonColor, 0x006F4A00u) << "nothing changes before OK";

    Tap(*editor, "btnOK");
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(running_.ButtonColor, 0x00123456u);
    EXPECT_EQ(running_.ButtonFontSize, 12);
    EXPECT_EQ(running_.SearcherFontSize, 9) << "not a number";
    EXPECT_EQ(running_.GridFontSize, 20);
    const double dpi = editor->screen()->logicalDotsPerInch();
    // The row size comes from the grid font size and the screen dpi. At 96 dpi: (20*96+25)/50 =
    // 38.9, floored to 38, doubled to 76.
    EXPECT_EQ(running_.GridRowSize, 2 * static_cast<int>(std::floor((20 * dpi + 25) / 50)));
    EXPECT_EQ(editor->ButtonSize().Width, 150);
    EXPECT_EQ(editor->ButtonSize().Height, 0);
    // The before callback still sees the old colour and the after callback sees the new one, so
    // the running theme changes between them.
    EXPECT_EQ(events_, (std::vector<std::string>{"before $006F4A00", "after $00123456"}));

    TThemeManager saved;
    // The written default file loads back equal to the running theme.
    ASSERT_TRUE(saved.LoadThemeFromFile(folder_.Path() / "Default.postheme"));
    EXPECT_EQ(saved, running_);
}

// A loaded theme file shows in the samples and becomes the running theme with OK.
TEST_F(TfrmThemeEditorTest, LoadedThemeBecomesTheRunningOne) {
    // The file sets only three keys, mixing named colours with the $-prefixed hex form.
    const auto file = folder_.Write("Zeleno.postheme", "[Theme]\nButtonOkColor=clLime\n"
                                                       "ButtonColor=$00204020\n"
                                                       "BackgroundColor=clNavy\n");
    auto editor = Open();
    editor->PickOpenFile = [&](const QString& folder, const QString& filter) {
        // The open hook gets the theme folder and the theme file filter.
        EXPECT_EQ(folder.toStdString(), folder_.Path().string());
        EXPECT_EQ(filter, QStringLiteral("*.postheme"));
        return QString::fromStdString(file.string());
    };
    editor->show();
    Tap(*editor, "btnLoadTheme");
    EXPECT_EQ(editor->SampleColor(6), 0x00FF00u);
    EXPECT_EQ(editor->SampleColor(0), 0x00204020u);
    EXPECT_EQ(editor->EditorColor(), 0x800000u);
    // Loading a file changes only the editor's copy; the running ButtonOkColor stays 0x00004F00
    // until OK.
    EXPECT_EQ(running_.ButtonOkColor, 0x00004F00u);
    Tap(*editor, "btnOK");
    EXPECT_EQ(running_.ButtonOkColor, 0x00FF00u);
    EXPECT_EQ(running_.BackgroundColor, 0x800000u);
    const std::string written = folder_.Read("Default.postheme");
    // The saved default file keeps named colours as names rather than hex.
    EXPECT_NE(written.find("ButtonOkColor=clLime"), std::string::npos) << written;
    EXPECT_NE(written.find("BackgroundColor=clNavy"), std::string::npos) << written;
}

// A "Tabele" size that is not a whole number stops OK before anything changes.
TEST_F(TfrmThemeEditorTest, BadGridSizeChangesNothing) {
    auto editor = Open();
    editor->show();
    editor->PickColor = [](TColor) { return std::optional<TColor>(0x00ABCDEF); };
    QTest::mouseClick(editor->Sample(0), Qt::LeftButton);
    editor->Field(QStringLiteral("edtGridFontSize"))->setText(QStringLiteral("16,5"));
    const TThemeManager before = running_;
    Tap(*editor, "btnOK");
    ASSERT_EQ(errors_.size(), 1u);
    // The error text quotes the rejected field value as typed.
    EXPECT_EQ(errors_[0], QStringLiteral("'16,5' is not a valid integer value"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(running_, before);
    // No callback ran, so the check happens before any change begins and the picked colour
    // 0x00ABCDEF is dropped with it.
    EXPECT_TRUE(events_.empty()) << "the screens were not reverted";
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Default.postheme"));
}

// "Slika" makes the background a picture; dialogs opened afterwards show it behind their
// controls. A picture that is gone by OK leaves a plain colour.
TEST_F(TfrmThemeEditorTest, PictureBackground) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    const auto picture = folder_.Path() / "ozadje.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    auto editor = Open();
    editor->PickOpenFile = [&](const QString&, const QString& filter) {
        // Background pictures are offered with a different filter than theme files.
        EXPECT_EQ(filter, QStringLiteral("*.bmp *.jpg"));
        return QString::fromStdString(picture.string());
    };
    editor->show();
    Tap(*editor, "btnBackgroundPicture");
    EXPECT_EQ(editor->EditorBackgroundType(), TBackgroundType::btPicture);
    Tap(*editor, "btnOK");
    EXPECT_EQ(running_.BackgroundType, TBackgroundType::btPicture);
    EXPECT_EQ(running_.BackgroundPictureFileName, picture.string());

    // Dialogs opened from here on use the edited running theme and the fixture's layout store.
    TPosEnvironment::Install(&running_, &layouts_);
    TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("?"));
    confirm.show();
    auto* background = confirm.findChild<QLabel*>(QStringLiteral("imgBackground"));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->isVisible());
    const QImage shown = confirm.grab().toImage();
    // A tolerance of 8 allows for JPEG compression of the solid fill.
    EXPECT_NEAR(shown.pixelColor(2, 2).red(), 200, 8) << "the picture at the top left";
    // Point (300, 10) lies outside the 64x48 picture, so it shows black rather than a stretched
    // image.
    EXPECT_EQ(shown.pixelColor(300, 10), QColor(Qt::black)) << "not stretched over the dialog";
    confirm.reject();

    auto again = Open();
    again->show();
    // The file is removed after the second editor opens, so OK finds the picture gone and falls
    // back to a colour background.
    std::filesystem::remove(picture);
    Tap(*again, "btnOK");
    EXPECT_EQ(running_.BackgroundType, TBackgroundType::btColor);
}

// "Shrani temo" writes the edited theme elsewhere; "Opusti" leaves the running theme.
TEST_F(TfrmThemeEditorTest, SaveAsLeavesTheRunningTheme) {
    auto editor = Open();
    editor->show();
    editor->PickColor = [](TColor) { return std::optional<TColor>(0x00010203); };
    QTest::mouseClick(editor->Sample(7), Qt::LeftButton);
    editor->PickSaveFile = [&](const QString&, const QString&) {
        // The save path has no extension; ".postheme" is added, as the load below shows.
        return QString::fromStdString((folder_.Path() / "Moja").string());
    };
    Tap(*editor, "btnSaveTheme");
    TThemeManager saved;
    ASSERT_TRUE(saved.LoadThemeFromFile(folder_.Path() / "Moja.postheme"));
    EXPECT_EQ(saved.ButtonCloseColor, 0x00010203u);
    // The background colour button also asks the PickColor hook, which still returns 0x00010203.
    Tap(*editor, "btnBackgroundColor");
    EXPECT_EQ(editor->EditorColor(), 0x00010203u);
    Tap(*editor, "btnCancel");
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    // After Cancel the running theme keeps its defaults, even though a theme file with the new
    // colour was already saved.
    EXPECT_EQ(running_.ButtonCloseColor, 0x0000FFu);
    EXPECT_EQ(running_.BackgroundColor, 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Default.postheme"));
}

} // namespace
} // namespace vesk
