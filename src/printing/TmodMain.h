#pragma once

#include "config/TPrintSettings.h"
#include "data/TDataset.h"
#include "documents/TDocPartner.h"
#include "documents/TDocumentDataset.h"
#include "printing/TBandLayout.h"
#include "printing/TPrintDatasets.h"
#include "printing/TPrintJob.h"
#include "printing/TReportTemplate.h"
#include "printing/TTemplateLocator.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vesk {

class IPageOutput;
class IPrintDialogs;
class TDocument;
class TPrintManager;

/// The printing module of the till: fills the template datasets from a document or any
/// dataset, sets the report parameters, picks the template and the printer and prints to a
/// page printer, a receipt printer, the preview or a PDF file.
///
/// Operator texts are handed to the dialogs in their Slovenian source form; the dialogs
/// translate them.
class TmodMain {
public:
    /// What printing needs from the rest of the program.
    struct TContext {
        TPrintSettings Print;
        std::filesystem::path ReportsFolder;
        std::filesystem::path ExportFolder;
        std::string UrlReports;
        /// The company; nullopt when none is configured.
        std::optional<TDocPartner> Company;
        std::string LogoFileName;
        /// The company is registered for VAT (else `TAX_UNLISTED` explains why there is none).
        bool CompanyTaxListed = true;
        /// The company's tax number, for the receipt code.
        std::string TaxNumber;
        int DefaultDocTypeId = 1;
        /// The application's volatile name=value variables, handed over as parameters.
        std::function<std::map<std::string, std::string>()> Volatile;
        TDocumentDataset::TContext Documents;
        std::function<std::optional<TDocPartner>(int partnerId)> LoadPartner;
        /// The card payments of a document (rows with `LINK` = the document's id).
        std::function<TDataset(int headerId)> CardPayments;
        /// Stores the document's print count.
        std::function<void(const TDocument&)> UpdatePrintCount;
        /// Fetches a template from the database's stored files; true when it came.
        TTemplateLocator::TFetch FetchTemplate;
        TTemplateLocator::TDownload DownloadTemplate;
        /// How long a receipt printer may take to report the end of a job.
        std::chrono::milliseconds PrinterTimeout = std::chrono::seconds(10);
        /// Stores an edited template back into the database.
        std::function<bool(const std::filesystem::path&)> StoreTemplate;
    };

    /// Where a run goes; the normal choice follows the preview flags and the printer.
    enum class TDevice { Printer, Screen, Pdf, EscPosBytes };

    struct TRun {
        TDevice Device = TDevice::Printer;
        std::string PrinterName;            ///< a printer setting (queue or receipt printer)
        std::filesystem::path PdfFile;      ///< for TDevice::Pdf
        std::string* EscPosBytes = nullptr; ///< for TDevice::EscPosBytes
        int EscPosColumns = 0;              ///< 0: from the paper width
        bool Design = false;
    };

    /// `templates` is not owned. `pages` and `dialogs` may be null (no page devices, no
    /// operator); both are not owned.
    TmodMain(TContext context, TPrintManager& templates, IPageOutput* pages,
             IPrintDialogs* dialogs);

    /// Receipt and invoice printing; false when printing was cancelled or failed.
    [[nodiscard]] bool PrintDocument(TDocument& document, bool designTemplate, bool forMail,
                                     bool withPreview);
    /// Printing with a given template and printer (order tickets).
    [[nodiscard]] bool PrintDocument(TDocument& document, bool designTemplate,
                                     const std::string& printerName, int templateId, bool forMail,
                                     bool withPreview);
    /// Prints any dataset as "Dokument" with the named template.
    bool PrintReport(const TDataset& dataset, const std::string& templateName, bool forcePreview);
    /// Prints a document with a named template to a chosen device (tools and scripts).
    [[nodiscard]] bool PrintDocumentWith(TDocument& document, const std::string& templateName,
                                         const TRun& run);

    /// Fills "Company" from the settings and the logo file.
    void LoadCompanyData();
    /// The band event templates may name: on a fiscal receipt (a header with a receipt
    /// code) amounts with the currency sign in front get it behind.
    void BandBeforePrint(const std::string& event, TBand& band,
                         const TBandLayout::TFieldReader& field) const;

    /// The template for the document's customer: `DefaultPrintAll` for the anonymous
    /// customer (partner 1), else `DefaultPrintTax` on `PosPrinterTax`.
    [[nodiscard]] std::optional<TReportTemplate> TemplateForCustomer(const TDocument& document);

    [[nodiscard]] const TPrintDatasets& Datasets() const { return datasets_; }
    /// Result of the last print job sent to a printer.
    [[nodiscard]] const TPrintJob& LastJob() const { return lastJob_; }
    [[nodiscard]] TContext& Context() { return context_; }

private:
    [[nodiscard]] bool PrintDocumentCore(TDocument& document, const TReportTemplate& chosen,
                                         bool withPreview, bool designTemplate);
    [[nodiscard]] bool RunTemplate(const std::string& fileName, TDocument* document,
                                   const TReportTemplate* assigned, const TRun& run);
    void FillDocumentSources(TDocument& document);
    [[nodiscard]] bool ChooseTemplate(std::optional<TReportTemplate>& confirmed);
    void ShowMissingTemplate(const std::string& file);
    [[nodiscard]] TReportData Parameters(TDocument* document) const;
    void SavePdfCopy(const TDocument& document, const TReportLayout& layout);
    [[nodiscard]] TPrintJob WriteToPdfFolder(const TReportLayout& layout,
                                             const std::filesystem::path& folder,
                                             const std::string& title);

    TContext context_;
    TPrintManager& templates_;
    IPageOutput* pages_;
    IPrintDialogs* dialogs_;
    TPrintDatasets datasets_;
    TTemplateLocator locator_;
    TPrintJob lastJob_;
};

} // namespace vesk
