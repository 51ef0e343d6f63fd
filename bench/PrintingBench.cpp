// Printing: how long a receipt takes from the template to the printer's bytes, and an A4
// invoice from the template to its PDF. Datasets are filled once; each round lays out and
// renders as the till does for every print.

#include "printing/TBandLayout.h"
#include "printing/TEscPosWriter.h"
#include "printing/TTemplateParser.h"
#include "printing/qt/TQtHeadless.h"
#include "printing/qt/TQtReportRenderer.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

using T = TFieldType;

// Times two print paths over the same generated data: a receipt laid out by TBandLayout and turned
// into printer bytes by TEscPosWriter, and an invoice laid out the same way and written to a PDF
// file by TQtReportRenderer. DemoTemplate reads a file from db/demo/templates under
// VESK_SOURCE_ROOT, or under the working directory when that variable is unset, and parses it. A
// parse failure returns a default-constructed TTemplate and drops the error text, so the run goes
// on. TReceiptData fills its datasets once and registers their addresses in Data, so it must
// outlive every Layout call that reads Data.
TTemplate DemoTemplate(const char* name) {
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    std::ifstream file(std::filesystem::path(root != nullptr ? root : ".") / "db/demo/templates"
                       / name);
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    auto report = TTemplateParser::Parse(text.str(), error);
    return report.value_or(TTemplate());
}

// A fiscal receipt of `count` items over three VAT rates.
struct TReceiptData {
    // Each dataset is declared by field names and types. The constructor sets only ID, FURS_ID,
    // DOC_TIME, EOR, ZOI and QRCODE here, so the remaining Document fields stay unset.
    TDataset Document{{{"ID", T::Integer},
                       {"FURS_ID", T::Text},
                       {"DOC_TIME", T::DateTime},
                       {"USER_ENTRY", T::Text},
                       {"SUM_RETAIL_TAX", T::Money},
                       {"EOR", T::Text},
                       {"ZOI", T::Text},
                       {"QRCODE", T::Text},
                       {"DOC_UNIQ", T::Text},
                       {"SUM_RETAIL", T::Money},
                       {"SUM_TAX", T::Money}}};
    TDataset Items{{{"HEADER_ID", T::Integer},
                    {"IDX", T::Integer},
                    {"DESCRIPTION", T::Text},
                    {"QTY", T::Float},
                    {"TAX", T::Float},
                    {"PRICE_RETAIL_WITH_TAX", T::Money},
                    {"SUM_RETAILWITHTAX", T::Money}}};
    // Only HEADER_ID and TAX_RATE are filled per row; base, value and sum stay unset.
    TDataset Taxes{{{"HEADER_ID", T::Integer},
                    {"TAX_RATE", T::Float},
                    {"TAX_BASE", T::Money},
                    {"TAX_VALUE", T::Money},
                    {"SUM_VALUE", T::Money}}};
    // Only NAME and ADDRESS are filled; ZIP, CITY and TAX_ID stay unset.
    TDataset Company{{{"NAME", T::Text},
                      {"ADDRESS", T::Text},
                      {"ZIP", T::Text},
                      {"CITY", T::Text},
                      {"TAX_ID", T::Text}}};
    // Holds the addresses of the four member datasets, so it refers to this object's own members
    // and is valid only while this object lives where it was built.
    TReportData Data;

    // Builds one Document row, count item rows, one tax row per rate and one company row, all tied
    // to header 1.
    explicit TReceiptData(int count) {
        Document.Append();
        (void)Document.SetField("ID", 1);
        (void)Document.SetField("FURS_ID", "PP1-BL1-1234");
        (void)Document.SetField("DOC_TIME", TDateTime::FromDate(2026, 12, 14, 18, 0, 0));
        (void)Document.SetField("EOR", "000dead1-0000-4000-8000-000000000001");
        (void)Document.SetField("ZOI", "a7e5f55e1dbb48b799268e1a6d8618a3");
        (void)Document.SetField("QRCODE",
                                "223175087923687075112234402528973166755123456781508151013321");
        const double rates[] = {22, 9.5, 5};
        // Item i takes rate and quantity from i % 3. For example, i = 4 gives rate 9.5, QTY 2 and
        // raw price 12300 + 400 = 12700, so the line sum is 12700 * 2 = 25400.
        for (int i = 0; i < count; ++i) {
            Items.Append();
            (void)Items.SetField("HEADER_ID", 1);
            (void)Items.SetField("IDX", i + 1);
            (void)Items.SetField("DESCRIPTION", "Artikel številka " + std::to_string(i + 1));
            (void)Items.SetField("QTY", 1.0 + i % 3);
            (void)Items.SetField("TAX", rates[i % 3]);
            (void)Items.SetField("PRICE_RETAIL_WITH_TAX", Money::FromRaw(12300 + 100 * i));
            (void)Items.SetField("SUM_RETAILWITHTAX",
                                 Money::FromRaw((12300 + 100 * i) * (1 + i % 3)));
        }
        // Three rows, one per entry of rates, whatever count is.
        for (const double rate : rates) {
            Taxes.Append();
            (void)Taxes.SetField("HEADER_ID", 1);
            (void)Taxes.SetField("TAX_RATE", rate);
        }
        Company.Append();
        (void)Company.SetField("NAME", "Kavarna Lipa d.o.o.");
        (void)Company.SetField("ADDRESS", "Čopova ulica 12");
        Data.SetDataset("Document", &Document);
        Data.SetDataset("Items", &Items);
        // Taxes is registered under the name DocTaxes, not Taxes.
        Data.SetDataset("DocTaxes", &Taxes);
        Data.SetDataset("Company", &Company);
    }
};

// state.range(0) is the item count. The template, data and layouter are made before the loop, so
// only layout and byte output are timed.
void BM_ReceiptLayoutToEscPos(benchmark::State& state) {
    const TTemplate report = DemoTemplate("PosBill.rtm");
    const TReceiptData data(static_cast<int>(state.range(0)));
    const TBandLayout layouter;
    for (auto _ : state) {
        // A new 48-column writer is built each round, so its construction is part of the measured
        // time.
        const std::string bytes = TEscPosWriter(48).Write(layouter.Layout(report, data.Data));
        // Keeps the compiler from discarding the produced bytes.
        benchmark::DoNotOptimize(bytes.data());
    }
}
// One run with 20 items, reported in milliseconds.
BENCHMARK(BM_ReceiptLayoutToEscPos)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_InvoiceLayoutToPdf(benchmark::State& state) {
    // The Qt application must exist before the renderer paints anything.
    TQtHeadless::EnsureApplication();
    const TTemplate report = DemoTemplate("Bill.rtm");
    const TReceiptData data(static_cast<int>(state.range(0)));
    const TBandLayout layouter;
    // The process id keeps concurrent runs from sharing a file, and every round overwrites this
    // one file.
    const QString file =
        QString::fromStdString((std::filesystem::temp_directory_path()
                                / ("vesk-bench-" + std::to_string(::getpid()) + ".pdf"))
                                   .string());
    for (auto _ : state) {
        QString error;
        // Layout and writing the PDF to disk are both inside the timed loop.
        const bool written =
            TQtReportRenderer::WritePdf(layouter.Layout(report, data.Data), file, error);
        benchmark::DoNotOptimize(written);
    }
    // Removed once after all rounds.
    std::filesystem::remove(file.toStdString());
}
BENCHMARK(BM_InvoiceLayoutToPdf)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vesk
