// Draws the tools pop-up and the tax-number pad for the documentation. Always drawn and
// checked in a scratch folder; with VESK_WRITE_DOCS=1 the pictures go to docs/screenshots/.

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "partners/TPartnerManager.h"
#include "pos/TfrmPosTax.h"
#include "pos/TfrmTools.h"
#include "sale/TPartnerEntryServices.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>

namespace vesk {
namespace {

using ToolsScreenshotsTest = test::SaleScreenTest;

TEST_F(ToolsScreenshotsTest, ToolsPopupAndTaxPad) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);

    TfrmTools tools(nullptr);
    // Tiles whose signal has a handler draw enabled, so the picture shows these five as usable.
    QObject receiver;
    for (auto signal : {&TfrmTools::SendToFurs, &TfrmTools::ToggleVkr, &TfrmTools::RemoteHelp,
                        &TfrmTools::EditSettings, &TfrmTools::EditTheme})
        QObject::connect(&tools, signal, &receiver, [] {});
    tools.Show(0, 0, {true, false, true, false});
    // Resizes after Show so the picture has a fixed size. processEvents then lets layout and
    // painting finish before grab().
    tools.resize(560, 340);
    QApplication::processEvents();
    const QImage popup = tools.grab().toImage();
    ASSERT_TRUE(popup.save(QString::fromStdString((folder / "tools-popup.png").string())));
    EXPECT_EQ(popup.size(), QSize(560, 340));

    TPartnerEntryServices::TParts parts;
    parts.Partners = root_->Partners();
    parts.Tables = tableManager_;
    parts.Documents = documents_;
    // The pad's services are built from the fixture's partners, tables and documents; the parts
    // are moved in.
    TPartnerEntryServices entry(std::move(parts));
    TfrmPosTax pad(nullptr, entry);
    pad.resize(620, 560);
    pad.show();
    // btnSI picks the prefix; the eight digits that follow make "SI12345679".
    Tap(pad, "btnSI");
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "9"})
        TapCaption(pad, QString::fromLatin1(digit));
    QApplication::processEvents();
    EXPECT_EQ(pad.TaxNo(), QStringLiteral("SI12345679"));
    const QImage image = pad.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "tax-pad.png").string())));
    EXPECT_EQ(image.size(), QSize(620, 560));
}

} // namespace
} // namespace vesk
