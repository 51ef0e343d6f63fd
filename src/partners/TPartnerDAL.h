#pragma once

#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TListCondition.h"
#include "partners/TPartner.h"
#include "partners/TPartnerOrder.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TDbConnection;
class TQuery;

/// The SQL of the partners: `partners`, its view `view_partners` (the large-list copy
/// `partners_view` for lists when that mode is on), the partner roles and the countries.
/// Every value is bound; column names come only from the fixed list of the view's columns.
/// Failures are logged and come back as false, 0, empty or none.
class TPartnerDAL {
public:
    explicit TPartnerDAL(TDbConnection& connection);

    [[nodiscard]] TDbConnection& Connection() const { return connection_; }

    /// Lists read `partners_view` instead of `view_partners`.
    void SetLargeList(bool large) { largeList_ = large; }
    [[nodiscard]] bool LargeList() const { return largeList_; }

    /// True for a column of `view_partners` (upper case, as the view names them).
    [[nodiscard]] static bool IsViewColumn(std::string_view column);
    /// The columns of `view_partners` in the view's order.
    [[nodiscard]] static const std::vector<std::string>& ViewColumns();

    // --- loading -------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TPartner> LoadById(int id);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByTaxId(const std::string& taxId);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByName(const std::string& name);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByEmail(const std::string& email);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByExtraId(const std::string& extraId);
    [[nodiscard]] std::unique_ptr<TPartner> LoadByParam(const std::string& value);
    /// `account` already reduced to A-Z and 0-9; compared with the stored account without
    /// blanks and hyphens.
    [[nodiscard]] std::unique_ptr<TPartner> LoadByAccount(const std::string& account);
    /// The first active partner whose roles contain `roleName`.
    [[nodiscard]] std::unique_ptr<TPartner> LoadFirstActiveWithRole(const std::string& roleName);
    /// Every partner holding `roleName` except `exceptId`; none when the read failed.
    [[nodiscard]] std::optional<std::vector<std::unique_ptr<TPartner>>>
    LoadRoleHolders(const std::string& roleName, int exceptId);
    /// Every row of `view_partners` (the partner cache).
    [[nodiscard]] std::optional<std::vector<std::unique_ptr<TPartner>>> LoadAll();

    /// The partner of the current row of a `view_partners` result.
    [[nodiscard]] static std::unique_ptr<TPartner> FromRow(const TQuery& query);

    // --- writing -------------------------------------------------------------------------
    /// Inserts a new row and lets the table assign the id (auto-increment); the id, 0 on
    /// failure. `partner.Id` is not used.
    [[nodiscard]] int Insert(const TPartner& partner);
    /// Rewrites the existing row `partner.Id` (above 0).
    [[nodiscard]] bool Replace(const TPartner& partner);
    [[nodiscard]] bool Delete(int id);
    [[nodiscard]] bool DeleteAbove(int id);
    /// Sets `IS_ACTIVE` for partners that have documents, but none dated on or after `date`.
    [[nodiscard]] bool SetActivePartners(TDateTime date, bool active);

    /// Points every reference to one of `sources` at `target`; false at the first failing
    /// table (the caller's transaction undoes the rest).
    [[nodiscard]] bool MoveReferences(const std::vector<int>& sources, int target);
    [[nodiscard]] bool DeletePartners(const std::vector<int>& ids);

    // --- questions -----------------------------------------------------------------------
    [[nodiscard]] bool IsNamedByDocument(int id);
    [[nodiscard]] bool ExistsName(const std::string& name);
    [[nodiscard]] std::string GetPartnerType(const std::string& code);
    [[nodiscard]] std::vector<std::string> GetPartnerTypes();
    [[nodiscard]] std::vector<std::string> GetPartnerChilds(int id);
    [[nodiscard]] std::string GetEmail(int id);
    [[nodiscard]] std::vector<std::string> GetEmailAll(bool full,
                                                       const TListConditions& conditions);
    [[nodiscard]] int GetTotalPartners();

    struct TCountry {
        std::string Name;
        std::string CodeISO;
        std::string CodeText;
        bool Eu = false;
    };
    [[nodiscard]] std::optional<TCountry> FindCountry(const std::string& codeText);
    [[nodiscard]] std::vector<std::string> ViewCountriesISO();

    // --- lists (datasets of view rows) -----------------------------------------------------
    [[nodiscard]] std::unique_ptr<TDataset> View(const TListConditions& conditions,
                                                 TPartnerOrder order, bool withLimit, int page = 0);
    /// Active partners where any of `columns` (view columns) contains `text`.
    [[nodiscard]] std::unique_ptr<TDataset> Search(const std::string& text,
                                                   const std::vector<std::string>& columns,
                                                   bool onlyActive, const std::string& roleName,
                                                   bool withLimit, int page);
    /// Groups of rows equal in `grouping` (view columns, none empty) with more than one and at
    /// most `mostCopies` copies; one row per group.
    [[nodiscard]] std::unique_ptr<TDataset>
    GetAllDuplicates(int mostCopies, const std::string& namePattern,
                     const std::vector<std::string>& grouping);

private:
    [[nodiscard]] std::unique_ptr<TQuery> Query(std::string sql) const;
    [[nodiscard]] std::unique_ptr<TPartner> LoadFirst(std::string_view condition,
                                                      const std::string& value);
    [[nodiscard]] bool RunWrite(std::string sql, const TPartner& partner, bool withId);
    [[nodiscard]] std::string ListSource() const;

    TDbConnection& connection_;
    bool largeList_ = false;
    int lastInsertId_ = 0;
};

} // namespace vesk
