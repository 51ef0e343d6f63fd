// Draws the sale screen, its product panel and the searching list on the demo database for
// the documentation. Always drawn and checked in a scratch folder; with VESK_WRITE_DOCS=1 the
// pictures go to docs/screenshots/.

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "pos/TProductListModel.h"
#include "pos/TThemePainter.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosButtons.h"
#include "pos/TfrmPosSearchProduct.h"
#include "sale/TSettingsSwitch.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

#include <cstdlib>
#include <initializer_list>

namespace vesk {
namespace {

// Counts pixels exactly equal to the colour, with no tolerance, so a threshold on the count shows
// that a tile of that colour was painted at a sensible size.
int CountColour(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// The screen at the pictures' size, with the codes scanned in.
void ShowWithScans(TfrmPOS& screen, std::initializer_list<const char*> codes) {
    // The size is fixed, so the pictures and the size checks below always agree.
    screen.resize(1280, 800);
    screen.show();
    for (const char* code : codes) {
        // Typing the code and pressing Return acts like a barcode scanner.
        QTest::keyClicks(screen.Input(), QString::fromLatin1(code));
        QTest::keyClick(screen.Input(), Qt::Key_Return);
    }
}

using SaleScreenshotsTest = test::SaleScreenTest;

TEST_F(SaleScreenshotsTest, SaleScreenPanelAndSearchingList) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    settings_.DirectSearch = true;
    settings_.SearchCategory = true;
    settings_.DirectSearchAlign = kPanelAlignRight;
    settings_.DirectSearchSize = 3;
    TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Ana Blagajna"), false, false},
                   &prompts_);
    // The first code is scanned twice, and the assertion below expects three bill rows from four
    // scans.
    ShowWithScans(screen, {"3837001000015", "3837001000015", "3837001000596", "3837001000855"});
    ASSERT_EQ(screen.BillList()->rowCount(), 3);
    // The panel is filled before the grab, and processEvents lets it lay out and paint first.
    screen.ButtonsPanel()->GetProducts(1);
    QApplication::processEvents();

    const QImage sale = screen.grab().toImage();
    ASSERT_TRUE(sale.save(QString::fromStdString((folder / "sale-screen.png").string())));
    EXPECT_EQ(sale.size(), QSize(1280, 800));
    // A grabbed widget paints the theme's OK colour, so more than 3000 exact pixels means the save
    // tile is there and has size.
    EXPECT_GT(CountColour(sale, TThemePainter::ToQColor(theme_.ButtonOkColor)), 3000)
        << "the save tile in the theme's colour";
    // The expected total is written with a decimal comma and a euro sign.
    EXPECT_EQ(screen.TotalText(), QStringLiteral("6,50 €"));

    const QImage panel = screen.ButtonsPanel()->grab().toImage();
    ASSERT_TRUE(panel.save(QString::fromStdString((folder / "product-panel.png").string())));
    EXPECT_GT(CountColour(panel, TThemePainter::ToQColor(8454016)), 2000)
        << "the tea category in its own colour";

    // Docked at the bottom: two rows of tiles across the screen, "Kategorije" beside them.
    settings_.DirectSearchAlign = kPanelAlignBottom;
    // A second screen is built because the new alignment and size are read from settings_ when the
    // screen is constructed.
    settings_.DirectSearchSize = 2;
    TfrmPOS bottom(nullptr, *services_, settings_, {QStringLiteral("Ana Blagajna"), false, false},
                   &prompts_);
    ShowWithScans(bottom, {"3837001000015", "3837001000596"});
    bottom.ButtonsPanel()->GetProducts(1);
    QApplication::processEvents();
    const QImage docked = bottom.grab().toImage();
    ASSERT_TRUE(docked.save(QString::fromStdString((folder / "sale-screen-bottom.png").string())));
    // Only the strip the panel covers is checked: its top is mapped into screen coordinates and it
    // spans the full 1280 px width.
    const QImage lowerPart = docked.copy(0, bottom.ButtonsPanel()->mapTo(&bottom, QPoint()).y(),
                                         1280, bottom.ButtonsPanel()->height());
    EXPECT_GT(CountColour(lowerPart, TThemePainter::ToQColor(8454016)), 2000)
        << "the tea category in its own colour, in the panel at the bottom";
    bottom.close();

    // The search list opens with "ka" typed in, and the test needs more than five matches for a
    // useful picture.
    TfrmPosSearchProduct search(nullptr, *services_, QStringLiteral("ka"), false, true, "", false,
                                &prompts_);
    search.resize(900, 700);
    search.show();
    QApplication::processEvents();
    ASSERT_GT(search.Model()->rowCount(), 5);
    const QImage list = search.grab().toImage();
    ASSERT_TRUE(list.save(QString::fromStdString((folder / "product-search.png").string())));
    EXPECT_EQ(list.size(), QSize(900, 700));
}

} // namespace
} // namespace vesk
