/*
 * Reads and writes partners through parameterised queries on one connection. Single partners are
 * read from view_partners and turned into TPartner by FromRow. Saves go to the partners table
 * through RunWrite, which binds every written column and records the insert id. Lists and searches
 * narrow their rows only by columns that are checked against kViewColumns, and return datasets.
 * MoveReferences points rows of other tables from some partners to one partner, and DeletePartners
 * removes a list of partners.
 */
#include "partners/TPartnerDAL.h"

#include "data/ExecQuery.h"
#include "data/QueryDataset.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TSqlBuilder.h"
#include "log/Log.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

// The columns of view_partners, in the view's order. Lists and duplicate groupings may name
// only these, so a column name never comes from outside the program.
const std::vector<std::string> kViewColumns = {"ID",
                                               "PARENT_ID",
                                               "ID_EXTRA",
                                               "IS_ACTIVE",
                                               "NAME",
                                               "EMAIL",
                                               "PARTNER_GROUP",
                                               "TAX_ID",
                                               "TAX_LISTED",
                                               "SOCIAL_ID",
                                               "ZIP",
                                               "ZIP_ID",
                                               "ID_ACCOUNTING",
                                               "TEL1",
                                               "TEL2",
                                               "TEL3",
                                               "TEL4",
                                               "WEB",
                                               "ADDRESS",
                                               "BANK_ACCOUNT",
                                               "BANK_BIC",
                                               "AGENT_BIC",
                                               "BANK_NAME",
                                               "CHAIRMAN",
                                               "DEF_REBATE",
                                               "DISCOUNT_1",
                                               "DISCOUNT_2",
                                               "DISCOUNT_3",
                                               "DISCOUNT_4",
                                               "DEF_PAYDELAY",
                                               "ADDRESS_DELIVERY",
                                               "PARAM1",
                                               "PARAM2",
                                               "PARAM3",
                                               "PARAM4",
                                               "PARAM5",
                                               "PARAM6",
                                               "DATE_ENTRY",
                                               "USER_OWNER",
                                               "NOTES",
                                               "COMM_TYPE",
                                               "EAN",
                                               "CITY",
                                               "COUNTRY",
                                               "CODE",
                                               "CODE_TEXT",
                                               "IS_EU"};

// The columns written by a save, in the order of the statement.
constexpr std::string_view kWriteColumns =
    "PARENT_ID, ID_EXTRA, IS_ACTIVE, NAME, EMAIL, PARTNER_GROUP, TAX_ID, TAX_LISTED, "
    "SOCIAL_ID, ZIP, ID_ACCOUNTING, TEL1, TEL2, TEL3, TEL4, WEB, ADDRESS, BANK_ACCOUNT, "
    "BANK_BIC, AGENT_BIC, BANK_NAME, CHAIRMAN, DEF_REBATE, DISCOUNT_1, DISCOUNT_2, "
    "DISCOUNT_3, DISCOUNT_4, DEF_PAYDELAY, ADDRESS_DELIVERY, PARAM1, PARAM2, PARAM3, PARAM4, "
    "PARAM5, PARAM6, DATE_ENTRY, USER_OWNER, NOTES, COMM_TYPE";
// The placeholders must match kWriteColumns one for one and also the SetParam names in RunWrite.
// Both lists follow an explicit ID, so a new column means editing all three places.
constexpr std::string_view kWriteValues =
    ":PARENT_ID, :ID_EXTRA, :IS_ACTIVE, :NAME, :EMAIL, :PARTNER_GROUP, :TAX_ID, :TAX_LISTED, "
    ":SOCIAL_ID, :ZIP, :ID_ACCOUNTING, :TEL1, :TEL2, :TEL3, :TEL4, :WEB, :ADDRESS, "
    ":BANK_ACCOUNT, :BANK_BIC, :AGENT_BIC, :BANK_NAME, :CHAIRMAN, :DEF_REBATE, :DISCOUNT_1, "
    ":DISCOUNT_2, :DISCOUNT_3, :DISCOUNT_4, :DEF_PAYDELAY, :ADDRESS_DELIVERY, :PARAM1, "
    ":PARAM2, :PARAM3, :PARAM4, :PARAM5, :PARAM6, :DATE_ENTRY, :USER_OWNER, :NOTES, "
    ":COMM_TYPE";

// The role list as the back office may write it, with or without blanks after the commas.
constexpr std::string_view kHasRole =
    "FIND_IN_SET(:VALUE, REPLACE(PARTNER_GROUP, \", \", \",\")) > 0";

// The columns a partner list may be narrowed by; ids, percents and counts compare whole.
const TListColumns& ListColumns() {
    // A function-local static, built on the first call and then shared. kViewColumns is defined
    // above in this file, so it already exists when this runs.
    static const TListColumns columns(kViewColumns, {"ID", "PARENT_ID", "ZIP_ID", "DEF_REBATE",
                                                     "DISCOUNT_1", "DISCOUNT_2", "DISCOUNT_3",
                                                     "DISCOUNT_4", "DEF_PAYDELAY", "COMM_TYPE"});
    return columns;
}

/// A partner list as a dataset; ids and counts are numbers so grids sort them as such.
std::unique_ptr<TDataset> ToDataset(TQuery& query) {
    // COPIES appears only in the result of GetAllDuplicates.
    return QueryToDataset(query,
                          {"ID", "COPIES", "PARENT_ID", "ZIP_ID", "COMM_TYPE", "DEF_PAYDELAY"});
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// Turns {3, 7, 12} into "3,7,12"; an empty vector gives "". Both callers check for an empty vector
// first, because "IN ()" is not valid SQL.
std::string IdList(const std::vector<int>& ids) {
    std::string list;
    for (int id : ids) {
        if (!list.empty())
            list += ',';
        list += std::to_string(id);
    }
    return list;
}

// Only all-digit codes shorter than three characters are padded: "8" becomes "008" and "56"
// becomes "056". Empty text, text with non-digits and codes of three or more digits come back
// unchanged.
std::string ZeroPadded(std::string code) {
    const bool digits = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (digits && code.size() < 3)
        code.insert(0, 3 - code.size(), '0');
    return code;
}

// FromRow reads DATE_ENTRY back through ParseSqlDateTime and FromLocalSeconds.
std::string DateTimeText(TDateTime value) {
    return SqlDateTime(value.ToLocalSeconds());
}

// Percent fields are loaded as whole numbers.
float WholePercent(const TQuery& query, std::string_view column) {
    // The value passes through a 64-bit integer before it becomes a float, so no fraction
    // survives. RunWrite writes the float back as a double.
    return static_cast<float>(query.AsInt64(column));
}

} // namespace

TPartnerDAL::TPartnerDAL(TDbConnection& connection)
    : connection_(connection) {}

// A linear, case-sensitive scan: "name" is not accepted where "NAME" is listed.
bool TPartnerDAL::IsViewColumn(std::string_view column) {
    return std::find(kViewColumns.begin(), kViewColumns.end(), column) != kViewColumns.end();
}

const std::vector<std::string>& TPartnerDAL::ViewColumns() {
    return kViewColumns;
}

// Each query of this class is made through NewQuery with the "Partners" tag and the connection
// given to the constructor. The returned query is owned by the caller.
std::unique_ptr<TQuery> TPartnerDAL::Query(std::string sql) const {
    return NewQuery("Partners", &connection_, std::move(sql));
}

// Only View, GetEmailAll and Search use this source. Single loads, role lookups, counts and
// duplicate groups always read view_partners.
std::string TPartnerDAL::ListSource() const {
    return largeList_ ? "partners_view" : "view_partners";
}

// Column names differ from fields in places: TEL3 fills Mobile and TEL4 fills Fax. A flag is true
// only when IsOne accepts the column text. Fields the view does not return, such as
// ExtraBankAccounts, WorkStart and BadPayer, keep their defaults.
std::unique_ptr<TPartner> TPartnerDAL::FromRow(const TQuery& query) {
    auto partner = std::make_unique<TPartner>();
    partner->Id = static_cast<int>(query.AsInt64("ID"));
    partner->PartnerParentId = static_cast<int>(query.AsInt64("PARENT_ID"));
    partner->IdExtraLink = query.AsText("ID_EXTRA");
    partner->Active = IsOne(query.AsText("IS_ACTIVE"));
    partner->PartnerName = query.AsText("NAME");
    partner->Email = Trimmed(query.AsText("EMAIL"));
    // SetRolesText trims each name, so a stored "A, B" becomes {"A", "B"}.
    partner->SetRolesText(query.AsText("PARTNER_GROUP"));
    partner->TaxId = query.AsText("TAX_ID");
    partner->TaxListed = IsOne(query.AsText("TAX_LISTED"));
    partner->SocialId = query.AsText("SOCIAL_ID");
    partner->Zip = query.AsText("ZIP");
    partner->ZipId = query.AsText("ZIP_ID");
    partner->IdAccounting = query.AsText("ID_ACCOUNTING");
    partner->Tel1 = query.AsText("TEL1");
    partner->Tel2 = query.AsText("TEL2");
    partner->Mobile = query.AsText("TEL3");
    partner->Fax = query.AsText("TEL4");
    partner->Web = query.AsText("WEB");
    partner->Address = query.AsText("ADDRESS");
    partner->City = query.AsText("CITY");
    partner->Country = query.AsText("COUNTRY");
    partner->CountryISO = ZeroPadded(query.AsText("CODE"));
    partner->CountryEu = IsOne(query.AsText("IS_EU"));
    partner->CountryCode = query.AsText("CODE_TEXT");
    partner->BankAccount = query.AsText("BANK_ACCOUNT");
    partner->BankBIC = query.AsText("BANK_BIC");
    partner->AgentBIC = query.AsText("AGENT_BIC");
    partner->BankName = query.AsText("BANK_NAME");
    partner->Chairman = query.AsText("CHAIRMAN");
    partner->DefaultRebate = WholePercent(query, "DEF_REBATE");
    partner->Discount1 = WholePercent(query, "DISCOUNT_1");
    partner->Discount2 = WholePercent(query, "DISCOUNT_2");
    partner->Discount3 = WholePercent(query, "DISCOUNT_3");
    partner->Discount4 = WholePercent(query, "DISCOUNT_4");
    partner->DefaultPaymentDelay = static_cast<int>(query.AsInt64("DEF_PAYDELAY"));
    partner->DeliveryAddress = query.AsText("ADDRESS_DELIVERY");
    partner->Param1 = query.AsText("PARAM1");
    partner->Param2 = query.AsText("PARAM2");
    partner->Param3 = query.AsText("PARAM3");
    partner->Param4 = query.AsText("PARAM4");
    partner->Param5 = query.AsText("PARAM5");
    partner->Param6 = query.AsText("PARAM6");
    // A NULL or empty DATE_ENTRY leaves EntryDate default-constructed.
    if (auto entry = query.AsOptionalText("DATE_ENTRY"); entry && !entry->empty())
        partner->EntryDate = TDateTime::FromLocalSeconds(ParseSqlDateTime(*entry));
    partner->UserOwner = query.AsText("USER_OWNER");
    partner->Notes = query.AsText("NOTES");
    const auto comm = query.AsInt64("COMM_TYPE");
    // A stored number outside 0..3 becomes pctUnknown, so the field never holds a value with no
    // enumerator.
    partner->CommType =
        comm >= 0 && comm <= 3 ? static_cast<TPartnerCommType>(comm) : TPartnerCommType::pctUnknown;
    return partner;
}

// Binds `value` to the single :VALUE of `condition` and returns the lowest-id match. It returns
// null when nothing matches and also when the query fails; only the failure is logged. The
// condition text goes into the SQL as it is, and every caller in this file passes a fixed text.
std::unique_ptr<TPartner> TPartnerDAL::LoadFirst(std::string_view condition,
                                                 const std::string& value) {
    auto query = Query("SELECT * FROM view_partners WHERE " + std::string(condition)
                       + " ORDER BY ID LIMIT 1");
    query->SetParam("VALUE", value);
    if (!ExecQueryParam(query.get())) {
        LogMessage(TLogLevel::Error, query->LastError());
        return nullptr;
    }
    query->First();
    return query->Eof() ? nullptr : FromRow(*query);
}

// Returns null when no row has the id and also when the query fails; only the failure is logged,
// with the id.
std::unique_ptr<TPartner> TPartnerDAL::LoadById(int id) {
    auto query = Query("SELECT * FROM view_partners WHERE ID = :ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get())) {
        LogMessage(TLogLevel::Error,
                   "(Load) Partrner ID=" + std::to_string(id) + ", Error: " + query->LastError());
        return nullptr;
    }
    query->First();
    return query->Eof() ? nullptr : FromRow(*query);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByTaxId(const std::string& taxId) {
    return LoadFirst("TAX_ID = :VALUE", taxId);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByName(const std::string& name) {
    return LoadFirst("NAME = :VALUE", name);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByEmail(const std::string& email) {
    // Only the stored email is trimmed here, so `email` must arrive trimmed. LoadByParam, below,
    // trims both sides.
    return LoadFirst("TRIM(EMAIL) = :VALUE", email);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByExtraId(const std::string& extraId) {
    return LoadFirst("ID_EXTRA = :VALUE", extraId);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByParam(const std::string& value) {
    return LoadFirst("TRIM(PARAM1) = :VALUE", Trimmed(value));
}

std::unique_ptr<TPartner> TPartnerDAL::LoadByAccount(const std::string& account) {
    // Spaces and hyphens are stripped from the stored account only. For example, "SI56 1234-5678"
    // matches "SI5612345678", so `account` must already be in that compact form.
    return LoadFirst("REPLACE(REPLACE(BANK_ACCOUNT, \" \", \"\"), \"-\", \"\") = :VALUE", account);
}

std::unique_ptr<TPartner> TPartnerDAL::LoadFirstActiveWithRole(const std::string& roleName) {
    // FIND_IN_SET needs a whole item to match, so role "A" does not match "AB". Search, which uses
    // LIKE, does match it.
    return LoadFirst("IS_ACTIVE = \"1\" AND " + std::string(kHasRole), roleName);
}

// nullopt marks a failed query, which keeps it apart from an empty list. Holders come in id order,
// with `exceptId` left out.
std::optional<std::vector<std::unique_ptr<TPartner>>>
TPartnerDAL::LoadRoleHolders(const std::string& roleName, int exceptId) {
    std::vector<std::unique_ptr<TPartner>> holders;
    auto query = Query("SELECT * FROM view_partners WHERE " + std::string(kHasRole)
                       + " AND ID <> :ID ORDER BY ID");
    query->SetParam("VALUE", roleName);
    query->SetParam("ID", exceptId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    for (query->First(); !query->Eof(); query->Next())
        holders.push_back(FromRow(*query));
    return holders;
}

// Reserves for the full row count, then converts every row. nullopt means the query failed.
std::optional<std::vector<std::unique_ptr<TPartner>>> TPartnerDAL::LoadAll() {
    auto query = Query("SELECT * FROM view_partners ORDER BY ID");
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<std::unique_ptr<TPartner>> partners;
    partners.reserve(query->RowCount());
    for (query->First(); !query->Eof(); query->Next())
        partners.push_back(FromRow(*query));
    return partners;
}

// Binds every written column from `partner` and runs `sql`, which must use exactly the
// placeholders of kWriteValues, plus :ID when withId is set. On success lastInsertId_ takes the
// statement's insert id, also after a REPLACE. On failure it keeps its earlier value and nothing
// is logged.
bool TPartnerDAL::RunWrite(std::string sql, const TPartner& partner, bool withId) {
    auto query = Query(std::move(sql));
    if (withId)
        query->SetParam("ID", partner.Id);
    query->SetParam("PARENT_ID", partner.PartnerParentId);
    query->SetParam("ID_EXTRA", partner.IdExtraLink);
    query->SetParam("IS_ACTIVE", SqlBool(partner.Active));
    query->SetParam("NAME", partner.PartnerName);
    query->SetParam("EMAIL", partner.Email);
    query->SetParam("PARTNER_GROUP", partner.RolesText());
    query->SetParam("TAX_ID", partner.TaxId);
    query->SetParam("TAX_LISTED", SqlBool(partner.TaxListed));
    query->SetParam("SOCIAL_ID", partner.SocialId);
    // The table's ZIP column is given ZipId, the postal-code row id, not Zip. atoll gives 0 for
    // empty or non-numeric text.
    query->SetParam("ZIP", std::int64_t{std::atoll(partner.ZipId.c_str())});
    query->SetParam("ID_ACCOUNTING", partner.IdAccounting);
    query->SetParam("TEL1", partner.Tel1);
    query->SetParam("TEL2", partner.Tel2);
    query->SetParam("TEL3", partner.Mobile);
    query->SetParam("TEL4", partner.Fax);
    query->SetParam("WEB", partner.Web);
    query->SetParam("ADDRESS", partner.Address);
    query->SetParam("BANK_ACCOUNT", partner.BankAccount);
    query->SetParam("BANK_BIC", partner.BankBIC);
    query->SetParam("AGENT_BIC", partner.AgentBIC);
    query->SetParam("BANK_NAME", partner.BankName);
    query->SetParam("CHAIRMAN", partner.Chairman);
    // Percents are written as doubles; FromRow reads them back through an integer.
    query->SetParam("DEF_REBATE", static_cast<double>(partner.DefaultRebate));
    query->SetParam("DISCOUNT_1", static_cast<double>(partner.Discount1));
    query->SetParam("DISCOUNT_2", static_cast<double>(partner.Discount2));
    query->SetParam("DISCOUNT_3", static_cast<double>(partner.Discount3));
    query->SetParam("DISCOUNT_4", static_cast<double>(partner.Discount4));
    query->SetParam("DEF_PAYDELAY", partner.DefaultPaymentDelay);
    query->SetParam("ADDRESS_DELIVERY", partner.DeliveryAddress);
    query->SetParam("PARAM1", partner.Param1);
    query->SetParam("PARAM2", partner.Param2);
    query->SetParam("PARAM3", partner.Param3);
    query->SetParam("PARAM4", partner.Param4);
    query->SetParam("PARAM5", partner.Param5);
    query->SetParam("PARAM6", partner.Param6);
    // A zero EntryDate is stored as NULL, which FromRow reads back as a default date.
    if (partner.EntryDate.IsZero())
        query->SetParamNull("DATE_ENTRY");
    else
        query->SetParam("DATE_ENTRY", DateTimeText(partner.EntryDate));
    query->SetParam("USER_OWNER", partner.UserOwner);
    query->SetParam("NOTES", partner.Notes);
    // The enum is stored as its integer 0..3, the same range FromRow accepts.
    query->SetParam("COMM_TYPE", static_cast<int>(partner.CommType));
    if (!ExecQueryParam(query.get()))
        return false;
    lastInsertId_ = static_cast<int>(query->LastInsertId());
    return true;
}

int TPartnerDAL::Insert(const TPartner& partner) {
    // The table draws the id (auto-increment), so two tills saving new partners at the same
    // moment each get a row of their own. NULL rather than 0: a server in the
    // NO_AUTO_VALUE_ON_ZERO mode would store 0 itself.
    lastInsertId_ = 0;
    if (!RunWrite("INSERT INTO partners (ID, " + std::string(kWriteColumns) + ") VALUES (NULL, "
                      + std::string(kWriteValues) + ")",
                  partner, false))
        return 0;
    // Zero only when the write failed, because the member was cleared before it ran.
    return lastInsertId_;
}

// MySQL's REPLACE removes any row with the same ID and inserts a new one. An id not yet in the
// table is therefore created with that id, and any partners column outside kWriteColumns would
// take its default. Ids below 1 are refused without running a query.
bool TPartnerDAL::Replace(const TPartner& partner) {
    if (partner.Id < 1)
        return false;
    return RunWrite("REPLACE INTO partners (ID, " + std::string(kWriteColumns) + ") VALUES (:ID, "
                        + std::string(kWriteValues) + ")",
                    partner, true);
}

// Unlike DeleteAbove and DeletePartners, a failure here is logged.
bool TPartnerDAL::Delete(int id) {
    auto query = Query("DELETE FROM partners WHERE ID = :ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get())) {
        LogMessage(TLogLevel::Error, "(Delete) " + query->LastError());
        return false;
    }
    return true;
}

// Removes every partner whose id is above `id`; 0 would remove all rows with a positive id.
// Failure is reported only through the return value.
bool TPartnerDAL::DeleteAbove(int id) {
    auto query = Query("DELETE FROM partners WHERE ID > :ID");
    query->SetParam("ID", id);
    return ExecQueryParam(query.get());
}

// Changes only partners named on at least one document header, and only when none of their headers
// is dated on or after `date`. A partner whose last document is older than `date` is set; one with
// a newer document is left alone. A partner with no documents keeps its flag.
bool TPartnerDAL::SetActivePartners(TDateTime date, bool active) {
    auto query = Query("UPDATE partners p SET p.IS_ACTIVE = :ACTIVE"
                       " WHERE EXISTS (SELECT 1 FROM doc_headers h WHERE h.PARTNER_ID = p.ID)"
                       " AND NOT EXISTS (SELECT 1 FROM doc_headers h WHERE h.PARTNER_ID = p.ID"
                       " AND h.DATE_ENTRY >= :DATE)");
    query->SetParam("ACTIVE", SqlBool(active));
    query->SetParam("DATE", DateTimeText(date));
    return ExecQueryParam(query.get());
}

// Runs one UPDATE per table and column below, in list order, and stops at the first failure. This
// method does not undo updates that already ran. It returns false at once, with no query, for an
// empty source list or a target below 1.
bool TPartnerDAL::MoveReferences(const std::vector<int>& sources, int target) {
    if (sources.empty() || target < 1)
        return false;
    // The list holds only integers formatted here; the target is bound.
    const std::string in = " IN (" + IdList(sources) + ")";
    const std::vector<std::pair<std::string_view, std::string_view>> references = {
        {"doc_headers", "PARTNER_ID"}, {"ver_headers", "PARTNER_ID"},
        {"arc_headers", "PARTNER_ID"}, {"planner", "PARTNER_ID"},
        {"products", "PARTNER_ID"},    {"products", "MANUFACTURER_ID"},
        {"payments", "PARTNER_ID"},    {"tags_rules", "PARTNER_ID"},
        {"hostel", "PARTNER_ID"}};
    for (const auto& [table, column] : references) {
        // Table and column names come only from the fixed list above; the target is bound.
        // `products` appears twice, once for its supplier column and once for its manufacturer
        // column.
        auto query = Query("UPDATE " + std::string(table) + " SET " + std::string(column)
                           + " = :TARGET WHERE " + std::string(column) + in);
        query->SetParam("TARGET", target);
        if (!ExecQueryParam(query.get())) {
            LogMessage(TLogLevel::Error, "PartnerManager.Transfer: " + std::string(table) + ": "
                                             + query->LastError());
            return false;
        }
    }
    return true;
}

// An empty list counts as success with no query, unlike MoveReferences, which returns false for
// it.
bool TPartnerDAL::DeletePartners(const std::vector<int>& ids) {
    if (ids.empty())
        return true;
    auto query = Query("DELETE FROM partners WHERE ID IN (" + IdList(ids) + ")");
    return ExecQueryParam(query.get());
}

// A failed query also returns false, the same result as a partner with no documents.
bool TPartnerDAL::IsNamedByDocument(int id) {
    auto query = Query("SELECT 1 FROM doc_headers WHERE PARTNER_ID = :ID LIMIT 1");
    query->SetParam("ID", id);
    return ExecQueryParam(query.get()) && query->RowCount() > 0;
}

// UPPER on both sides makes the test case-insensitive. It reads the partners table, so inactive
// partners count too.
bool TPartnerDAL::ExistsName(const std::string& name) {
    auto query = Query("SELECT 1 FROM partners WHERE UPPER(NAME) = UPPER(:NAME) LIMIT 1");
    query->SetParam("NAME", name);
    return ExecQueryParam(query.get()) && query->RowCount() > 0;
}

// Returns the alphabetically first type name stored for this PAR_TYPE. The result is empty when
// there is none or the query failed; only the failure is logged.
std::string TPartnerDAL::GetPartnerType(const std::string& code) {
    auto query =
        Query("SELECT NAME FROM type_partner WHERE PAR_TYPE = :CODE ORDER BY NAME LIMIT 1");
    query->SetParam("CODE", code);
    if (!ExecQueryParam(query.get())) {
        LogMessage(TLogLevel::Error, "(GetPartnerType) " + query->LastError());
        return {};
    }
    query->First();
    return query->Eof() ? std::string() : query->AsText(std::size_t{0});
}

// Empty both when there are no types and when the query failed.
std::vector<std::string> TPartnerDAL::GetPartnerTypes() {
    std::vector<std::string> names;
    auto query = Query("SELECT NAME FROM type_partner ORDER BY NAME");
    if (!ExecQueryParam(query.get()))
        return names;
    for (query->First(); !query->Eof(); query->Next())
        names.push_back(query->AsText(std::size_t{0}));
    return names;
}

// Ids of the direct children, as text in ascending order; empty also when the query failed.
std::vector<std::string> TPartnerDAL::GetPartnerChilds(int id) {
    std::vector<std::string> ids;
    auto query = Query("SELECT ID FROM partners WHERE PARENT_ID = :ID ORDER BY ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get()))
        return ids;
    for (query->First(); !query->Eof(); query->Next())
        ids.push_back(query->AsText(std::size_t{0}));
    return ids;
}

// Empty both when no partner has the id and when the query failed.
std::string TPartnerDAL::GetEmail(int id) {
    auto query = Query("SELECT EMAIL FROM partners WHERE ID = :ID");
    query->SetParam("ID", id);
    if (!ExecQueryParam(query.get()))
        return {};
    query->First();
    return query->Eof() ? std::string() : Trimmed(query->AsText(std::size_t{0}));
}

// Lists active partners with a non-empty trimmed email, in id order, narrowed by `conditions`.
// Each entry is the email or, with `full`, "NAME=email". When the builder rejects the conditions,
// no query runs and the result is empty.
std::vector<std::string> TPartnerDAL::GetEmailAll(bool full, const TListConditions& conditions) {
    std::vector<std::string> result;
    TSqlBuilder sql;
    auto where = sql.Conditions(conditions, ListColumns());
    if (!where)
        return result;
    where->insert(where->begin(), {"IS_ACTIVE = \"1\"", "TRIM(EMAIL) <> \"\""});
    // The two fixed filters were put in front of the builder's conditions, so every list keeps
    // them.
    sql.SetText("SELECT NAME, TRIM(EMAIL) AS EMAIL FROM " + ListSource()
                + JoinConditions(true, *where, "AND") + " ORDER BY ID");
    // Starts with empty SQL; the text and bound values come from the builder through ApplyTo.
    auto query = Query({});
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return result;
    for (query->First(); !query->Eof(); query->Next()) {
        const std::string email = query->AsText("EMAIL");
        result.push_back(full ? query->AsText("NAME") + "=" + email : email);
    }
    return result;
}

// Zero on a failed query, the same as an empty view.
int TPartnerDAL::GetTotalPartners() {
    auto query = Query("SELECT COUNT(*) FROM view_partners");
    if (!ExecQueryParam(query.get()))
        return 0;
    query->First();
    return static_cast<int>(query->AsInt64(std::size_t{0}));
}

// Looks a country up by its CODE_TEXT. The numeric code is padded as in FromRow. nullopt means no
// match or a failed query.
std::optional<TPartnerDAL::TCountry> TPartnerDAL::FindCountry(const std::string& codeText) {
    auto query = Query(
        "SELECT NAME, CODE, CODE_TEXT, IS_EU FROM type_countries WHERE CODE_TEXT = :CODE LIMIT 1");
    query->SetParam("CODE", codeText);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    query->First();
    if (query->Eof())
        return std::nullopt;
    return TCountry{query->AsText("NAME"), ZeroPadded(query->AsText("CODE")),
                    query->AsText("CODE_TEXT"), IsOne(query->AsText("IS_EU"))};
}

// Only non-empty CODE_TEXT values, sorted; empty on a failed query.
std::vector<std::string> TPartnerDAL::ViewCountriesISO() {
    std::vector<std::string> codes;
    auto query = Query("SELECT CODE_TEXT FROM type_countries WHERE CODE_TEXT <> \"\" ORDER BY "
                       "CODE_TEXT");
    if (!ExecQueryParam(query.get()))
        return codes;
    for (query->First(); !query->Eof(); query->Next())
        codes.push_back(query->AsText(std::size_t{0}));
    return codes;
}

// Returns null when the builder rejects the conditions or the query fails. ByName breaks ties by
// id, so rows with equal names keep a fixed order from page to page. The LIMIT clause for `page`
// is added only when withLimit is set.
std::unique_ptr<TDataset> TPartnerDAL::View(const TListConditions& conditions, TPartnerOrder order,
                                            bool withLimit, int page) {
    TSqlBuilder sql;
    const auto where = sql.Conditions(conditions, ListColumns());
    if (!where)
        return nullptr;
    sql.SetText("SELECT * FROM " + ListSource() + JoinConditions(true, *where, "AND")
                + (order == TPartnerOrder::ByName ? " ORDER BY NAME, ID" : " ORDER BY ID")
                + (withLimit ? LimitClause(page) : std::string()));
    auto query = Query({});
    sql.ApplyTo(*query);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return ToDataset(*query);
}

// Each of `columns` that is a view column is matched with LIKE; other names are skipped silently.
// For text "ab" and columns {"NAME", "x"} the test is (`NAME` LIKE :TEXT) with :TEXT bound to
// "%ab%". A % or _ in `text` still works as a wildcard. The role test is also a substring LIKE, so
// "A" matches "AB", unlike kHasRole.
std::unique_ptr<TDataset> TPartnerDAL::Search(const std::string& text,
                                              const std::vector<std::string>& columns,
                                              bool onlyActive, const std::string& roleName,
                                              bool withLimit, int page) {
    auto query = Query({});
    std::vector<std::string> where;
    if (!text.empty()) {
        std::vector<std::string> any;
        for (const auto& column : columns) {
            if (IsViewColumn(column))
                any.push_back("`" + column + "` LIKE :TEXT");
        }
        // No searchable column must not turn a search into "everything".
        where.push_back(any.empty() ? std::string("1 = 0")
                                    : "(" + JoinConditions(false, any, "OR") + ")");
        query->SetParam("TEXT", "%" + text + "%");
    }
    if (!roleName.empty()) {
        where.push_back("PARTNER_GROUP LIKE :ROLE");
        query->SetParam("ROLE", "%" + roleName + "%");
    }
    if (onlyActive)
        where.push_back("IS_ACTIVE = \"1\"");
    query->SetSql("SELECT * FROM " + ListSource() + JoinConditions(true, where, "AND")
                  + " ORDER BY ID" + (withLimit ? LimitClause(page) : std::string()));
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return ToDataset(*query);
}

// Groups view_partners by the given columns and keeps groups with more than one and at most
// `mostCopies` rows, largest first. A row with any grouping column NULL or empty is left out. Each
// MIN is taken separately, so the ID, NAME and TAX_ID shown may come from different rows of one
// group. With grouping {"TAX_ID"} and mostCopies 3, a tax id on two rows gives COPIES 2, and one
// on five rows is not listed.
std::unique_ptr<TDataset> TPartnerDAL::GetAllDuplicates(int mostCopies,
                                                        const std::string& namePattern,
                                                        const std::vector<std::string>& grouping) {
    std::vector<std::string> where;
    std::string groupBy;
    for (const auto& column : grouping) {
        if (!IsViewColumn(column)) {
            LogMessage(TLogLevel::Error, "(GetAllDuplicates) Unknown partner column: " + column);
            return nullptr;
        }
        where.push_back("`" + column + "` IS NOT NULL AND `" + column + "` <> \"\"");
        // For {"TAX_ID", "NAME"} this builds "`TAX_ID`, `NAME`".
        groupBy += (groupBy.empty() ? "`" : ", `") + column + "`";
    }
    // An empty grouping returns null without logging, unlike an unknown column.
    if (groupBy.empty())
        return nullptr;
    auto query = Query({});
    if (!namePattern.empty()) {
        where.push_back("NAME LIKE :PATTERN");
        query->SetParam("PATTERN", "%" + namePattern + "%");
    }
    // A mostCopies of 1 or less can match no group, since HAVING also needs more than one row.
    query->SetParam("MOST", mostCopies);
    query->SetSql("SELECT MIN(ID) AS ID, MIN(TAX_ID) AS TAX_ID, MIN(NAME) AS NAME,"
                  " MIN(ADDRESS) AS ADDRESS, MIN(ZIP) AS ZIP, COUNT(*) AS COPIES FROM view_partners"
                  + JoinConditions(true, where, "AND") + " GROUP BY " + groupBy
                  + " HAVING COUNT(*) > 1 AND COUNT(*) <= :MOST ORDER BY COPIES DESC, NAME");
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return ToDataset(*query);
}

} // namespace vesk
