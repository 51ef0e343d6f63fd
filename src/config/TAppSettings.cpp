/*
 * Implements the settings root: the constructor seeds fields from the build's values, Load reads
 * the INI file through the sub-settings and then derives run-time variables, folder paths and
 * service addresses from what was read, and Save writes the same back in one file update. LoadDb
 * and SaveDb exchange the options kept as database variables through TVariableRules. The run-time
 * variables are a vector of name/value pairs searched without regard to case, so their order is
 * the order they were first set.
 */
#include "config/TAppSettings.h"

#include "config/TDocTypeSummary.h"
#include "config/TPaths.h"
#include "config/TVariableRules.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <limits>

namespace vesk {
namespace {

constexpr std::string_view kServer = "Server";
constexpr std::string_view kSettings = "Settings";
// The last numbers of the paper invoice book, kept on this workstation across restarts.
constexpr std::string_view kLastSalesBook = "LastSalesBook";
constexpr std::string_view kSsl = "SSL";

// Run-time variable names are compared as the reports compare parameter names: without
// regard to case.

std::uint32_t TemplateChoice(TVariableRules& vars, std::string_view name) {
    // A missing variable gives 1, and so does a negative one: -3 gives 1, while 0 stays 0.
    const int value = vars.Int(name, 1);
    return value >= 0 ? static_cast<std::uint32_t>(value) : 1;
}

} // namespace

// build_ is declared after the public fields, so those are default-constructed first and the body
// then overrides them from build_, which is already set by the time the body runs.
TAppSettings::TAppSettings(TBuildConfig build)
    : build_(std::move(build)) {
    Services.WebHost = build_.WebHost;
    Services.SkypeSupport = build_.SupportContact;
    Server.Mqtt.DefaultHost = build_.BrokerHost;
    Session.TaxSettings.UseSupplier(build_.Supplier);
}

void TAppSettings::Load(const std::filesystem::path& fileName, TPaths& paths,
                        const TScrambleKey* key) {
    LogMessage(2, "Loading settings from file: " + fileName.string());
    const TIniFile ini(fileName);
    // The session is read first and is given the resources folder.
    Session.Load(ini, paths.Resources);

    Db.ReadIni(ini, key, build_.DatabaseHost);
    // ReadIni defaults the database name to kDemoDatabase, so an INI file without Server/Db puts
    // the session in demo mode.
    Session.DemoMode = Db.Db == TDbSettings::kDemoDatabase;
    LastUser = ini.ReadString(kServer, "LastUser", "");
    InputUpperCase = ini.ReadBool(kSettings, "InputUpperCase", true);
    const int interval = ini.ReadInteger(kSettings, "SearcherInterval", 1000);
    // Zero or a negative value falls back to 1000 ms.
    SearcherInterval = interval > 0 ? static_cast<std::uint32_t>(interval) : 1000;
    PrintSettings.ReadIni(ini);
    ERacun.ReadIni(ini);
    // Each current value is the default, so a missing key keeps what the session already holds.
    auto& book = Session.TaxSettings.LastSalesBook;
    book.InvoiceNumber = ini.ReadString(kLastSalesBook, "InvoiceNumber", book.InvoiceNumber);
    book.SetNumber = ini.ReadString(kLastSalesBook, "SetNumber", book.SetNumber);
    book.SerialNumber = ini.ReadString(kLastSalesBook, "SerialNumber", book.SerialNumber);

    // An empty header, footer or address removes its variable, because SetAppVar treats an empty
    // value as removal.
    SetAppVar("DOC_HEADER", PrintSettings.Header);
    SetAppVar("DOC_FOOTER", PrintSettings.Footer);
    SetAppVar("DOC_ADDRESS", PrintSettings.WorkingAddress);
    // With no configured reports folder, paths.Reports stays as given.
    if (!PrintSettings.ReportsPath.empty())
        paths.Reports = FolderText(PrintSettings.ReportsPath);
    Certificates.SetFolder(paths.Certificates);
    // A provisional server address; LoadDb replaces it when SVC_SERVER is set.
    Services.SetServer(Db.Host);
}

bool TAppSettings::Save(const std::filesystem::path& fileName, const TScrambleKey* key) const {
    TIniFile ini(fileName);
    Session.Save(ini);
    // A failed password write does not stop the rest; its result is returned only after the file
    // has been written.
    bool saved = Db.WriteIni(ini, key);
    // An empty LastUser is not written, so a value already in the file stays.
    if (!LastUser.empty())
        ini.WriteString(kServer, "LastUser", LastUser);
    ini.WriteString(kSsl, "CaCert", Certificates.CertificateCA);
    ini.WriteString(kSsl, "ClientCert", Certificates.Certificate);
    ini.WriteString(kSsl, "ClientKey", Certificates.Key);
    ini.WriteBool(kSettings, "InputUpperCase", InputUpperCase);
    // Clamped to the largest int so the cast cannot turn a large value negative.
    ini.WriteInteger(kSettings, "SearcherInterval",
                     static_cast<int>(std::min<std::uint32_t>(SearcherInterval,
                                                              std::numeric_limits<int>::max())));
    PrintSettings.WriteIni(ini);
    const auto& book = Session.TaxSettings.LastSalesBook;
    ini.WriteString(kLastSalesBook, "InvoiceNumber", book.InvoiceNumber);
    ini.WriteString(kLastSalesBook, "SetNumber", book.SetNumber);
    ini.WriteString(kLastSalesBook, "SerialNumber", book.SerialNumber);
    // A failed file write gives false whatever the password writes returned.
    if (!ini.UpdateFile()) {
        LogMessage(4, "(TAppSettings.Save) " + ini.LastError());
        return false;
    }
    return saved;
}

void TAppSettings::LoadCompanyInfo(IVariableStore& store) {
    TVariableRules vars(store);
    OwnerId = vars.Int("OWNER_ID", -1);
}

void TAppSettings::LoadDb(IVariableStore& store, float taxHi,
                          std::span<const TDocTypeSummary> documentTypes) {
    // LoadCompanyInfo is called first, so OwnerId is set before the shared variables are read.
    LoadCompanyInfo(store);
    TVariableRules vars(store);
    Services.User = vars.Text("SVC_USER");
    Services.Pass = vars.Text("SVC_PASS");
    auto server = vars.Text("SVC_SERVER");
    // An empty SVC_SERVER keeps the database host as the service server.
    Services.SetServer(server.empty() ? Db.Host : std::move(server));
    Server.LoadDb(store, taxHi, documentTypes);
    PrintSettings.DefaultPrintAll = TemplateChoice(vars, "POS_TEMPLATE_ALL");
    PrintSettings.DefaultPrintTax = TemplateChoice(vars, "POS_TEMPLATE_TAX");
    PrintSettings.DefaultPrintOrder = TemplateChoice(vars, "POS_TEMPLATE_ORDER");
    ERacun.LoadDb(store);
}

bool TAppSettings::SaveDb(IVariableStore& store) const {
    TVariableRules vars(store);
    vars.WriteInt("POS_TEMPLATE_ALL", PrintSettings.DefaultPrintAll);
    vars.WriteInt("POS_TEMPLATE_TAX", PrintSettings.DefaultPrintTax);
    vars.WriteInt("POS_TEMPLATE_ORDER", PrintSettings.DefaultPrintOrder);
    // Runs even when a template write failed; both outcomes are combined afterwards.
    const bool serverSaved = Server.SaveDb(store);
    return serverSaved && !vars.Failed();
}

bool TAppSettings::SaveSettings(const std::filesystem::path& fileName, const TScrambleKey* key,
                                IVariableStore& store) const {
    const bool fileSaved = Save(fileName, key);
    // Kept in separate locals so that a failed file save cannot short-circuit past the database
    // save.
    const bool dbSaved = SaveDb(store);
    return fileSaved && dbSaved;
}

std::string TAppSettings::GetAppVar(std::string_view name) const {
    // Linear search for the first entry whose name matches without regard to case.
    const auto found = std::find_if(Volatile.begin(), Volatile.end(), [name](const auto& entry) {
        return SameNameIgnoringCase(entry.first, name);
    });
    return found == Volatile.end() ? std::string() : found->second;
}

void TAppSettings::SetAppVar(std::string_view name, std::string_view value) {
    const auto found = std::find_if(Volatile.begin(), Volatile.end(), [name](const auto& entry) {
        return SameNameIgnoringCase(entry.first, name);
    });
    if (value.empty()) {
        if (found != Volatile.end())
            Volatile.erase(found);
        return;
    }
    // An existing entry keeps its original spelling and only its value changes: after DOC_HEADER
    // is set, SetAppVar("doc_header", "x") leaves the name DOC_HEADER. New names are appended at
    // the end.
    if (found != Volatile.end())
        found->second = value;
    else
        Volatile.emplace_back(name, value);
}

} // namespace vesk
