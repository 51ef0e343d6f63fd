#include "printing/TmodMain.h"

#include "data/FixedClock.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "fiscal/TDavBlag.h"
#include "partners/TPartnerManager.h"
#include "printing/FakeReceiptPrinter.h"
#include "printing/PrintTestSupport.h"
#include "printing/TEscPosDecoder.h"
#include "printing/TPrintManager.h"
#include "printing/TTextEncoding.h"
#include "printing/qt/TQtPageOutput.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vesk {
namespace {

constexpr int kCompanyPartnerId = 2; // "Kavarna Lipa d.o.o." in the demo data
constexpr const char* kCompanyTaxNumber = "12345679";

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TDocPartner ToDocPartner(const TPartner& partner) {
    TDocPartner result;
    result.Id = partner.Id;
    result.PartnerName = partner.PartnerName;
    result.Address = partner.Address;
    result.Zip = partner.Zip;
    result.City = partner.City;
    result.Country = partner.Country;
    result.TaxId = partner.TaxId;
    result.BankAccount = partner.BankAccount;
    return result;
}

// One till printing from the demo database: templates come from the stored files into an
// empty reports folder of the test's own, pages go through the Qt devices.
class TmodMainTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        tables_ = std::make_unique<TTableManager>(*connection_, clock_);
        environment_ = std::make_unique<TDbDocEnvironment>(connection_.get(), "admin");
        documents_ = std::make_unique<TDocManager>(connection_.get(), environment_.get());
        partners_ = std::make_unique<TPartnerManager>(*connection_, *tables_, clock_);
        templates_ = std::make_unique<TPrintManager>(connection_.get(), tables_.get());
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-printing-" + std::to_string(::getpid()) + "-"
                     + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Reports");
        std::filesystem::create_directories(folder_ / "Export");
        sql_ = std::make_unique<test::TestSql>(Database().Params());
        Build();
    }

    void TearDown() override {
        printing_.reset();
        std::filesystem::remove_all(folder_);
    }

    void Build() {
        TmodMain::TContext context;
        context.Print.DefaultPrintAll = 1;
        context.Print.DefaultPrintTax = 2;
        context.Print.PosPrinter = posPrinter_;
        context.PrinterTimeout = std::chrono::milliseconds(500);
        context.ReportsFolder = folder_ / "Reports";
        context.ExportFolder = folder_ / "Export";
        const auto company = partners_->Load(kCompanyPartnerId);
        EXPECT_TRUE(company);
        company_ = ToDocPartner(*company);
        context.Company = company_;
        context.TaxNumber = kCompanyTaxNumber;
        context.Documents.UpnQr.Company = company_;
        context.Documents.LoadProduct = [this](int id) { return environment_->LoadProduct(id); };
        context.LoadPartner = [this](int id) -> std::optional<TDocPartner> {
            const auto partner = partners_->Load(id);
            return partner ? std::optional(ToDocPartner(*partner)) : std::nullopt;
        };
        context.UpdatePrintCount = [this](const TDocument& document) {
            documents_->UpdatePrintCount(document);
        };
        context.FetchTemplate = [this](const std::filesystem::path& target) {
            return templates_->LoadTemplateFile(target);
        };
        printing_ = std::make_unique<TmodMain>(context, *templates_, &pages_, nullptr);
    }

    std::unique_ptr<TDocument> Demo(int headerId) {
        auto document = documents_->Load(headerId);
        EXPECT_TRUE(document);
        return document;
    }

    int StoredPrintCount(int headerId) {
        return std::stoi(sql_->Value("SELECT PRINT_COUNT FROM doc_headers WHERE ID = "
                                     + std::to_string(headerId))
                             .value_or("-1"));
    }

    std::string ReceiptCode(const TDocument& document) {
        const TDateTime time = document.DateLastModify;
        return TDavBlag::ReceiptCode(
            document.ZOI, kCompanyTaxNumber,
            {time.Year(), time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second()});
    }

    test::FixedClock clock_{test::LocalTime(2026, 3, 2, 10, 0)};
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TTableManager> tables_;
    std::unique_ptr<TDbDocEnvironment> environment_;
    std::unique_ptr<TDocManager> documents_;
    std::unique_ptr<TPartnerManager> partners_;
    std::unique_ptr<TPrintManager> templates_;
    std::unique_ptr<test::TestSql> sql_;
    TQtPageOutput pages_;
    std::unique_ptr<TmodMain> printing_;
    std::filesystem::path folder_;
    std::string posPrinter_;
    TDocPartner company_;
};

TEST_F(TmodMainTest, DemoReceiptAsPdfReadsBackWithItemsTotalsVatAndFiscalMarks) {
    auto document = Demo(2);
    ASSERT_TRUE(document);
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "receipt.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "PosBill", run));

    const std::string text = test::PdfText(run.PdfFile);
    for (const char* expected :
         {"Kavarna Lipa d.o.o.", "Čopova ulica 12", "Espresso", "Rogljiček z nugatom", "SKUPAJ EUR",
          "6,80€", "PP1-BL1-1", "000dead1-0000-4000-8000-000000000001",
          "0000000000000000000000000000abc1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
    // VAT per rate: 22 % on 2.62 (0.58), 9.5 % on 3.29 (0.31).
    EXPECT_NE(text.find("22,0"), std::string::npos) << text;
    EXPECT_NE(text.find("9,5"), std::string::npos) << text;
    const std::string code = ReceiptCode(*document);
    ASSERT_EQ(code.size(), 60u);
    EXPECT_NE(test::Squeezed(text).find(code), std::string::npos) << code << " in\n" << text;

    const auto codes = test::PdfQrCodes(run.PdfFile);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], code);

    // The template came from the stored files into the reports folder, unchanged.
    EXPECT_EQ(ReadText(folder_ / "Reports" / "PosBill.rtm"),
              ReadText(std::filesystem::path(test::TestServer::SourceRoot())
                       / "db/demo/templates/PosBill.rtm"));
}

TEST_F(TmodMainTest, ReceiptGoesToTheNetworkPrinterAndTheCountIsStoredWhenItIsDone) {
    test::FakeReceiptPrinter printer;
    posPrinter_ = printer.Address();
    Build();
    auto document = Demo(3);
    ASSERT_TRUE(document);
    const int before = StoredPrintCount(3);
    ASSERT_TRUE(printing_->PrintDocument(*document, false, false, false));
    EXPECT_TRUE(printing_->LastJob().Completed()) << printing_->LastJob().Error;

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
    document->RecalcDocValues();
    document->Partner = printing_->Context().LoadPartner(8);
    ASSERT_TRUE(document->Partner);
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "invoice.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "Bill", run));

    const std::string upn = printing_->Datasets().Document().AsText("UPNQR");
    ASSERT_EQ(upn.size(), 411u);
    const auto codes = test::PdfQrCodes(run.PdfFile);
    ASSERT_EQ(codes.size(), 1u);
    const std::string decoded = TTextEncoding::ToUtf8(codes[0], "ISO-8859-2");
    EXPECT_EQ(decoded.substr(0, upn.size()), upn);
    std::vector<std::string> fields(1);
    for (const char c : upn) {
        if (c == '\n') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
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
    ASSERT_TRUE(document->ValueRetailWithTax.IsNegative());
    TmodMain::TRun run;
    run.Device = TmodMain::TDevice::Pdf;
    run.PdfFile = folder_ / "credit.pdf";
    ASSERT_TRUE(printing_->PrintDocumentWith(*document, "Bill", run));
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
    EXPECT_FALSE(printing_->PrintDocumentWith(*document, "NoSuchTemplate", run));
    EXPECT_FALSE(std::filesystem::exists(run.PdfFile));
    EXPECT_EQ(document->PrintCount, count);
}

} // namespace
} // namespace vesk
