/*
 * Wraps TPartnerDAL with the partner rules: loading, an in-memory cache, saving, importing,
 * deleting, merging, bank lookups and lists. The constructor reads the LARGE_PARTNERS_LIST
 * variable to choose the DAL's list source, and ChangeListSize later rebuilds that source and
 * stores the variable again. Loads by id go through cache_ when cached_ is set; cache_ is filled
 * once from LoadAll and flushed after every successful save, delete or merge. Save and Transfer do
 * their writes inside one TTransaction and commit once. After the commit, Save runs AfterSave,
 * which calls the back-office routine, the optional copier and, when the copy fails, the optional
 * notifier.
 */
#include "partners/TPartnerManager.h"

#include "data/TDbConnection.h"
#include "data/TDbRoutines.h"
#include "data/TSchemaLoader.h"
#include "data/TTableManager.h"
#include "data/TTransaction.h"
#include "log/Log.h"
#include "partners/IPartnerSatelliteCopier.h"
#include "partners/ISupportNotifier.h"
#include "partners/TBankList.h"
#include "platform/AsciiText.h"
#include "platform/IClock.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vesk {
namespace {

// NormalizeAccount keeps only upper-case A-Z and digits, so blanks, hyphens and lower-case letters
// are dropped: "SI56 0201-0001 2345" becomes "SI56020100012345", while "si56" keeps only "56".
constexpr std::string_view kAccountCharacters = "ABCDEFGHIJKLMNOPQRSTUVWZXY1234567890";

// Used by GetAllDuplicates when neither the argument nor the DUPLICATES_GROUPING variable names a
// column.
const std::vector<std::string> kDefaultGrouping = {"TAX_ID", "NAME", "ADDRESS", "ZIP"};

// Switching large lists on: the table copy of the view with its keys, kept current by the
// three triggers. Switching off runs only the drops.
constexpr std::string_view kLargeListDrop = R"(
DROP TRIGGER IF EXISTS CustomAddPartner;
DROP TRIGGER IF EXISTS CustomUpdatePartner;
DROP TRIGGER IF EXISTS CustomDelPartners;
DROP TABLE IF EXISTS partners_view;
)";
// Appended to the drop script only when switching on, so the copy is always rebuilt from the
// current view. The triggers' REPLACE INTO relies on the primary key on ID added here to overwrite
// the old row instead of adding a second one.
constexpr std::string_view kLargeListCreate = R"(
CREATE TABLE partners_view ENGINE=InnoDB AS SELECT * FROM view_partners;
ALTER TABLE partners_view
    ADD PRIMARY KEY (ID),
    ADD KEY ix_zip (ZIP),
    ADD KEY ix_id_accounting (ID_ACCOUNTING),
    ADD KEY ix_id_extra (ID_EXTRA),
    ADD KEY ix_partner_group (PARTNER_GROUP);
CREATE TRIGGER CustomAddPartner AFTER INSERT ON partners FOR EACH ROW
    REPLACE INTO partners_view SELECT * FROM view_partners WHERE ID = NEW.ID;
CREATE TRIGGER CustomUpdatePartner AFTER UPDATE ON partners FOR EACH ROW
    REPLACE INTO partners_view SELECT * FROM view_partners WHERE ID = NEW.ID;
CREATE TRIGGER CustomDelPartners BEFORE DELETE ON partners FOR EACH ROW
    DELETE FROM partners_view WHERE ID = OLD.ID;
)";

// Returns an owned string, so the result stays valid after the viewed text is gone.
std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// Accepts only a whole base-10 int after trimming: " 42 " gives 42 and "-3" gives -3, while "42a",
// "", "+5" and out-of-range text give none.
std::optional<int> ParseId(std::string_view text) {
    const std::string trimmed = Trimmed(text);
    int value = 0;
    const auto* end = trimmed.data() + trimmed.size();
    const auto [next, error] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || error != std::errc() || next != end)
        return std::nullopt;
    return value;
}

// Keeps empty parts, and each part is trimmed. "a, ,b," gives "a", "", "b", "". The <= lets the
// text after a final comma, and an empty text, yield one empty part; callers skip these.
std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(Trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// {3,7,9} gives "3,7,9", and an empty vector gives "". It is used only in log messages.
std::string JoinIds(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

} // namespace

TPartnerManager::TPartnerManager(TDbConnection& connection, TTableManager& tables,
                                 const IClock& clock)
    : tables_(tables)
    , clock_(clock)
    , dal_(std::make_unique<TPartnerDAL>(connection))
    , routines_(std::make_unique<TDbRoutines>(connection)) {
    // Only the exact value "1" switches large lists on.
    dal_->SetLargeList(tables_.GetVariable("LARGE_PARTNERS_LIST", false) == "1");
}

TPartnerManager::~TPartnerManager() = default;

// The result is kept even when empty, so an unknown CUSTOMER code is looked up only once per
// manager.
const std::string& TPartnerManager::CustomerRole() const {
    // Read at the first new partner: most sessions never make one.
    if (!customerRole_)
        customerRole_ = dal_->GetPartnerType("CUSTOMER");
    return *customerRole_;
}

// Takes the time from the injected clock, read as local seconds.
TDateTime TPartnerManager::Now() const {
    return TDateTime::FromLocalSeconds(clock_.Now());
}

// An unset, blank or non-numeric variable gives 0. Callers treat 0 as no partner, but CheckIfUsed
// therefore reports id 0 as used.
int TPartnerManager::VariableId(const std::string& name) {
    return ParseId(tables_.GetVariable(name, true)).value_or(0);
}

// --- loading ---------------------------------------------------------------------------

std::unique_ptr<TPartner> TPartnerManager::Load(int id) {
    // Only loads by id use the cache; every other lookup always queries the database.
    if (cached_)
        return LoadFromCache(id);
    return dal_->LoadById(id);
}

std::unique_ptr<TPartner> TPartnerManager::Load(const std::string& taxId) {
    return dal_->LoadByTaxId(taxId);
}

std::unique_ptr<TPartner> TPartnerManager::LoadByName(const std::string& name) {
    return dal_->LoadByName(name);
}

std::unique_ptr<TPartner> TPartnerManager::LoadByEmail(const std::string& email) {
    return dal_->LoadByEmail(email);
}

std::unique_ptr<TPartner> TPartnerManager::LoadByExtraId(const std::string& extraId) {
    return dal_->LoadByExtraId(extraId);
}

std::unique_ptr<TPartner> TPartnerManager::LoadByParam(const std::string& value) {
    return dal_->LoadByParam(value);
}

std::unique_ptr<TPartner> TPartnerManager::LoadTRR(const std::string& account) {
    const std::string normalized = NormalizeAccount(account);
    // Text with no upper-case letters or digits returns null without a query.
    if (normalized.empty())
        return nullptr;
    return dal_->LoadByAccount(normalized);
}

std::unique_ptr<TPartner> TPartnerManager::LoadAccountPartner() {
    const std::string role = dal_->GetPartnerType("ACCOUNTING");
    // An empty role name means the code is unknown, and then no query is run.
    return role.empty() ? nullptr : dal_->LoadFirstActiveWithRole(role);
}

std::unique_ptr<TPartner> TPartnerManager::LoadBank() {
    const std::string role = dal_->GetPartnerType("BANK");
    return role.empty() ? nullptr : dal_->LoadFirstActiveWithRole(role);
}

std::unique_ptr<TPartner> TPartnerManager::LoadDefaultPartner() {
    const int id = VariableId("DEFAULT_PARTNER_ID");
    // Goes through Load, so the cache applies here too.
    return id > 0 ? Load(id) : nullptr;
}

// --- cache -----------------------------------------------------------------------------

bool TPartnerManager::EnsureCache() {
    // Fills the cache once. A failed read leaves cacheFilled_ false, so the next call tries again.
    if (cacheFilled_)
        return true;
    auto all = dal_->LoadAll();
    if (!all)
        return false;
    cache_.clear();
    for (auto& partner : *all) {
        const int id = partner->Id;
        // If an id appears twice, the later row replaces the earlier one.
        cache_[id] = std::move(partner);
    }
    cacheFilled_ = true;
    return true;
}

std::unique_ptr<TPartner> TPartnerManager::LoadFromCache(int id) {
    if (!EnsureCache())
        return nullptr;
    const auto found = cache_.find(id);
    if (found == cache_.end())
        return nullptr;
    LogMessage(1, "Partner loadad from cache: " + found->second->PartnerName);
    // Hands out a Clone; cache_ keeps ownership of its own entry.
    return found->second->Clone();
}

void TPartnerManager::FlushCache() {
    cache_.clear();
    // The next cached load reads the whole view again.
    cacheFilled_ = false;
    LogMessage(1, "Partner cache is now empty");
}

// --- new partners and saving -------------------------------------------------------------

std::unique_ptr<TPartner> TPartnerManager::New() {
    auto partner = NewWithDefaults();
    // A missing or non-numeric PARTNER_COMM_TYPE gives type 1.
    const int comm = ParseId(tables_.GetVariable("PARTNER_COMM_TYPE", true)).value_or(1);
    partner->CommType = static_cast<TPartnerCommType>(comm);
    return partner;
}

// The country variant keeps the paper communication type; it does not read the variable.
std::unique_ptr<TPartner> TPartnerManager::New(const std::string& countryCode) {
    auto partner = NewWithDefaults();
    (void)SetCountry(*partner, countryCode);
    return partner;
}

std::unique_ptr<TPartner> TPartnerManager::NewWithDefaults() const {
    auto partner = std::make_unique<TPartner>();
    partner->UserOwner = CurrentUser();
    partner->TaxListed = false;
    partner->Active = true;
    partner->ZipId = "1"; // the placeholder postal code row
    partner->Zip = "0000";
    // The customer role is added only when the CUSTOMER code resolves to a name.
    if (const auto& role = CustomerRole(); !role.empty())
        partner->Roles.push_back(role);
    return partner;
}

// Always reads the database, bypassing the cache. Resetting Id to 0 makes a later Save insert a
// new row instead of replacing the source.
std::unique_ptr<TPartner> TPartnerManager::Use(int id) {
    auto partner = dal_->LoadById(id);
    if (partner)
        partner->Id = 0;
    return partner;
}

bool TPartnerManager::SetCountry(TPartner& partner, const std::string& countryCode) {
    const auto country = dal_->FindCountry(countryCode);
    if (!country)
        return false;
    partner.Country = country->Name;
    partner.CountryISO = country->CodeISO;
    partner.CountryCode = country->CodeText;
    partner.CountryEu = country->Eu;
    return true;
}

int TPartnerManager::WritePartner(TPartner& partner) {
    // An Id below 1 means a new row: on success the assigned id is written back into the partner.
    // A replace returns the existing Id, or 0 on failure.
    if (partner.Id < 1) {
        const int id = dal_->Insert(partner);
        if (id > 0)
            partner.Id = id;
        return id;
    }
    return dal_->Replace(partner) ? partner.Id : 0;
}

int TPartnerManager::Save(TPartner& partner) {
    // The owner and date stay changed on the caller's object even when the save fails.
    partner.UserOwner = CurrentUser();
    partner.EntryDate = Now();

    tables_.Log(CurrentUser(), 3,
                "Shranjevanje partnerja " + std::to_string(partner.Id) + ": \""
                    + partner.PartnerName + "\"",
                "Vesk", 1);

    TTransaction transaction(dal_->Connection());
    // Each return before Commit leaves the transaction uncommitted, so nothing written here is
    // committed.
    if (!transaction.Active()) {
        LogMessage(4, "PartnerManager.Save: no transaction");
        return 0;
    }

    // Only one partner holds the accounting role: the previous holder gives up that role
    // and keeps its others. Same transaction, so a failed save leaves the role where it was.
    std::vector<int> changedHolders;
    const std::string accounting = dal_->GetPartnerType("ACCOUNTING");
    if (partner.HasRole(accounting)) {
        // The partner being saved is excluded. For example, saving partner 12 with the accounting
        // role strips the role from holder 5, which keeps its other roles. A new partner has Id 0
        // here.
        auto holders = dal_->LoadRoleHolders(accounting, partner.Id);
        if (!holders) {
            LogMessage(4, "PartnerManager.Save: holder of the accounting role not found");
            return 0;
        }
        for (auto& holder : *holders) {
            std::erase(holder->Roles, accounting);
            holder->UserOwner = CurrentUser();
            holder->EntryDate = partner.EntryDate;
            if (!dal_->Replace(*holder)) {
                LogMessage(4, "PartnerManager.Save: accounting role of partner "
                                  + std::to_string(holder->Id) + " not moved");
                return 0;
            }
            changedHolders.push_back(holder->Id);
        }
    }

    const int previousId = partner.Id;
    const int id = WritePartner(partner);
    if (id < 1 || !transaction.Commit()) {
        // An insert may already have set a new Id. Restoring it lets a retry insert again rather
        // than replace a row that was never committed.
        partner.Id = previousId;
        LogMessage(4, "PartnerManager.Save: partner \"" + partner.PartnerName + "\" not saved");
        return 0;
    }

    // The cache is flushed only after the commit, so a failed save keeps the cached rows.
    if (cacheFilled_)
        FlushCache();
    // The former holders also get the follow-up so their copies lose the role. This runs after the
    // commit, so a failure here is only logged and does not undo the save.
    for (int holder : changedHolders)
        AfterSave(holder);
    AfterSave(id);
    return id;
}

// The follow-up of a stored partner: the back office's routine and the satellite copies.
void TPartnerManager::AfterSave(int id) {
    if (id < 1)
        return;
    if (!routines_->ProcessPartner(id))
        LogMessage(4,
                   "PartnerManager.Save: ProcessPartner failed for partner " + std::to_string(id));
    // Without a copier there is no copy and no support notice.
    if (!copier_)
        return;
    std::string error;
    if (copier_->CopyPartner(id, error))
        return;
    LogMessage(4, "PartnerManager.Save: Copy to slave error: " + error);
    if (notifier_) {
        std::string company;
        // The company name comes from the OWNER_ID partner and stays empty when that variable is
        // unset or the partner is missing.
        if (const int owner = VariableId("OWNER_ID"); owner > 0) {
            if (auto partner = dal_->LoadById(owner))
                company = partner->PartnerName;
        }
        notifier_->NotifySupport(company
                                 + ": Napaka pri prenosu partnerja v podrejeno okolje. PartnerId="
                                 + std::to_string(id));
    }
}

int TPartnerManager::Import(TPartner& partner) {
    // A missing postal code row is created only for a non-empty Zip. A non-numeric CountryISO is
    // passed as 0.
    std::int64_t zipId = tables_.FindZip(partner.Zip);
    if (zipId < 1 && !partner.Zip.empty()) {
        zipId = tables_.SaveZip(0, partner.Zip, ParseId(partner.CountryISO).value_or(0),
                                partner.Country, partner.City);
    }
    if (zipId > 0)
        partner.ZipId = std::to_string(zipId);
    // Saves only when no partner has the same name. The result is always 0, whether or not it
    // saved.
    if (!dal_->ExistsName(partner.PartnerName))
        (void)Save(partner);
    return 0;
}

bool TPartnerManager::Delete(int id) {
    // A failed satellite delete is only logged; the database delete still runs.
    if (copier_) {
        std::string error;
        if (!copier_->DeletePartner(id, error))
            LogMessage(4, "PartnerManager.Delete: " + error);
    }
    const bool deleted = dal_->Delete(id);
    if (deleted && cacheFilled_)
        FlushCache();
    return deleted;
}

bool TPartnerManager::ClearAllPartners(bool withOwner) {
    return dal_->DeleteAbove(withOwner ? 1 : 2);
}

bool TPartnerManager::SetActivePartners(TDateTime date, bool active) {
    return dal_->SetActivePartners(date, active);
}

// --- questions -----------------------------------------------------------------------------

bool TPartnerManager::CheckIfUsed(int id) {
    // The owner and the default partner always count as used, even without documents.
    if (id == VariableId("OWNER_ID") || id == VariableId("DEFAULT_PARTNER_ID"))
        return true;
    return dal_->IsNamedByDocument(id);
}

bool TPartnerManager::Exists(const std::string& name) {
    return dal_->ExistsName(name);
}

std::string TPartnerManager::GetPartnerType(const std::string& code) {
    return dal_->GetPartnerType(code);
}

std::vector<std::string> TPartnerManager::GetPartnerTypes() {
    return dal_->GetPartnerTypes();
}

std::vector<std::string> TPartnerManager::GetPartnerChilds(int id) {
    return dal_->GetPartnerChilds(id);
}

std::string TPartnerManager::GetEmail(int id) {
    return dal_->GetEmail(id);
}

std::vector<std::string> TPartnerManager::GetEmailAll(bool full,
                                                      const TListConditions& conditions) {
    return dal_->GetEmailAll(full, conditions);
}

int TPartnerManager::GetTotalPartners() {
    return dal_->GetTotalPartners();
}

TPartnerLocation TPartnerManager::GetPartnerLocation(const TPartner& partner,
                                                     const std::string& ownCountryISO) {
    // An empty ISO code counts as the own country. With own "SI", a "DE" partner marked EU gives
    // plEurope, and a non-EU "US" gives plWorld.
    if (partner.CountryISO.empty() || partner.CountryISO == ownCountryISO)
        return TPartnerLocation::plSameCountry;
    return partner.CountryEu ? TPartnerLocation::plEurope : TPartnerLocation::plWorld;
}

// --- banks -------------------------------------------------------------------------------

std::string TPartnerManager::NormalizeAccount(std::string_view account) {
    std::string normalized;
    for (char c : account) {
        if (kAccountCharacters.find(c) != std::string_view::npos)
            normalized += c;
    }
    return normalized;
}

std::string TPartnerManager::GetBankBic(std::string_view account) {
    if (account.empty())
        return {};
    const std::string normalized = NormalizeAccount(account);
    // The check for six characters guarantees that substr(4, 2) returns two characters. For
    // "SI56020100012345" the bank code is "02".
    if (normalized.size() < 6)
        return {};
    const auto* bank = TBankList::FindByCode(std::string_view(normalized).substr(4, 2));
    if (!bank)
        return {};
    std::string bic(bank->Bic);
    // Removes every "XXX" run found from the start: "ABCDSI2XXXX" becomes "ABCDSI2X".
    for (auto at = bic.find("XXX"); at != std::string::npos; at = bic.find("XXX"))
        bic.erase(at, 3);
    return bic;
}

std::string TPartnerManager::GetBankName(std::string_view bic) {
    const auto* bank = TBankList::FindByBic(bic);
    return bank ? std::string(bank->Name) : std::string();
}

// --- merging and duplicates ----------------------------------------------------------------

bool TPartnerManager::Transfer(const std::vector<int>& sourceIds, int targetId) {
    // Drops non-positive ids, the target and duplicates: {4,4,9,12,0} with target 9 leaves {4,12}.
    // Nothing left means false with no writes.
    if (targetId < 1 || sourceIds.empty())
        return false;
    // Merging a partner into itself would delete the target together with the sources.
    std::vector<int> sources;
    for (int id : sourceIds) {
        if (id > 0 && id != targetId
            && std::find(sources.begin(), sources.end(), id) == sources.end())
            sources.push_back(id);
    }
    if (sources.empty())
        return false;
    const std::string list = JoinIds(sources);

    TTransaction transaction(dal_->Connection());
    if (!transaction.Active())
        return false;
    LogMessage(3, "PartnerManager.Transfer: Replacing DB items to partner "
                      + std::to_string(targetId) + " from partners: " + list);
    // Returns without committing, so the references already moved are not committed.
    if (!dal_->MoveReferences(sources, targetId))
        return false;
    LogMessage(3, "PartnerManager.Transfer: Deleting partners: " + list);
    if (!dal_->DeletePartners(sources) || !transaction.Commit()) {
        LogMessage(4, "PartnerManager.Transfer: partners not merged");
        return false;
    }
    // Flushed only after the commit, because cached rows may name the deleted partners.
    if (cacheFilled_)
        FlushCache();
    return true;
}

bool TPartnerManager::Transfer(std::string_view sourceIds, int targetId) {
    std::vector<int> ids;
    // "4, 12,,7" gives {4,12,7}. Any part that is not a number, such as "4,x", returns false
    // before anything is written. An empty text ends in the overload's empty-list false.
    for (const auto& part : SplitCommas(sourceIds)) {
        if (part.empty())
            continue;
        const auto id = ParseId(part);
        if (!id) {
            LogMessage(4, "PartnerManager.Transfer: not a partner id: " + part);
            return false;
        }
        ids.push_back(*id);
    }
    return Transfer(ids, targetId);
}

std::unique_ptr<TDataset> TPartnerManager::GetAllDuplicates(int mostCopies,
                                                            const std::string& namePattern,
                                                            const std::string& grouping) {
    // A blank argument falls back to the DUPLICATES_GROUPING variable.
    std::string text = grouping;
    if (Trimmed(text).empty())
        text = tables_.GetVariable("DUPLICATES_GROUPING", true);
    std::vector<std::string> columns;
    for (auto column : SplitCommas(text)) {
        std::erase(column, '`');
        // Backticks are stripped and the names are upper-cased before the check, so "`name`, zip"
        // gives NAME, ZIP. One unknown name aborts the whole call with null rather than being
        // skipped.
        std::transform(column.begin(), column.end(), column.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (column.empty())
            continue;
        if (!TPartnerDAL::IsViewColumn(column)) {
            LogMessage(4, "(GetAllDuplicates) Unknown grouping column: " + column);
            return nullptr;
        }
        columns.push_back(column);
    }
    if (columns.empty())
        columns = kDefaultGrouping;
    return dal_->GetAllDuplicates(mostCopies, namePattern, columns);
}

// --- lists -------------------------------------------------------------------------------

std::vector<std::string> TPartnerManager::SearchColumns() {
    // The server's column list of the view, kept only where it names a known column.
    std::vector<std::string> columns;
    // These names are not upper-cased, so a column is kept only when its case already matches the
    // view's upper-case names.
    for (auto column : tables_.GetTableColumns("view_partners", true)) {
        std::erase(column, '`');
        if (TPartnerDAL::IsViewColumn(column))
            columns.push_back(column);
    }
    if (columns.empty()) {
        // If the server list yields nothing, the fixed view columns are used, minus every column
        // whose name contains DATE.
        for (const auto& column : TPartnerDAL::ViewColumns()) {
            if (column.find("DATE") == std::string::npos)
                columns.push_back(column);
        }
    }
    return columns;
}

std::unique_ptr<TDataset> TPartnerManager::View(const std::string& column, const std::string& value,
                                                bool withLimit) {
    // A single contains-condition on one column, ordered by id.
    return dal_->View({{column, TListCompare::Contains, value}}, TPartnerOrder::ById, withLimit);
}

std::unique_ptr<TDataset> TPartnerManager::View(const std::string& searchText, bool withLimit) {
    // Searches active partners only, with no role filter, on the first page.
    return dal_->Search(searchText, SearchColumns(), true, {}, withLimit, 0);
}

std::unique_ptr<TDataset> TPartnerManager::View(const TListConditions& conditions,
                                                TPartnerOrder order) {
    // Condition lists are never limited.
    return dal_->View(conditions, order, false);
}

std::unique_ptr<TDataset> TPartnerManager::ViewGroup(const std::string& searchText,
                                                     const std::string& role, bool roleIsCode,
                                                     bool onlyActive, bool withLimit, int page) {
    std::string roleName = role;
    if (roleIsCode && !role.empty()) {
        roleName = dal_->GetPartnerType(role);
        // An unknown role code gives an empty dataset instead of a search without the role filter.
        if (roleName.empty())
            return std::make_unique<TDataset>();
    }
    return dal_->Search(searchText, SearchColumns(), onlyActive, roleName, withLimit, page);
}

std::vector<std::string> TPartnerManager::ViewCountriesISO() {
    return dal_->ViewCountriesISO();
}

// --- large lists ---------------------------------------------------------------------------

bool TPartnerManager::ChangeListSize(bool large) {
    // Changing triggers needs schema rights; the account comes from the settings only.
    if (tables_.CreateUsr().empty()) {
        // Without a schema account nothing is run and the list mode stays as it was.
        LogMessage(5, "(ChangeListSize) No schema account configured");
        return false;
    }
    // Uses the current connection's settings with the user and password replaced by the schema
    // account.
    TConnectionParams params = dal_->Connection().Params();
    params.User = tables_.CreateUsr();
    params.Password = tables_.CreatePass();
    const std::string database = params.Database;
    TSchemaLoader loader(std::move(params), TSchemaLoader::DefaultDbFolder());
    // The drops always run first, so switching on rebuilds from scratch and switching off leaves
    // no triggers behind.
    std::string script(kLargeListDrop);
    if (large)
        script += kLargeListCreate;
    if (!loader.Execute(database, script)) {
        LogMessage(5, "(ChangeListSize) " + loader.LastError());
        return false;
    }
    // The mode and the variable change only after the script succeeds. A failed SetVariable is
    // ignored, so the setting may be read differently at the next start.
    dal_->SetLargeList(large);
    (void)tables_.SetVariable("LARGE_PARTNERS_LIST", large, true);
    return true;
}

} // namespace vesk
