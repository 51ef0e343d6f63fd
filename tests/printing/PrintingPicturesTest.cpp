// Draws the demo receipt and the A4 invoice through the PDF device (rasterised with
// pdftoppm) and the receipt printer's byte stream through its picture, for the README.
// Always drawn and checked in a scratch folder; with VESK_WRITE_DOCS=1 the pictures go to
// docs/screenshots/.

#include "printing/FakeReceiptPrinter.h"
#include "printing/PrintDbFixture.h"
#include "printing/PrintTestSupport.h"
#include "printing/TEscPosDecoder.h"
#include "printing/qt/TEscPosPicture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vesk {
namespace {

std::filesystem::path PictureFolder(const std::filesystem::path& scratch) {
    const char* write = std::getenv("VESK_WRITE_DOCS");
    if (write != nullptr && std::string(write) == "1") {
        const auto folder =
            std::filesystem::path(test::TestServer::SourceRoot()) / "docs/screenshots";
        std::filesystem::create_directories(folder);
        return folder;
    }
    return scratch;
}

// Share of dark pixels: a blank or black page is no picture of a printout.
double DarkShare(const QImage& image) {
    long dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return static_cast<double>(dark) / (static_cast<double>(image.width()) * image.height());
}

class PrintingPicturesTest : public test::PrintDbTest {};

TEST_F(PrintingPicturesTest, DemoReceiptInvoiceAndReceiptPrinterStream) {
    const auto folder = PictureFolder(folder_);

    auto receipt = Demo(2);
    ASSERT_TRUE(receipt);
    TmodMain::TRun pdf;
    pdf.Device = TmodMain::TDevice::Pdf;
    pdf.PdfFile = folder_ / "receipt.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*receipt, "PosBill", pdf));
    (void)test::CommandOutput("pdftoppm -r 150 -png -singlefile '" + pdf.PdfFile.string() + "' '"
                              + (folder / "receipt-pdf").string() + "'");

    auto invoice = documents_->New(1, 9);
    ASSERT_TRUE(invoice);
    for (const auto& [product, qty] :
         std::vector<std::pair<int, double>>{{1, 4}, {3, 2}, {52, 3}, {59, 2}, {77, 1}}) {
        invoice->AddSpecification(std::make_unique<TDocItem>(
            invoice.get(), environment_->LoadProduct(product), qty, 1.0, 0.0));
    }
    invoice->RecalcDocValues();
    invoice->Partner = printing_->Context().LoadPartner(9);
    pdf.PdfFile = folder_ / "invoice.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*invoice, "Bill", pdf));
    (void)test::CommandOutput("pdftoppm -r 80 -png -singlefile '" + pdf.PdfFile.string() + "' '"
                              + (folder / "invoice-a4").string() + "'");

    std::string bytes;
    TmodMain::TRun escpos;
    escpos.Device = TmodMain::TDevice::EscPosBytes;
    escpos.EscPosBytes = &bytes;
    auto again = Demo(2);
    ASSERT_TRUE(printing_->PrintDocumentWith(*again, "PosBill", escpos));
    const QImage stream = TEscPosPicture::Render(TEscPosDecoder::Decode(bytes), 48);
    ASSERT_TRUE(stream.save(QString::fromStdString((folder / "receipt-escpos.png").string())));

    for (const char* name : {"receipt-pdf.png", "invoice-a4.png", "receipt-escpos.png"}) {
        const QImage picture(QString::fromStdString((folder / name).string()));
        ASSERT_FALSE(picture.isNull()) << name;
        const double dark = DarkShare(picture);
        EXPECT_GT(dark, 0.01) << name;
        EXPECT_LT(dark, 0.5) << name;
    }
    // The picture of the stream holds the receipt code, and a decoder reads it.
    const std::string code =
        test::CommandOutput("zbarimg --raw -q '" + (folder / "receipt-escpos.png").string() + "'");
    EXPECT_EQ(code, ReceiptCode(*again) + "\n");
}

} // namespace
} // namespace vesk
