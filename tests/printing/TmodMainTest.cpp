/*
 * Drives document printing end to end through a PrintDbTest fixture and checks what actually comes
 * out. The printed text and QR codes are read back from PDF files, and the byte stream a fake
 * network receipt printer received is decoded. Each test builds or loads a document, prints it
 * either through PrintDocumentWith with a TRun aimed at a PDF file or through PrintDocument to the
 * till's configured printer, and then inspects the output. They also check the stored print count,
 * which rises only when a job completes and stays unchanged when the template is missing or the
 * printer never confirms.
 */
#include "printing/TmodMain.h"

#include "printing/FakeReceiptPrinter.h"
#include "printing/PrintDbFixture.h"
#include "printing/PrintTestSupport.h"
#include "printing/TEscPosDecoder.h"
#include "printing/TTextEncoding.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using TmodMainTest = test::PrintDbTest;
using test::ReadText;

TEST_F(TmodMainTest, DemoReceiptAsPdfReadsBackWithItemsTotalsVatAndFiscalMarks) {
    // Demo(2) yields a stored demo receipt. ASSERT_TRUE stops the test early if it could not be
    // loaded, so the dereferences below never see null.
    auto document = Demo(2);
    ASSERT_TRUE(document);
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "receipt.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "PosBill", run));

    const std::string text = test::PdfText(run.PdfFile);
    // The two gross bases in the VAT comment below are 2.62 + 0.58 = 3.20 and 3.29 + 0.31 = 3.60,
    // which add up to the 6,80€ total looked for here.
    for (const char* expected :
         {"Kavarna Lipa d.o.o.", "Čopova ulica 12", "Espresso", "Rogljiček z nugatom", "SKUPAJ EUR",
          "6,80€", "PP1-BL1-1", "000dead1-0000-4000-8000-000000000001",
          "0000000000000000000000000000abc1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
    // VAT per rate: 22 % on 2.62 (0.58), 9.5 % on 3.29 (0.31).
    EXPECT_NE(text.find("22,0"), std::string::npos) << text;
    EXPECT_NE(text.find("9,5"), std::string::npos) << text;
    // ReceiptCode must give exactly 60 characters. The same string is then looked for in
    // test::Squeezed(text) rather than in the raw extraction, and in the decoded QR.
    const std::string code = ReceiptCode(*document);
    ASSERT_EQ(code.size(), 60u);
    EXPECT_NE(test::Squeezed(text).find(code), std::string::npos) << code << " in\n" << text;

    const auto codes = test::PdfQrCodes(run.PdfFile);
    ASSERT_EQ(codes.size(), 1u);
    // The receipt carries exactly one QR code, and it holds the same 60 characters as the printed
    // code, so text and code cannot drift apart.
    EXPECT_EQ(codes[0], code);

    // The template came from the stored files into the reports folder, unchanged.
    EXPECT_EQ(ReadText(folder_ / "Reports" / "PosBill.rtm"),
              ReadText(std::filesystem::path(test::TestServer::SourceRoot())
                       / "db/demo/templates/PosBill.rtm"));
}

TEST_F(TmodMainTest, ReceiptGoesToTheNetworkPrinterAndTheCountIsStoredWhenItIsDone) {
    test::FakeReceiptPrinter printer;
    // posPrinter_ is set before Build(), so the rebuilt fixture prints to the fake printer's
    // address.
    posPrinter_ = printer.Address();
    Build();
    auto document = Demo(3);
    ASSERT_TRUE(document);
    // The count is read before printing so the later checks are relative. Both the stored row and
    // the in-memory document must rise by exactly one.
    const int before = StoredPrintCount(3);
    ASSERT_TRUE(printing_->PrintDocument(*document, false, false, false));
    EXPECT_TRUE(printing_->LastJob().Completed()) << printing_->LastJob().Error;

    // The decoder turns the raw bytes the fake printer received into lines, entries, cuts and
    // drawer pulses. An empty Unknown means it classified every byte.
    const auto receipt = TEscPosDecoder::Decode(printer.Received());
    EXPECT_EQ(receipt.CodePage, 18);
    EXPECT_TRUE(receipt.Unknown.empty());
    EXPECT_EQ(receipt.Cuts, 1);
    EXPECT_EQ(receipt.DrawerPulses, 1);
    std::string lines;
    for (const auto& line : receipt.Lines()) {
        lines += line + "\n";
    }
    for (const char* expected :
         {"Kavarna Lipa d.o.o.", "Čopova ulica 12", "Kapučino", "Kremšnita",
          "Negazirana voda 0,5 l", "8,10EUR", "000dead2-0000-4000-8000-000000000002"}) {
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << " in\n" << lines;
    }
    std::vector<std::string> codes;
    for (const auto& entry : receipt.Entries) {
        if (entry.Kind == TEscPosDecoder::TEntry::TKind::Qr) {
            codes.push_back(entry.Text);
        }
    }
    // Only QR entries are collected, and there must be exactly one, equal to ReceiptCode of the
    // same document.
    EXPECT_EQ(codes, std::vector<std::string>{ReceiptCode(*document)});
    EXPECT_EQ(StoredPrintCount(3), before + 1);
    EXPECT_EQ(document->PrintCount, before + 1);
}

TEST_F(TmodMainTest, APrinterThatNeverReportsTheEndLeavesTheCountAlone) {
    test::FakeReceiptPrinter printer(test::FakeReceiptPrinter::TAnswer::Silent);
    posPrinter_ = printer.Address();
    Build();
    auto document = Demo(4);
    ASSERT_TRUE(document);
    const int before = StoredPrintCount(4);
    (void)printing_->PrintDocument(*document, false, false, false);
    EXPECT_EQ(printing_->LastJob().State, TPrintJob::TState::Unknown);
    EXPECT_FALSE(printer.Received().empty());
    // Since the job never completed, neither the stored count nor the document's own PrintCount
    // may move.
    EXPECT_EQ(StoredPrintCount(4), before);
    EXPECT_EQ(document->PrintCount, before);
}

TEST_F(TmodMainTest, InvoiceUpnQrDecodesToThePaymentData) {
    auto document = documents_->New(1, 8);
    ASSERT_TRUE(document);
    for (const auto& [product, qty] : std::vector<std::pair<int, double>>{{1, 3}, {59, 2}}) {
        document->AddSpecification(std::make_unique<TDocItem>(
            document.get(), environment_->LoadProduct(product), qty, 1.0, 0.0));
    }
    // Values are recalculated before the partner is attached, so the amount later read from
    // ValueRetailWithTax reflects both added lines.
    document->RecalcDocValues();
    document->Partner = printing_->Context().LoadPartner(8);
    ASSERT_TRUE(document->Partner);
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "invoice.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "Bill", run));

    // The UPNQR value is read from the Document dataset after printing. It must be 411 characters
    // long.
    const std::string upn = printing_->Datasets().Document().AsText("UPNQR");
    ASSERT_EQ(upn.size(), 411u);
    const auto codes = test::PdfQrCodes(run.PdfFile);
    ASSERT_EQ(codes.size(), 1u);
    // The QR payload is converted from ISO-8859-2 to UTF-8 before comparing. Only its first
    // upn.size() characters must equal the dataset value.
    const std::string decoded = TTextEncoding::ToUtf8(codes[0], "ISO-8859-2");
    EXPECT_EQ(decoded.substr(0, upn.size()), upn);
    // fields starts with one empty string, so text before the first newline lands in fields[0] and
    // each newline opens the next field. For example, "a\nb\n" gives {"a", "b", ""}.
    std::vector<std::string> fields(1);
    for (const char c : upn) {
        if (c == '\n') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    // The amount still owed is total with tax minus what was paid, rounded to two decimals with
    // ties to even. Its Raw() value divided by 100 is what AmountField must render in fields[8].
    const long long cents = (document->ValueRetailWithTax - document->ValuePayed)
                                .Round(2, RoundingMode::TiesToEven)
                                .Raw()
                            / 100;
    EXPECT_EQ(fields[5], "Janez Novak");
    EXPECT_EQ(fields[8], TUpnQr::AmountField(cents));
    EXPECT_EQ(fields[14], "SI27020100012345678");
    EXPECT_EQ(fields[16], "Kavarna Lipa d.o.o.");

    const std::string text = test::PdfText(run.PdfFile);
    EXPECT_NE(text.find("UPN QR"), std::string::npos);
    EXPECT_NE(text.find("Janez Novak"), std::string::npos);
    EXPECT_NE(text.find("Stran"), std::string::npos);
}

TEST_F(TmodMainTest, ACreditNoteGetsNoPaymentCode) {
    auto document = documents_->New(1, 8);
    ASSERT_TRUE(document);
    document->AddSpecification(
        std::make_unique<TDocItem>(document.get(), environment_->LoadProduct(1), -2.0, 1.0, 0.0));
    document->RecalcDocValues();
    // A quantity of -2 makes the total negative, which is the case under test.
    ASSERT_TRUE(document->ValueRetailWithTax.IsNegative());
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "credit.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "Bill", run));
    // A negative total yields an empty UPNQR value, no QR code in the PDF, and no "UPN QR" text.
    EXPECT_EQ(printing_->Datasets().Document().AsText("UPNQR"), "");
    EXPECT_TRUE(test::PdfQrCodes(run.PdfFile).empty());
    EXPECT_EQ(test::PdfText(run.PdfFile).find("UPN QR"), std::string::npos);
}

TEST_F(TmodMainTest, AMissingTemplateStopsPrintingAndLeavesTheCount) {
    auto document = Demo(5);
    ASSERT_TRUE(document);
    const int count = document->PrintCount;
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "none.pdf";
    // An unknown template name makes PrintDocumentWith return false before any PDF file is
    // written, and the print count is left as it was.
    EXPECT_FALSE(printing_->PrintDocumentWith(*document, "NoSuchTemplate", run));
    EXPECT_FALSE(std::filesystem::exists(run.PdfFile));
    EXPECT_EQ(document->PrintCount, count);
}

// A PDF folder as the till's printer keeps every print as a file named after the document;
// a second print of the same receipt does not overwrite the first, and each counts as done.
TEST_F(TmodMainTest, PdfFolderPrinterKeepsEveryPrintUnderTheDocumentNumber) {
    const auto printed = folder_ / "printed";
    posPrinter_ = "pdf:" + printed.string();
    Build();
    auto document = Demo(3);
    ASSERT_TRUE(document);
    const int before = StoredPrintCount(3);
    for (int copy = 1; copy <= 2; ++copy) {
        ASSERT_TRUE(printing_->PrintDocument(*document, false, false, false)) << copy;
        EXPECT_TRUE(printing_->LastJob().Completed()) << printing_->LastJob().Error;
    }
    // The first print is named DocUniqId() + ".pdf" and the second gets a "-2" suffix. Both must
    // exist with identical text, and the stored count rises by two.
    const auto first = printed / (document->DocUniqId() + ".pdf");
    const auto second = printed / (document->DocUniqId() + "-2.pdf");
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(test::PdfText(first), test::PdfText(second));
    EXPECT_NE(test::PdfText(first).find("Kavarna Lipa d.o.o."), std::string::npos);
    EXPECT_EQ(StoredPrintCount(3), before + 2);
}

} // namespace
} // namespace vesk
