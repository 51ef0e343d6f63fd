#pragma once

#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TListCondition.h"
#include "partners/TPartner.h"
#include "partners/TPartnerDAL.h"
#include "partners/TPartnerOrder.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class IClock;
class IPartnerSatelliteCopier;
class ISupportNotifier;
class TDbConnection;
class TDbRoutines;
class TTableManager;

/// The rules around partners: defaults of new partners, the single holder of the accounting
/// role, bank look-ups, merging duplicates, the partner cache and the large-list mode. One
/// per process on the shared connection; every returned partner or list belongs to the
/// caller, and "none" (null / empty) comes back when nothing matches or a read failed.
class TPartnerManager {
public:
    /// Looks up the name of the customer role once. `connection`, `tables` and `clock` are not
    /// owned and must outlive the manager.
    TPartnerManager(TDbConnection& connection, TTableManager& tables, const IClock& clock);
    ~TPartnerManager();
    TPartnerManager(const TPartnerManager&) = delete;
    TPartnerManager& operator=(const TPartnerManager&) = delete;

    /// The login name written to `USER_OWNER` and the event log.
    void SetCurrentUser(std::string login) {
        currentUser_ = [login = std::move(login)] { return login; };
    }
    /// Asked whenever a login is written, so it is always whoever is logged in by then.
    void SetCurrentUserSource(std::function<std::string()> source) {
        currentUser_ = std::move(source);
    }
    /// Not owned; null (the default) copies nothing.
    void SetSatelliteCopier(IPartnerSatelliteCopier* copier) { copier_ = copier; }
    /// Not owned; null (the default) sends nothing.
    void SetSupportNotifier(ISupportNotifier* notifier) { notifier_ = notifier; }

    // --- loading -------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TPartner> Load(int id);
    /// The partner whose `TAX_ID` equals `taxId`.
    [[nodiscard]] std::unique_ptr<TPartner> Load(const std::string& taxId);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByName(const std::string& name);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByEmail(const std::string& email);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByExtraId(const std::string& extraId);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByParam(const std::string& value);
    /// The partner whose bank account, without blanks and hyphens, equals the normalised
    /// `account`.
    [[nodiscard]] std::unique_ptr<TPartner> LoadTRR(const std::string& account);
    [[nodiscard]] std::unique_ptr<TPartner> LoadAccountPartner();
    [[nodiscard]] std::unique_ptr<TPartner> LoadBank();
    /// The partner of the database variable "DEFAULT_PARTNER_ID".
    [[nodiscard]] std::unique_ptr<TPartner> LoadDefaultPartner();

    // --- cache ---------------------------------------------------------------------------
    [[nodiscard]] bool Cached() const { return cached_; }
    void SetCached(bool cached) { cached_ = cached; }
    /// A copy of the cached partner, filling the cache from `view_partners` on first use.
    [[nodiscard]] std::unique_ptr<TPartner> LoadFromCache(int id);
    void FlushCache();

    // --- new partners and saving ---------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TPartner> New();
    /// A new partner in the country with the two-letter `countryCode`.
    [[nodiscard]] std::unique_ptr<TPartner> New(const std::string& countryCode);
    /// A copy of partner `id` to be saved as a new partner (id 0); null when not found.
    [[nodiscard]] std::unique_ptr<TPartner> Use(int id);
    /// Country fields from the country row with `CODE_TEXT` = `countryCode`; false and
    /// nothing changed when there is none.
    bool SetCountry(TPartner& partner, const std::string& countryCode);

    /// Stores the partner and returns its id (a new one for `Id` below 1); 0 when the write
    /// failed, and then nothing follows (no routine call, no satellite copy). Giving the
    /// partner the accounting role takes that role, and only that one, from its previous
    /// holder in the same transaction.
    [[nodiscard]] int Save(TPartner& partner);
    /// Adds the partner's postal code when missing and saves the partner unless one of the
    /// same name exists. Always 0.
    int Import(TPartner& partner);
    /// Removes the partner from the satellite databases, then from `partners`.
    [[nodiscard]] bool Delete(int id);
    [[nodiscard]] bool ClearAllPartners(bool withOwner);
    [[nodiscard]] bool SetActivePartners(TDateTime date, bool active);

    // --- questions -----------------------------------------------------------------------
    [[nodiscard]] bool CheckIfUsed(int id);
    [[nodiscard]] bool Exists(const std::string& name);
    [[nodiscard]] std::string GetPartnerType(const std::string& code);
    [[nodiscard]] std::vector<std::string> GetPartnerTypes();
    /// The role a new partner gets; read at the first use.
    [[nodiscard]] const std::string& CustomerRole() const;
    [[nodiscard]] std::vector<std::string> GetPartnerChilds(int id);
    [[nodiscard]] std::string GetEmail(int id);
    /// Active partners with an e-mail address that meet `conditions`: the addresses, or
    /// with `full` "name=address".
    [[nodiscard]] std::vector<std::string> GetEmailAll(bool full,
                                                       const TListConditions& conditions = {});
    [[nodiscard]] int GetTotalPartners();
    [[nodiscard]] static TPartnerLocation GetPartnerLocation(const TPartner& partner,
                                                             const std::string& ownCountryISO);

    // --- banks ---------------------------------------------------------------------------
    /// Keeps only the characters A-Z and 0-9 (lower-case letters are dropped as well).
    [[nodiscard]] static std::string NormalizeAccount(std::string_view account);
    /// The BIC of the bank of a Slovenian IBAN with every "XXX" removed; empty when the
    /// account is empty or its bank code unknown.
    [[nodiscard]] static std::string GetBankBic(std::string_view account);
    [[nodiscard]] static std::string GetBankName(std::string_view bic);

    // --- merging and duplicates ----------------------------------------------------------
    /// Points every reference to the source partners at `targetId` and deletes the sources,
    /// all in one transaction: when any step fails nothing changes. The target itself is
    /// never deleted. False when nothing was done.
    [[nodiscard]] bool Transfer(const std::vector<int>& sourceIds, int targetId);
    /// The same with the sources as comma-separated integer ids; any other entry refuses
    /// the whole list.
    [[nodiscard]] bool Transfer(std::string_view sourceIds, int targetId);
    /// Groups of partners equal in the grouping columns: `grouping` (comma-separated view
    /// columns) when given, else the variable "DUPLICATES_GROUPING" when set, else TAX_ID,
    /// NAME, ADDRESS, ZIP. Null when a grouping column is not a column of the view.
    [[nodiscard]] std::unique_ptr<TDataset> GetAllDuplicates(int mostCopies,
                                                             const std::string& namePattern,
                                                             const std::string& grouping = {});

    // --- lists ---------------------------------------------------------------------------
    /// Rows where `column` contains `value` (equals it for numeric columns).
    [[nodiscard]] std::unique_ptr<TDataset> View(const std::string& column,
                                                 const std::string& value, bool withLimit);
    /// Active partners where any column contains `searchText`.
    [[nodiscard]] std::unique_ptr<TDataset> View(const std::string& searchText, bool withLimit);
    [[nodiscard]] std::unique_ptr<TDataset> View(const TListConditions& conditions,
                                                 TPartnerOrder order = TPartnerOrder::ById);
    /// `searchText` in any column, the role (its name, or with `roleIsCode` the name of that
    /// role code) in the roles, optionally only active ones, ordered by id, paged.
    [[nodiscard]] std::unique_ptr<TDataset> ViewGroup(const std::string& searchText,
                                                      const std::string& role, bool roleIsCode,
                                                      bool onlyActive, bool withLimit, int page);
    [[nodiscard]] std::vector<std::string> ViewCountriesISO();

    // --- large lists ---------------------------------------------------------------------
    [[nodiscard]] bool IsLargeList() const { return dal_->LargeList(); }
    /// Builds (`large`) or drops the table copy of the view and its triggers with the schema
    /// account of the settings, and remembers the mode in "LARGE_PARTNERS_LIST".
    [[nodiscard]] bool ChangeListSize(bool large);

    [[nodiscard]] TPartnerDAL& DAL() { return *dal_; }

private:
    [[nodiscard]] TDateTime Now() const;
    [[nodiscard]] int VariableId(const std::string& name);
    [[nodiscard]] std::unique_ptr<TPartner> NewWithDefaults() const;
    [[nodiscard]] int WritePartner(TPartner& partner);
    void AfterSave(int id);
    [[nodiscard]] std::vector<std::string> SearchColumns();
    [[nodiscard]] bool EnsureCache();

    TTableManager& tables_;
    const IClock& clock_;
    std::unique_ptr<TPartnerDAL> dal_;
    std::unique_ptr<TDbRoutines> routines_;
    IPartnerSatelliteCopier* copier_ = nullptr;
    ISupportNotifier* notifier_ = nullptr;
    [[nodiscard]] std::string CurrentUser() const {
        return currentUser_ ? currentUser_() : std::string();
    }

    std::function<std::string()> currentUser_;
    mutable std::optional<std::string> customerRole_;
    bool cached_ = false;
    bool cacheFilled_ = false;
    std::map<int, std::unique_ptr<TPartner>> cache_;
};

} // namespace vesk
