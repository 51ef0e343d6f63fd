// The four printouts of the till journal drawn from a real close on the demo database: the
// close ("PosLogEntry"), a cash movement ("PosLogTransaction"), the explanation of the
// close ("PosFinishLog") and the day's payment list ("DailyIncome"). The pages go to PDF
// files, are read back as text and rasterised for the README (VESK_WRITE_DOCS=1 writes
// them to docs/screenshots/).

#include "journal/TPosManager.h"
#include "printing/PrintDbFixture.h"
#include "printing/PrintTestSupport.h"
#include "sale/ITillClosePrompts.h"
#include "sale/TTillClose.h"
#include "sale/TTillCloseServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vesk {
namespace {

/// The printer and the preview as PDF files, one per printout, in the order printed.
class TPdfPages final : public IPageOutput {
public:
    // Wraps the fixture's PDF writer and turns every Print or Preview into a numbered PDF file,
    // recorded in Files.
    TPdfPages(IPageOutput& pdf, std::filesystem::path folder)
        : pdf_(pdf)
        , folder_(std::move(folder)) {}

    // Reports Completed only when the file was written; a failed write returns a default
    // TPrintJob. The printer and job names are ignored.
    TPrintJob Print(const TReportLayout& layout, const std::string&, const std::string&) override {
        return Write(layout) ? TPrintJob{TPrintJob::TState::Completed, {}} : TPrintJob{};
    }
    // A preview also writes a file, so previewed printouts are counted in Files like printed ones.
    void Preview(const TReportLayout& layout, const std::string&) override { (void)Write(layout); }
    // Direct PDF requests go straight to the wrapped writer and are not recorded in Files.
    bool WritePdf(const TReportLayout& layout, const std::filesystem::path& file,
                  std::string& error) override {
        return pdf_.WritePdf(layout, file, error);
    }

    std::vector<std::filesystem::path> Files;

private:
    bool Write(const TReportLayout& layout) {
        // Files are numbered from the count so far, as printout-1.pdf, printout-2.pdf and so on; a
        // failed write does not use up a number.
        const auto file = folder_ / ("printout-" + std::to_string(Files.size() + 1) + ".pdf");
        std::string error;
        if (!pdf_.WritePdf(layout, file, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Files.push_back(file);
        return true;
    }

    IPageOutput& pdf_;
    std::filesystem::path folder_;
};

/// The operator agrees to everything.
class TAgreeingPrompts final : public ITillClosePrompts {
public:
    // Returning nullopt means the operator gives no counted amounts.
    std::optional<std::pair<Money, Money>> AskCounted() override { return std::nullopt; }
    // Keeps the trial log so its CalcLog can be printed as the explanation after the close.
    bool ShowTrial(const TPosLog& trial, Money) override {
        Trial = trial;
        return true;
    }
    bool Confirm(const std::string&) override { return true; }
    // Any error reported during the close fails the test.
    void ShowError(const std::string& text) override { ADD_FAILURE() << text; }
    void OpenTillTarget(Money) override {}
    TPosLog Trial;
};

// Only the exact value "1" sends the pictures to docs/screenshots, creating that folder if needed;
// anything else keeps them in the scratch folder.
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

class ClosePrintoutsTest : public test::PrintDbTest {
protected:
    void Exec(const std::string& sql) { ASSERT_TRUE(sql_->Exec(sql)) << sql; }

    /// The day of the fixture's clock: two sales paid in cash and one by card.
    void AddDay() {
        // Starts from a known journal that holds a single earlier BP entry.
        Exec("DELETE FROM pos_log");
        Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, DATE_ENTRY, `USER`, VALUE_TOTAL, "
             "VALUE_CASH, NOTES) VALUES (1, 'BP', 1, '2026-03-01 22:00:00', 'blagajna', 1, 1, "
             "'Dnevni inkaso')");
        // Each row holds the document id, total, high-rate base, high-rate tax and payment mode.
        // Mode 1 covers 12.20 + 5.49 = 17.69, mode 2 covers 21.90, and together they make 39.59,
        // the figures the printouts must show.
        const char* sales[][5] = {{"1001", "12.20", "10", "2.20", "1"},
                                  {"1002", "21.90", "20", "1.90", "2"},
                                  {"1003", "5.49", "4.50", "0.99", "1"}};
        // The hour is appended after a literal "0", giving 07, 08 and 09 for the three sales; this
        // works only while the hour stays a single digit.
        int hour = 7;
        for (const auto& sale : sales) {
            Exec(std::string("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, "
                             "PARTNER_ID, STATUS, SUM_RETAILTAX, SUM_PAYED, LINK_TO_DOC, FURS_ID, "
                             "DATE_ENTRY) VALUES (")
                 + sale[0] + ", '2026', 1, " + sale[0] + ", 1, 4, " + sale[1] + ", " + sale[1]
                 + ", '', 'PP1-B1-" + sale[0] + "', '2026-03-02')");
            Exec(std::string("INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_NO, BASE_LO, "
                             "BASE_HI, TAX_LO, TAX_HI) VALUES (")
                 + sale[0] + ", 9.5, 22, 0, 0, " + sale[2] + ", 0, " + sale[3] + ")");
            Exec(std::string("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, "
                             "USER_OWNER, DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_MODE, "
                             "LINK) VALUES (")
                 + sale[0] + ", " + sale[0] + ", 2026, '0', 4, 'blagajna', '2026-03-02 0"
                 + std::to_string(hour) + ":15:00', '2026-03-02 0" + std::to_string(hour)
                 + ":15:00', " + sale[1] + ", " + sale[4] + ", " + sale[0] + ")");
            ++hour;
        }
    }
};

// A close, a cash movement, the explanation and the day's list each print on their own
// template with the figures of the rows behind them; a day without takings prints nothing.
TEST_F(ClosePrintoutsTest, JournalPrintoutsShowTheirRows) {
    AddDay();
    TPdfPages pages(pages_, folder_);
    TmodMain printing(printing_->Context(), *templates_, &pages, nullptr);
    TPosManager& pos = *root_->Pos();
    TTillCloseSettings settings;
    settings.Login = "blagajna";
    settings.FullName = "Blagajna Prva";
    TTillCloseServices services(pos, *tables_, &printing, settings);
    TTillClose close(services, settings);
    TAgreeingPrompts prompts;

    // The close prints its entry first, which becomes the first file.
    const auto outcome = close.CloseDay(prompts);
    ASSERT_GT(outcome.Id, 0);
    // The explanation is printed from the trial log the prompts kept, as the second file.
    ASSERT_TRUE(services.PrintExplanation(prompts.Trial.CalcLog));
    const TPosLog movement = close.Movement(Money(50), "Polog na banko");
    ASSERT_GT(movement.Id, 0);
    ASSERT_TRUE(services.PrintDailyIncome(TDateTime::FromDate(2026, 3, 2)));
    // The following day has no payments, so nothing is printed, which leaves exactly four files.
    EXPECT_FALSE(services.PrintDailyIncome(TDateTime::FromDate(2026, 3, 3)))
        << "a day without takings prints nothing";
    ASSERT_EQ(pages.Files.size(), 4u);

    struct TPrintout {
        const char* Picture;
        std::vector<std::string> Texts;
    };
    // One entry per file, in printing order. The close, the movement and the daily list show
    // amounts with a decimal comma, while the explanation shows the raw 12.20.
    const TPrintout printouts[] = {
        {"close-entry",
         {"Zapis:", "Gotovina:", "17,69", "Kartice:", "21,90", "39,59", "PP1-B1-1001",
          "PP1-B1-1003", "Dnevni inkaso"}},
        {"close-explanation",
         {"Obrazložitev zaključka blagajne", "2026-01-01001", "12.20", "CREDIT_CARD", "3"}},
        {"cash-movement", {"Blagajniška transakcija", "BI", "50,00", "Polog na banko"}},
        {"daily-income",
         {"Seznam dokumentov", "RPT-VeskPOS.SeznamDokumentov", "PP1-B1-1002", "17,69", "21,90",
          "39,59"}},
    };
    const auto folder = PictureFolder(folder_);
    for (std::size_t i = 0; i < pages.Files.size(); ++i) {
        SCOPED_TRACE(printouts[i].Picture);
        const std::string text = test::PdfText(pages.Files[i]);
        for (const auto& expected : printouts[i].Texts)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
        // With -singlefile, pdftoppm appends ".png" to the given name. Its output is ignored, and
        // loading the picture is the check.
        const auto png = folder / printouts[i].Picture;
        (void)test::CommandOutput("pdftoppm -r 110 -png -singlefile '" + pages.Files[i].string()
                                  + "' '" + png.string() + "'");
        const QImage picture(QString::fromStdString(png.string() + ".png"));
        EXPECT_FALSE(picture.isNull());
    }
}

} // namespace
} // namespace vesk
