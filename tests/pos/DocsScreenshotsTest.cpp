// Renders the login pad and two dialogs as the till shows them, for the documentation.
// Always rendered and checked in a scratch folder; with VESK_WRITE_DOCS=1 the pictures go
// to docs/screenshots/ and the built-in default theme to resources/Default.postheme.

#include "PosDialogFixture.h"
#include "PosTestFiles.h"
#include "pos/TThemePainter.h"
#include "pos/TfrmLogin.h"
#include "pos/TfrmMessage.h"
#include "pos/TfrmPosConfirm.h"

#include <QImage>
#include <QPixmap>

#include <cstdlib>

namespace vesk {
namespace {

/// How many pixels of `image` have exactly `color`.
int CountColour(const QImage& image, const QColor& color) {
    // Each pixel is compared as a QColor, so only exact matches count and blended edge pixels do
    // not. The thresholds in the checks below are therefore lower bounds.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

using DocsScreenshotsTest = test::PosDialogTest;

TEST_F(DocsScreenshotsTest, RendersPinPadMessageAndQuestion) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch, "docs/screenshots");

    TLoginPadOptions options;
    options.VersionText = QStringLiteral("0.1.0.0");
    options.DatabaseText = QStringLiteral("vesk_demo.127.0.0.1");
    options.CancelCaption = QStringLiteral("Izhod");
    TfrmLogin pad(nullptr, options);
    pad.show();
    // Two digit keys are pressed before the grab, so the picture is taken with input already
    // entered on the pad.
    QTest::keyClick(&pad, Qt::Key_1);
    QTest::keyClick(&pad, Qt::Key_2);
    const QImage padImage = pad.grab().toImage();
    ASSERT_TRUE(padImage.save(QString::fromStdString((folder / "pin-pad.png").string())));
    EXPECT_GE(padImage.width(), 500);
    // The OK tile must cover over 5000 pixels of exactly the theme's OK colour, and the digit
    // tiles together over 50000 pixels of the ordinary button colour. A pad drawn without the
    // fixture's theme fails these counts.
    EXPECT_GT(CountColour(padImage, TThemePainter::ToQColor(theme_.ButtonOkColor)), 5000)
        << "the OK tile in the theme's colour";
    EXPECT_GT(CountColour(padImage, TThemePainter::ToQColor(theme_.ButtonColor)), 50000)
        << "ten digit tiles in the ordinary colour";
    pad.reject();

    TfrmMessage message(nullptr, 0, QStringLiteral("Račun je bil uspešno davčno potrjen."));
    message.show();
    const QImage messageImage = message.grab().toImage();
    ASSERT_TRUE(messageImage.save(QString::fromStdString((folder / "message.png").string())));
    EXPECT_GT(CountColour(messageImage, TThemePainter::ToQColor(theme_.ButtonCloseColor)), 5000);
    message.accept();

    // The two numbers are the height and the width: the grabbed image must come out exactly 600 by
    // 350.
    TfrmPosConfirm confirm(nullptr, 350, 600,
                           QStringLiteral("Ali res želite stornirati račun 2026-01-00042?"));
    confirm.show();
    const QImage confirmImage = confirm.grab().toImage();
    ASSERT_TRUE(confirmImage.save(QString::fromStdString((folder / "confirm.png").string())));
    EXPECT_EQ(confirmImage.size(), QSize(600, 350));
    EXPECT_GT(CountColour(confirmImage, TThemePainter::ToQColor(theme_.ButtonOkColor)), 5000);
    confirm.reject();

    for (const char* name : {"pin-pad.png", "message.png", "confirm.png"}) {
        // Each saved file must be over 2000 bytes, which catches a save that wrote next to
        // nothing.
        EXPECT_GT(std::filesystem::file_size(folder / name), 2000u) << name;
    }
}

// The built-in default theme, written by the program itself.
TEST(DocsArtifactsTest, WritesTheBuiltInDefaultTheme) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch, "resources");
    TThemeManager theme;
    theme.SetDefaultTheme();
    // The theme is saved and then read back into a second manager. Equality with the original
    // shows the file carries every field that operator== compares.
    ASSERT_TRUE(theme.SaveThemeToFile(folder / "Default.postheme"));
    TThemeManager read;
    ASSERT_TRUE(read.LoadThemeFromFile(folder / "Default.postheme"));
    EXPECT_EQ(read, theme);
}

} // namespace
} // namespace vesk
