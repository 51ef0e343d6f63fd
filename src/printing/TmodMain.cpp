/*
 * Runs print jobs for documents and for dataset reports. It picks a template, fills the print
 * datasets and parameters, then locates and parses the template file and lays it out. The layout
 * goes to a preview, a PDF, ESC/POS bytes or a printer. Both PrintDocument overloads,
 * PrintDocumentWith and PrintReport all meet in RunTemplate. FillDocumentSources raises the
 * document's PrintCount before the run, and every RunTemplate path that does not end in a
 * completed printer job lowers it again, so the count grows only for jobs the printer reported
 * done.
 */
#include "printing/TmodMain.h"

#include "data/TUtf8Text.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "platform/SafeFileName.h"
#include "printing/IPageOutput.h"
#include "printing/IPrintDialogs.h"
#include "printing/TEscPosWriter.h"
#include "printing/TPrintManager.h"
#include "printing/TPrinterAddress.h"
#include "printing/TRawPrinterPort.h"
#include "printing/TTemplateParser.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace vesk {
namespace {

// A document whose partner has this Id is printed with the DefaultPrintAll template; any other
// partner, or no partner, gets DefaultPrintTax.
constexpr int kAnonymousPartnerId = 1;
// BandBeforePrint replaces the first of these formats with the second, which moves the currency
// sign behind the number.
constexpr const char* kFiscalCurrencyFormat = "$#,0.00;-$#,0.00";
constexpr const char* kFiscalCurrencyFormatBehind = "#,0.00$;-#,0.00$";

// Reads the whole file as raw bytes; returns nullopt only when the file cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Each row becomes one catalogue entry. DocTypeId copies ReportId, both taken from DOC_TYPE, and
// DirectPrint is true only for the text "1".
std::vector<TReportTemplate> TemplatesOf(const TDataset& rows) {
    std::vector<TReportTemplate> templates;
    for (std::size_t row = 0; row < rows.RowCount(); ++row) {
        TReportTemplate entry;
        const auto at = [&](const char* column) { return rows.At(row, *rows.FindColumn(column)); };
        entry.Id = static_cast<int>(at("ID").AsInt64());
        entry.ReportId = static_cast<int>(at("DOC_TYPE").AsInt64());
        entry.DocTypeId = entry.ReportId;
        entry.DisplayName = at("NAME").AsText();
        entry.Description = at("DESCRIPTION").AsText();
        entry.FileName = at("FILENAME").AsText();
        entry.DirectPrint = at("DIRECT_PRINT").AsText() == "1";
        entry.Params = at("PARAMS").AsText();
        templates.push_back(std::move(entry));
    }
    return templates;
}

} // namespace

TmodMain::TmodMain(TContext context, TPrintManager& templates, IPageOutput* pages,
                   IPrintDialogs* dialogs)
    : context_(std::move(context))
    , templates_(templates)
    , pages_(pages)
    , dialogs_(dialogs)
    , locator_(context_.ReportsFolder, context_.UrlReports) {
    locator_.SetFetch(context_.FetchTemplate);
    locator_.SetDownload(context_.DownloadTemplate);
    // Company data is filled here, before any print can run.
    LoadCompanyData();
}

void TmodMain::LoadCompanyData() {
    TDocPartner company;
    // A missing company still fills the dataset, using an empty TDocPartner.
    if (!context_.Company) {
        LogMessage(3, "(modMain.LoadCompanyData) AppSettnigs.Company not defined!");
    } else {
        company = *context_.Company;
    }
    std::string logo;
    // The logo is passed on only when it names an existing regular file; otherwise an empty name
    // is passed and the miss is logged.
    if (!context_.LogoFileName.empty()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(context_.LogoFileName, error)) {
            LogMessage(2, "Loading logo from file: " + context_.LogoFileName);
            logo = context_.LogoFileName;
        } else {
            LogMessage(4, "Missing picture file: " + context_.LogoFileName);
        }
    }
    datasets_.FillCompany(company, logo);
}

void TmodMain::BandBeforePrint(const std::string& event, TBand& band,
                               const TBandLayout::TFieldReader& field) const {
    // Acts only on the BandBeforePrint event and only for a document with a non-empty QRCODE.
    // There, each element whose format is exactly kFiscalCurrencyFormat gets the format with the
    // sign behind.
    if (event != "BandBeforePrint" || field("Document", "QRCODE").AsText().empty()) {
        return;
    }
    for (auto& element : band.Elements) {
        if (element.Format == kFiscalCurrencyFormat) {
            element.Format = kFiscalCurrencyFormatBehind;
        }
    }
}

std::optional<TReportTemplate> TmodMain::TemplateForCustomer(const TDocument& document) {
    // A document without a partner does not count as anonymous, so it takes DefaultPrintTax and,
    // when one is set, the tax POS printer.
    const bool anonymous = document.Partner && document.Partner->Id == kAnonymousPartnerId;
    auto chosen = templates_.GetTemplate(static_cast<int>(
        anonymous ? context_.Print.DefaultPrintAll : context_.Print.DefaultPrintTax));
    if (!chosen) {
        return std::nullopt;
    }
    if (!anonymous && !context_.Print.PosPrinterTax.empty()) {
        chosen->AssignedPrinterName = context_.Print.PosPrinterTax;
    }
    // A FORCE_TEMPLATE parameter on the document replaces only the file name; the chosen entry's
    // printer and other settings stay.
    const std::string forced = document.GetParam("FORCE_TEMPLATE");
    if (!forced.empty()) {
        chosen->FileName = forced;
    }
    return chosen;
}

bool TmodMain::ChooseTemplate(std::optional<TReportTemplate>& confirmed) {
    // Order of choice: an empty catalogue fails, and a single entry is taken as is. Next comes the
    // first entry matching DefaultPrintAll, then one matching DefaultPrintTax. Without dialogs the
    // first entry is used; otherwise the user picks, and a cancel or an out-of-range index fails.
    const auto rows = templates_.GetTemplates(context_.DefaultDocTypeId, true);
    const auto templates = rows ? TemplatesOf(*rows) : std::vector<TReportTemplate>();
    if (templates.empty()) {
        return false;
    }
    if (templates.size() == 1) {
        confirmed = templates.front();
        return true;
    }
    for (const auto id : {context_.Print.DefaultPrintAll, context_.Print.DefaultPrintTax}) {
        for (const auto& entry : templates) {
            if (entry.Id == static_cast<int>(id)) {
                confirmed = entry;
                return true;
            }
        }
    }
    if (dialogs_ == nullptr) {
        confirmed = templates.front();
        return true;
    }
    const auto index = dialogs_->ChooseTemplate(templates);
    if (!index || *index >= templates.size()) {
        return false;
    }
    confirmed = templates[*index];
    return true;
}

void TmodMain::FillDocumentSources(TDocument& document) {
    std::optional<TDocPartner> partner;
    if (document.Partner) {
        // The partner is reloaded through LoadPartner when that is set; when the reload yields
        // nothing, the document's own partner is used.
        partner =
            context_.LoadPartner ? context_.LoadPartner(document.Partner->Id) : document.Partner;
        if (!partner) {
            partner = document.Partner;
        }
    }
    datasets_.FillPartner(partner ? &*partner : nullptr);
    // Raised before the run; RunTemplate lowers it again on every path that does not end in a
    // completed printer job.
    document.PrintCount += 1;
    datasets_.FillPayments(context_.CardPayments ? context_.CardPayments(document.Uniq)
                                                 : TDataset());
}

bool TmodMain::PrintDocument(TDocument& document, bool designTemplate, bool /*forMail*/,
                             bool withPreview) {
    const auto chosen = TemplateForCustomer(document);
    if (!chosen) {
        LogMessage(4, "(PrintDocument) No template for document " + document.DocUniqId());
        ShowMissingTemplate("");
        return false;
    }
    // The template printed is the customer's. The entry confirmed here only decides, through its
    // DirectPrint, whether the preview is skipped, and a failed choice cancels the print.
    std::optional<TReportTemplate> confirmed;
    if (!ChooseTemplate(confirmed)) {
        return false;
    }
    FillDocumentSources(document);
    return PrintDocumentCore(document, *chosen, withPreview && !confirmed->DirectPrint,
                             designTemplate);
}

bool TmodMain::PrintDocument(TDocument& document, bool designTemplate,
                             const std::string& printerName, int templateId, bool /*forMail*/,
                             bool withPreview) {
    auto chosen = templates_.GetTemplate(templateId);
    if (!chosen) {
        LogMessage(4, "(PrintDocument) No template " + std::to_string(templateId));
        ShowMissingTemplate("");
        return false;
    }
    // An empty name here falls back to the POS printer setting in RunTemplate, since only a
    // non-empty assigned name is used.
    chosen->AssignedPrinterName = printerName;
    FillDocumentSources(document);
    return PrintDocumentCore(document, *chosen, withPreview && !chosen->DirectPrint,
                             designTemplate);
}

bool TmodMain::PrintDocumentCore(TDocument& document, const TReportTemplate& chosen,
                                 bool withPreview, bool designTemplate) {
    TRun run;
    run.Device = withPreview ? TDevice::Screen : TDevice::Printer;
    run.Design = designTemplate;
    return RunTemplate(chosen.FileName, &document, &chosen, run);
}

bool TmodMain::PrintDocumentWith(TDocument& document, const std::string& templateName,
                                 const TRun& run) {
    FillDocumentSources(document);
    // No catalogue entry is passed, so only run.PrinterName can override the POS printer.
    return RunTemplate(templateName, &document, nullptr, run);
}

bool TmodMain::PrintReport(const TDataset& dataset, const std::string& templateName,
                           bool forcePreview) {
    // Only the list dataset is filled here; with no document, no PrintCount or document parameters
    // are touched.
    datasets_.FillDokument(dataset);
    TRun run;
    run.Device = forcePreview || context_.Print.Preview ? TDevice::Screen : TDevice::Printer;
    // Holding the design key while printing opens the template editor instead of printing.
    run.Design = dialogs_ != nullptr && dialogs_->DesignKeyHeld();
    return RunTemplate(templateName, nullptr, nullptr, run);
}

void TmodMain::ShowMissingTemplate(const std::string& file) {
    if (dialogs_ == nullptr) {
        return;
    }
    dialogs_->ShowError("Napaka", "Ooopss!",
                        "Ne najdem predloge za izpis\n\r\n\r" + file + "\n\r\n\r"
                            + "Predloge so datoteke, v katerih je opisana oblika izpisa. Vsak "
                              "izpis mora imeti vsaj eno predlogo.\n\r\n\r"
                            + "Za pomoč se obrnite na tehnično podporo.");
}

// Volatile parameters are set first, then TAX_UNLISTED and the DRIVER_ fields from the document's
// partner. A document without a partner gives empty DRIVER_ values.
TReportData TmodMain::Parameters(TDocument* document) const {
    TReportData data;
    datasets_.Bind(data);
    if (context_.Volatile) {
        for (const auto& [name, value] : context_.Volatile()) {
            data.SetParam(name, value);
        }
    }
    // Empty when the company is tax-listed; otherwise a fixed statement for the printout.
    data.SetParam("TAX_UNLISTED",
                  context_.CompanyTaxListed
                      ? std::string()
                      : "Skladno s 1.točko 94.člena ZDDV-1 davek na dodano vrednost ni "
                        "obračunan.");
    if (document != nullptr) {
        const TDocPartner partner = document->Partner.value_or(TDocPartner());
        data.SetParam("DRIVER_NAME", partner.PartnerName);
        data.SetParam("DRIVER_ADDRESS", partner.Address);
        data.SetParam("DRIVER_ZIP", partner.Zip);
        data.SetParam("DRIVER_CITY", partner.City);
        data.SetParam("DRIVER_COUNTRY", partner.Country);
    }
    return data;
}

bool TmodMain::RunTemplate(const std::string& fileName, TDocument* document,
                           const TReportTemplate* assigned, const TRun& run) {
    // Steps run in order: locate, read, parse and fill the document datasets, then either design
    // or lay out and output. Each failure before output lowers PrintCount and returns false.
    const auto file = locator_.Locate(fileName);
    if (!file) {
        // The completed path is shown even when Locate refused it, so the message names the file
        // that was looked for.
        ShowMissingTemplate(locator_.Complete(fileName).string());
        if (document != nullptr) {
            document->PrintCount -= 1;
        }
        return false;
    }
    std::string error;
    const auto text = ReadFile(*file);
    // An unreadable file gives nullopt with an empty error, so the log shows only the path.
    const auto report = text ? TTemplateParser::Parse(*text, error) : std::nullopt;
    if (!report) {
        LogMessage(4, "(RunTemplate) " + file->string() + ": " + error);
        if (dialogs_ != nullptr) {
            dialogs_->ShowError("Napaka", "Ooopss!", file->string() + "\n\r\n\r" + error);
        }
        if (document != nullptr) {
            document->PrintCount -= 1;
        }
        return false;
    }
    if (document != nullptr
        && !datasets_.FillDocument(*document, context_.Documents, context_.TaxNumber, error)) {
        LogMessage(4, "(RunTemplate) " + error);
        document->PrintCount -= 1;
        return false;
    }
    // Design mode opens the editor and stores the template when the editor returns true and a
    // store callback is set. It prints nothing, so the count is lowered, yet true is returned.
    if (run.Design) {
        if (dialogs_ != nullptr && dialogs_->EditTemplate(*file) && context_.StoreTemplate) {
            (void)context_.StoreTemplate(*file);
        }
        if (document != nullptr) {
            document->PrintCount -= 1;
        }
        return true;
    }
    // Printer precedence, lowest first: the trimmed POS printer setting, then a non-empty printer
    // of the catalogue entry, then the run's own printer name.
    std::string printer = TUtf8Text::Trim(context_.Print.PosPrinter);
    if (assigned != nullptr && !assigned->AssignedPrinterName.empty()) {
        printer = assigned->AssignedPrinterName;
    }
    if (!run.PrinterName.empty()) {
        printer = run.PrinterName;
    }
    LogMessage(2, "Engine.PrinterSetup.PrinterName: " + printer);

    TBandLayout layouter;
    // Routes the layout's before-print events to BandBeforePrint.
    layouter.SetBeforePrint(
        [this](const std::string& event, TBand& band, const TBandLayout::TFieldReader& field) {
            BandBeforePrint(event, band, field);
        });
    const TReportData data = Parameters(document);
    const TReportLayout layout = layouter.Layout(*report, data);
    // Used as the preview title, job name and PDF file name: the document's number, or the
    // template name for a list.
    const std::string title = document != nullptr ? document->DocUniqId() : report->Name;

    bool printed = false;
    switch (run.Device) {
    // A preview leaves printed false, so the document's count is lowered afterwards. Without a
    // page device nothing is shown, and true is still returned.
    case TDevice::Screen:
        if (pages_ != nullptr) {
            pages_->Preview(layout, title);
        }
        break;
    // A failed PDF returns at once, before the print count and PDF copy steps below.
    case TDevice::Pdf:
        if (pages_ == nullptr || !pages_->WritePdf(layout, run.PdfFile, error)) {
            LogMessage(4, "(RunTemplate) PDF " + run.PdfFile.string() + ": " + error);
            if (document != nullptr) {
                document->PrintCount -= 1;
            }
            return false;
        }
        break;
    case TDevice::EscPosBytes:
        if (run.EscPosBytes != nullptr) {
            // A column count set on the run wins; otherwise it is derived from the laid-out page
            // width.
            const int columns = run.EscPosColumns > 0
                                    ? run.EscPosColumns
                                    : TEscPosWriter::ColumnsForPaper(layout.PageWidth);
            *run.EscPosBytes = TEscPosWriter(columns).Write(layout);
        }
        break;
    case TDevice::Printer: {
        // The printer setting decides the route: a PDF folder, a raw ESC/POS port or a
        // page-printer queue. An unparsable setting fails the job.
        const auto address = TPrinterAddress::Parse(printer);
        if (!address) {
            lastJob_ = {TPrintJob::TState::Failed, "unreadable printer setting " + printer};
        } else if (address->Kind == TPrinterAddress::TKind::PdfFolder) {
            lastJob_ = WriteToPdfFolder(layout, address->Path, title);
        } else if (address->IsEscPos()) {
            const int columns = address->Columns > 0
                                    ? address->Columns
                                    : TEscPosWriter::ColumnsForPaper(layout.PageWidth);
            lastJob_ = TRawPrinterPort(context_.PrinterTimeout)
                           .Send(*address, TEscPosWriter(columns).Write(layout), title);
        } else if (pages_ != nullptr) {
            lastJob_ = pages_->Print(layout, address->Queue, title);
        } else {
            lastJob_ = {TPrintJob::TState::Failed, "no page printer device"};
        }
        // Only a Completed job counts as printed.
        printed = lastJob_.Completed();
        if (!printed) {
            LogMessage(4, "Print error: " + lastJob_.Error);
        }
        break;
    }
    }
    if (document != nullptr) {
        // The count is stored only for a job the printer reported done.
        if (printed && context_.UpdatePrintCount) {
            context_.UpdatePrintCount(*document);
        } else if (!printed) {
            document->PrintCount -= 1;
        }
        // A PDF copy is saved for a document with dpSaveFile whenever the printer was the target,
        // whether or not the job completed.
        if (run.Device == TDevice::Printer && document->Has(TDocumentProperty::dpSaveFile)) {
            SavePdfCopy(*document, layout);
        }
    }
    // False only for a printer job in the Failed state. A preview, ESC/POS bytes, or a printer job
    // that neither completed nor failed still return true.
    return run.Device != TDevice::Printer || lastJob_.State != TPrintJob::TState::Failed;
}

TPrintJob TmodMain::WriteToPdfFolder(const TReportLayout& layout,
                                     const std::filesystem::path& folder,
                                     const std::string& title) {
    if (pages_ == nullptr) {
        return {TPrintJob::TState::Failed, "no PDF device"};
    }
    // The title is a document number or a template name; anything else that would leave
    // the folder is refused rather than followed.
    const auto base = SafeBaseName(title);
    if (!base) {
        return {TPrintJob::TState::Failed, "no file name for " + title};
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    // Every print is kept: a reprint or a second ticket of one order gets the next number.
    std::filesystem::path file = folder / (*base + ".pdf");
    // Numbering starts at 2: with "R-12.pdf" and "R-12-2.pdf" already present, the next print goes
    // to "R-12-3.pdf".
    for (int copy = 2; std::filesystem::exists(file, failed); ++copy) {
        file = folder / (*base + "-" + std::to_string(copy) + ".pdf");
    }
    std::string error;
    if (!pages_->WritePdf(layout, file, error)) {
        return {TPrintJob::TState::Failed, "PDF " + file.string() + ": " + error};
    }
    LogMessage(2, "Printed to " + file.string());
    return {TPrintJob::TState::Completed, {}};
}

void TmodMain::SavePdfCopy(const TDocument& document, const TReportLayout& layout) {
    // The copy is always named after the document's number, so each new copy takes the place of
    // the old one.
    const std::filesystem::path file = context_.ExportFolder / (document.DocUniqId() + ".pdf");
    std::error_code ignored;
    // Removed first, so after a failed write no older copy remains under that name.
    std::filesystem::remove(file, ignored);
    // Starts as the message shown when there is no PDF device; WritePdf receives the same string
    // for its own message.
    std::string error = "no PDF device";
    if (pages_ != nullptr && pages_->WritePdf(layout, file, error)) {
        return;
    }
    LogMessage(4, error);
    if (dialogs_ != nullptr) {
        dialogs_->ShowError("Vesk", "Ooopss!",
                            error
                                + "\n\r\n\rShranjevanje PDF kopije ni uspelo!\n\r\n\rOb tiskanju "
                                  "se ni shranila PDF kopija izpisa.");
    }
}

} // namespace vesk
