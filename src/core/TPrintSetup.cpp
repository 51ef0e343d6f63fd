/*
 * Builds the printing module's context from the application root. It copies the print, service,
 * session and server settings, finds the company through the OWNER_ID variable, and sets up
 * callbacks that reach the partner, document, payment and template managers when printing needs
 * them. The callbacks hold references or pointers to those managers, so the context is usable only
 * while the root's managers live.
 */
#include "core/TPrintSetup.h"

#include "config/TAppSettings.h"
#include "core/DocRecords.h"
#include "core/TAppRoot.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TFursFormat.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "printing/THttpsDownload.h"
#include "printing/TPrintManager.h"

#include <charconv>
#include <system_error>

namespace vesk {
namespace {

// Accepts only a string that is wholly an int: "42" gives 42, while "", "42 " or a value beyond
// int's range give nullopt.
std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

TmodMain::TContext TPrintSetup::Context(TAppRoot& root, const TPrintFolders& folders) {
    TAppSettings& settings = root.Settings();
    // Each manager is dereferenced without a check, so all of them must already exist on the root.
    TTableManager& tables = *root.Tables();
    TPartnerManager& partners = *root.Partners();
    TDocManager& documents = *root.Documents();
    IDocEnvironment& environment = *root.DocEnvironment();
    TPrintManager& templates = *root.Printing();

    TmodMain::TContext setup;
    setup.Print = settings.PrintSettings;
    setup.ReportsFolder = folders.Reports;
    setup.ExportFolder = folders.Export;
    // A folder that cannot be created does not stop the setup: the error code is dropped.
    std::error_code ignored;
    if (!folders.Reports.empty())
        std::filesystem::create_directories(folders.Reports, ignored);
    setup.UrlReports = settings.Services.UrlReports;
    setup.LogoFileName = settings.Session.LogoFileName;
    setup.DefaultDocTypeId = settings.Server.DefaultDocTypeId;
    // The company fields and the QR slip's company are filled only when OWNER_ID parses as a
    // number and that partner loads. Otherwise Company stays empty and the slip keeps its default
    // company.
    if (const auto owner = Number(tables.GetVariable("OWNER_ID", false))) {
        if (const auto company = partners.Load(*owner)) {
            setup.Company = ToDocPartner(*company);
            setup.CompanyTaxListed = company->TaxListed;
            setup.TaxNumber = TFursFormat::TaxNumberWithoutPrefix(company->TaxId);
            setup.Documents.UpnQr.Company = *setup.Company;
        }
    }
    setup.Documents.UpnQr.PurposeCode = tables.GetVariable("QR_KODANAMENA", true);
    setup.Documents.UpnQr.CallType = tables.GetVariable("UPNQR_CALL_TYPE", true);
    setup.Documents.LoadProduct = [&environment](int productId) {
        return environment.LoadProduct(productId);
    };
    // The application's variables as they are when the template runs, not as they were.
    setup.Volatile = [&settings] {
        // Copying into a std::map hands the template the names in sorted order, with one value per
        // name.
        std::map<std::string, std::string> values;
        for (const auto& [name, value] : settings.Volatile)
            values[name] = value;
        return values;
    };
    setup.LoadPartner = [&partners](int partnerId) -> std::optional<TDocPartner> {
        const auto partner = partners.Load(partnerId);
        return partner ? std::optional(ToDocPartner(*partner)) : std::nullopt;
    };
    // Card payments are offered only when the root has a payment manager. Without one, the
    // callback is left unset.
    if (TPartnerPaymentManager* payments = root.Payments())
        setup.CardPayments = [payments](int headerId) {
            auto rows = payments->ViewDocumentCardPayment(headerId, false);
            // A failed view yields an empty dataset rather than an error.
            return rows ? std::move(*rows) : TDataset();
        };
    setup.UpdatePrintCount = [&documents](const TDocument& printed) {
        documents.UpdatePrintCount(printed);
    };
    setup.FetchTemplate = [&templates](const std::filesystem::path& target) {
        return templates.LoadTemplateFile(target);
    };
    setup.DownloadTemplate = [](const std::string& url, const std::filesystem::path& target) {
        // A new downloader is made for each call, so downloads share no downloader state.
        return THttpsDownload().Download(url, target);
    };
    setup.StoreTemplate = [&templates](const std::filesystem::path& file) {
        return templates.StoreTemplateFile(file);
    };
    return setup;
}

} // namespace vesk
