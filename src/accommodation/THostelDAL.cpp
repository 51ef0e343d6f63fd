/*
 * Moves the property, its rooms (resources), room groups and seasonal prices between database rows
 * and the in-memory types, with every statement run on the one connection through Query. Each save
 * follows one pattern: an id above zero writes over the existing row, while any other id makes
 * InsertWithNextId pick a fresh one, which the object takes only on success. Saves and deletes
 * that touch several tables run in a TTransaction, and the saves put the objects' old ids back
 * when any step fails. Loads give null or nullopt both on a failed query and on a missing row.
 */
#include "accommodation/THostelDAL.h"

#include "accommodation/HostelRows.h"
#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "documents/DocSqlValues.h"
#include "log/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vesk {
namespace {

// WriteHostel writes these columns, and IsHostelColumn accepts only these names, so a column added
// here also becomes readable through GetHostelParam. They are upper case because the lookup
// upper-cases the asked name.
constexpr std::array<std::string_view, 12> kHostelColumns = {
    "ID",      "IS_ACTIVE",       "IYHF_MEMBER",      "DESCRIPTION", "ADDRESS",    "ZIP_ID",
    "MAP_POS", "ETURIZEM_CAT_ID", "ETURIZEM_UNIT_ID", "ETURIZEM_ID", "DOCTYPE_ID", "TEMPLATE_TAG"};

// ONE_ENTITY is the back office's; leaving it out of the list keeps it on an update.
constexpr std::array<std::string_view, 27> kResourceColumns = {
    "ID",          "PARENT_ID", "IDX",          "HOSTEL_ID",  "GROUP_ID",        "TITLE",
    "DESCRIPTION", "CAPACITY",  "USER_OWNER",   "DATE_ENTRY", "DATE_AVAIL_FROM", "DATE_AVAIL_TO",
    "COLOR",       "IS_ACTIVE", "STATUS",       "DAY_DELAY",  "SEND_DATA",       "EXTERNAL_ID",
    "NOTES",       "READER_ID", "GROUP_PRICES", "PARAM1",     "PARAM2",          "PARAM3",
    "PARAM4",      "PARAM5",    "PARAM6"};

// Columns that WriteGroupHeader writes to hostel_groups; the prices are stored apart in
// hostel_group_prices.
constexpr std::array<std::string_view, 6> kGroupColumns = {"ID",          "HOSTEL_ID", "IDX",
                                                           "DESCRIPTION", "COLOR",     "PARAMS"};

// The two price tables share the season columns that BindSeason and ReadSeason handle and differ
// only in the owner column.
constexpr std::array<std::string_view, 8> kResourcePriceColumns = {
    "ID", "RESOURCE_ID", "MONTH_FROM", "DAY_FROM", "MONTH_TO", "DAY_TO", "PERSONS", "PRICE"};
constexpr std::array<std::string_view, 8> kGroupPriceColumns = {
    "ID", "GROUP_ID", "MONTH_FROM", "DAY_FROM", "MONTH_TO", "DAY_TO", "PERSONS", "PRICE"};

// Texts of a room that the list's search box looks into.
constexpr std::array<std::string_view, 10> kResourceSearchColumns = {
    "TITLE",  "DESCRIPTION", "NOTES",  "EXTERNAL_ID", "PARAM1",
    "PARAM2", "PARAM3",      "PARAM4", "PARAM5",      "PARAM6"};

// It goes into the SQL of ViewResources as a plain number, so it has to stay equal to the value of
// THostelItemStatus::hisCancelled.
constexpr int kCancelledStatus = 5; // hisCancelled: such a booking holds no room

// Byte-wise upper-casing; the cast to unsigned char keeps std::toupper defined for bytes above
// 127. Field names are matched through it without regard to case.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Binds the six season parameters that both price tables share; callers bind ID and the owner
// column themselves.
void BindSeason(TQuery& query, const THostelSeason& season) {
    query.SetParam("MONTH_FROM", season.MonthFrom);
    query.SetParam("DAY_FROM", season.DayFrom);
    query.SetParam("MONTH_TO", season.MonthTo);
    query.SetParam("DAY_TO", season.DayTo);
    query.SetParam("PERSONS", season.Persons);
    BindMoney(query, "PRICE", season.Price);
}

// The reading side of BindSeason, used for both kinds of price.
void ReadSeason(const TQuery& query, THostelSeason& season) {
    season.MonthFrom = static_cast<int>(query.AsInt64("MONTH_FROM"));
    season.DayFrom = static_cast<int>(query.AsInt64("DAY_FROM"));
    season.MonthTo = static_cast<int>(query.AsInt64("MONTH_TO"));
    season.DayTo = static_cast<int>(query.AsInt64("DAY_TO"));
    season.Persons = static_cast<int>(query.AsInt64("PERSONS"));
    season.Price = MoneyOf(query, "PRICE");
}

// Only the four date bounds are filled, as SeasonTouches needs nothing else; Persons and Price
// keep their defaults.
THostelSeason SeasonOfRow(const TDataset& rows) {
    THostelSeason season;
    season.MonthFrom = static_cast<int>(rows.AsInt64("MONTH_FROM"));
    season.DayFrom = static_cast<int>(rows.AsInt64("DAY_FROM"));
    season.MonthTo = static_cast<int>(rows.AsInt64("MONTH_TO"));
    season.DayTo = static_cast<int>(rows.AsInt64("DAY_TO"));
    return season;
}

// True when the season covers at least one day of the window (both ends included).
bool SeasonTouches(const THostelSeason& season, TDateTime dateFrom, TDateTime dateTo) {
    // The casts drop the time of day, so a window from 45123.6 to 45125.2 is tested on the days
    // 45123, 45124 and 45125.
    const double first = static_cast<double>(static_cast<long long>(dateFrom.Days()));
    const double last = static_cast<double>(static_cast<long long>(dateTo.Days()));
    // A window of 366 days or more holds every calendar day, so any season touches it; the check
    // also keeps the loop below to at most 366 passes.
    if (last - first >= 366)
        return true;
    // Each day of the window is tested with THostelSeason::Covers. When dateTo falls before
    // dateFrom no day is tested and the result is false.
    for (double day = first; day <= last; day += 1)
        if (season.Covers(TDateTime(day)))
            return true;
    return false;
}

} // namespace

// Only a reference is kept, so the connection must outlive the object.
THostelDAL::THostelDAL(TDbConnection& connection)
    : connection_(connection) {}

// Every statement of this class is made here, on the shared connection and under the label
// "Hostel".
std::unique_ptr<TQuery> THostelDAL::Query(std::string sql) const {
    return NewQuery("Hostel", &connection_, std::move(sql));
}

// The SQL must use the single parameter :ID; the result is that of ExecQueryParam.
bool THostelDAL::RunDelete(const std::string& sql, int id) {
    auto query = Query(sql);
    query->SetParam("ID", id);
    return ExecQueryParam(query.get());
}

// --- the property -----------------------------------------------------------------------

std::unique_ptr<THostel> THostelDAL::LoadHostel(bool headerOnly) {
    // Only the row with the lowest id is read, so the class works with a single property even when
    // the table holds more.
    auto query = Query("SELECT * FROM hostel_hostels ORDER BY ID LIMIT 1");
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadCapacity) Hostel ID=0, Error: " + query->LastError());
        return nullptr;
    }
    // An empty table gives null with no log entry, unlike a failed query.
    query->First();
    if (query->Eof())
        return nullptr;
    auto hostel = std::make_unique<THostel>();
    hostel->Id = static_cast<int>(query->AsInt64("ID"));
    hostel->Active = IsOne(query->AsText("IS_ACTIVE"));
    hostel->IYHFMember = IsOne(query->AsText("IYHF_MEMBER"));
    hostel->Description = query->AsText("DESCRIPTION");
    hostel->Address = query->AsText("ADDRESS");
    hostel->ZipId = static_cast<int>(query->AsInt64("ZIP_ID"));
    hostel->MapPos = query->AsText("MAP_POS");
    hostel->eTurizemCategoryId = static_cast<int>(query->AsInt64("ETURIZEM_CAT_ID"));
    hostel->eTurizemUnitId = static_cast<int>(query->AsInt64("ETURIZEM_UNIT_ID"));
    hostel->eTurizemId = static_cast<int>(query->AsInt64("ETURIZEM_ID"));
    hostel->DocType = static_cast<int>(query->AsInt64("DOCTYPE_ID"));
    hostel->TemplateTag = query->AsText("TEMPLATE_TAG");
    // With headerOnly the result has an empty Resources, which SaveHostel must then also be told
    // to skip.
    if (headerOnly)
        return hostel;

    // One read for all rooms instead of one per room.
    auto rooms = Query("SELECT * FROM view_hostel_resources WHERE HOSTEL_ID = :ID "
                       "ORDER BY RES_IDX, ID");
    rooms->SetParam("ID", hostel->Id);
    if (!ExecQueryParam(rooms.get())) {
        LogMessage(4, "(LoadCapacity) Hostel ID=" + std::to_string(hostel->Id)
                          + ", Error: " + rooms->LastError());
        // A failed room read throws away the whole property instead of returning one with no
        // rooms.
        return nullptr;
    }
    for (rooms->First(); !rooms->Eof(); rooms->Next()) {
        hostel->Resources.push_back(ResourceFromRow(*rooms));
        // The stored IDX is replaced by the row's position in the RES_IDX, ID order, so Idx shows
        // display order after a load.
        hostel->Resources.back().Idx = static_cast<int>(rooms->RecNo());
    }
    return hostel;
}

bool THostelDAL::WriteHostel(THostel& hostel) {
    // Both paths share this binding, so an update and an insert write the same columns.
    const auto bind = [&hostel](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("IS_ACTIVE", SqlBool(hostel.Active));
        query.SetParam("IYHF_MEMBER", SqlBool(hostel.IYHFMember));
        query.SetParam("DESCRIPTION", hostel.Description);
        query.SetParam("ADDRESS", hostel.Address);
        query.SetParam("ZIP_ID", hostel.ZipId);
        query.SetParam("MAP_POS", hostel.MapPos);
        query.SetParam("ETURIZEM_CAT_ID", hostel.eTurizemCategoryId);
        query.SetParam("ETURIZEM_UNIT_ID", hostel.eTurizemUnitId);
        query.SetParam("ETURIZEM_ID", hostel.eTurizemId);
        query.SetParam("DOCTYPE_ID", hostel.DocType);
        query.SetParam("TEMPLATE_TAG", hostel.TemplateTag);
    };
    // A known id writes over its row.
    if (hostel.Id > 0) {
        auto query = Query(InsertSql("hostel_hostels", kHostelColumns, true));
        bind(*query, hostel.Id);
        return ExecQueryParam(query.get());
    }
    // A new property gets its id from InsertWithNextId, which runs the insert with a candidate id.
    const int id = InsertWithNextId(connection_, "hostel_hostels", [&](TQuery& query, int next) {
        query.SetSql(InsertSql("hostel_hostels", kHostelColumns, false));
        bind(query, next);
        return ExecQueryParam(&query);
    });
    // On failure hostel.Id keeps its old value.
    if (id > 0)
        hostel.Id = id;
    return id > 0;
}

bool THostelDAL::SaveHostel(THostel& hostel, bool headerOnly) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // WriteHostel may give the object a fresh id; after a rollback that id names no row, so the
    // old one is put back on every failing path.
    const int oldId = hostel.Id;
    if (!WriteHostel(hostel)) {
        hostel.Id = oldId;
        return false;
    }
    if (!headerOnly) {
        // Rooms dropped from the list go; the rest are written over their rows, which keeps
        // what only the back office writes (ONE_ENTITY).
        std::string keep = "0";
        for (const auto& resource : hostel.Resources)
            if (resource.Id > 0)
                keep += "," + std::to_string(resource.Id);
        // The delete runs before the saves, so rooms inserted below are not caught by it.
        if (!RunDelete("DELETE FROM hostel_resources WHERE HOSTEL_ID = :ID AND ID NOT IN (" + keep
                           + ")",
                       hostel.Id)) {
            hostel.Id = oldId;
            return false;
        }
        std::vector<int> oldIds;
        // HostelId is set from the property on each room, so the rooms of a newly inserted
        // property point to its fresh id.
        for (auto& resource : hostel.Resources) {
            oldIds.push_back(resource.Id);
            resource.HostelId = hostel.Id;
            // A room that already has an id is written over its row; a new room gets a fresh id.
            if (!SaveResource(resource)) {
                // Nothing reached the database: give the objects their old ids back.
                for (std::size_t i = 0; i < oldIds.size(); ++i)
                    hostel.Resources[i].Id = oldIds[i];
                hostel.Id = oldId;
                return false;
            }
        }
    }
    if (!transaction.Commit()) {
        hostel.Id = oldId;
        return false;
    }
    return true;
}

bool THostelDAL::DeleteHostel(int hostelId) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // Rooms go before the header. If either delete fails, false comes back without a commit.
    if (!RunDelete("DELETE FROM hostel_resources WHERE HOSTEL_ID = :ID", hostelId)
        || !RunDelete("DELETE FROM hostel_hostels WHERE ID = :ID", hostelId))
        return false;
    return transaction.Commit();
}

// Every property row, in id order, as a dataset; null when the query fails.
std::unique_ptr<TDataset> THostelDAL::ViewHostels() {
    auto query = Query("SELECT * FROM hostel_hostels ORDER BY ID");
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

// 0 both for a failed query and for no match; when several properties share the document type, the
// lowest id wins.
int THostelDAL::GetHostelId(int docType) {
    auto query =
        Query("SELECT ID FROM hostel_hostels WHERE DOCTYPE_ID = :TYPE ORDER BY ID LIMIT 1");
    query->SetParam("TYPE", docType);
    if (!ExecQueryParam(query.get()))
        return 0;
    query->First();
    return query->Eof() ? 0 : static_cast<int>(query->AsInt64("ID"));
}

bool THostelDAL::IsHostelColumn(std::string_view fieldName) {
    // Case-insensitive: "doctype_id" becomes "DOCTYPE_ID" and matches.
    const std::string upper = Upper(fieldName);
    return std::find(kHostelColumns.begin(), kHostelColumns.end(), upper) != kHostelColumns.end();
}

std::optional<std::string> THostelDAL::GetHostelParam(int hostelId, std::string_view fieldName) {
    if (!IsHostelColumn(fieldName)) {
        LogMessage(4, "(GetHostelParam) Unknown hostel field: " + std::string(fieldName));
        return std::nullopt;
    }
    // The column name can go into the SQL text only because it passed the check against
    // kHostelColumns; the id is still bound as a parameter.
    const std::string column = Upper(fieldName);
    auto query = Query("SELECT `" + column + "` AS VALUE FROM hostel_hostels WHERE ID = :ID");
    query->SetParam("ID", hostelId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    query->First();
    if (query->Eof())
        return std::nullopt;
    // The value comes back as text whatever the column's type. nullopt stands for an unknown
    // field, a failed query or a missing property alike.
    return query->AsText("VALUE");
}

// --- resources ----------------------------------------------------------------------------

THostelResource THostelDAL::ResourceFromRow(const TQuery& query) {
    // Rows come from view_hostel_resources, whose columns this reads by name.
    THostelResource resource;
    resource.Id = static_cast<int>(query.AsInt64("ID"));
    resource.ParentId = static_cast<int>(query.AsInt64("PARENT_ID"));
    resource.Idx = static_cast<int>(query.AsInt64("IDX"));
    resource.HostelId = static_cast<int>(query.AsInt64("HOSTEL_ID"));
    resource.GroupId = static_cast<int>(query.AsInt64("GROUP_ID"));
    resource.Title = query.AsText("TITLE");
    resource.Description = query.AsText("DESCRIPTION");
    const auto status = query.AsInt64("STATUS");
    // A STATUS outside 0 to 2 is read as hrsReady.
    resource.Status = status >= 0 && status <= 2 ? static_cast<THostelResourceStatus>(status)
                                                 : THostelResourceStatus::hrsReady;
    resource.Capacity = static_cast<int>(query.AsInt64("CAPACITY"));
    resource.EntryDate = DateTimeOf(query, "DATE_ENTRY");
    resource.AvailableFrom = DateTimeOf(query, "DATE_AVAIL_FROM");
    resource.AvailableTo = DateTimeOf(query, "DATE_AVAIL_TO");
    resource.UserOwner = query.AsText("USER_OWNER");
    resource.Color = query.AsInt64("COLOR");
    // Flags are stored as text and read with IsOne.
    resource.Active = IsOne(query.AsText("IS_ACTIVE"));
    resource.SendData = IsOne(query.AsText("SEND_DATA"));
    resource.DayDelay = IsOne(query.AsText("DAY_DELAY"));
    resource.ExternalId = query.AsText("EXTERNAL_ID");
    resource.Notes = query.AsText("NOTES");
    resource.CardReaderId = static_cast<int>(query.AsInt64("READER_ID"));
    resource.GroupPrices = IsOne(query.AsText("GROUP_PRICES"));
    // OneEntity is read here but SaveResource never writes it, so it keeps whatever the back
    // office stored.
    resource.OneEntity = IsOne(query.AsText("ONE_ENTITY"));
    resource.Param1 = query.AsText("PARAM1");
    resource.Param2 = query.AsText("PARAM2");
    resource.Param3 = query.AsText("PARAM3");
    resource.Param4 = query.AsText("PARAM4");
    resource.Param5 = query.AsText("PARAM5");
    resource.Param6 = query.AsText("PARAM6");
    return resource;
}

// A failed query is logged; a missing row gives null quietly.
std::unique_ptr<THostelResource> THostelDAL::LoadResource(int resourceId) {
    auto query = Query("SELECT * FROM view_hostel_resources WHERE ID = :ID");
    query->SetParam("ID", resourceId);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadResource) Plan resource ID=" + std::to_string(resourceId)
                          + ", Error: " + query->LastError());
        return nullptr;
    }
    query->First();
    if (query->Eof())
        return nullptr;
    return std::make_unique<THostelResource>(ResourceFromRow(*query));
}

std::unique_ptr<THostelResource> THostelDAL::LoadResourceExtId(const std::string& externalId) {
    // An empty text or "0" counts as no external id, and no query runs.
    if (externalId.empty() || externalId == "0")
        return nullptr;
    // If several rooms share the external id, the one with the lowest id is returned.
    auto query =
        Query("SELECT * FROM view_hostel_resources WHERE EXTERNAL_ID = :EXTERNAL_ID ORDER BY ID "
              "LIMIT 1");
    query->SetParam("EXTERNAL_ID", externalId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    query->First();
    if (query->Eof())
        return nullptr;
    return std::make_unique<THostelResource>(ResourceFromRow(*query));
}

bool THostelDAL::SaveResource(THostelResource& resource) {
    // ONE_ENTITY is not among the bound columns, in line with kResourceColumns.
    const auto bind = [&resource](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("PARENT_ID", resource.ParentId);
        query.SetParam("IDX", resource.Idx);
        query.SetParam("HOSTEL_ID", resource.HostelId);
        query.SetParam("GROUP_ID", resource.GroupId);
        query.SetParam("TITLE", resource.Title);
        query.SetParam("DESCRIPTION", resource.Description);
        query.SetParam("CAPACITY", resource.Capacity);
        query.SetParam("USER_OWNER", resource.UserOwner);
        BindDateTime(query, "DATE_ENTRY", resource.EntryDate);
        BindDateTime(query, "DATE_AVAIL_FROM", resource.AvailableFrom);
        BindDateTime(query, "DATE_AVAIL_TO", resource.AvailableTo);
        query.SetParam("COLOR", resource.Color);
        query.SetParam("IS_ACTIVE", SqlBool(resource.Active));
        query.SetParam("STATUS", static_cast<int>(resource.Status));
        query.SetParam("DAY_DELAY", SqlBool(resource.DayDelay));
        query.SetParam("SEND_DATA", SqlBool(resource.SendData));
        query.SetParam("EXTERNAL_ID", resource.ExternalId);
        query.SetParam("NOTES", resource.Notes);
        query.SetParam("READER_ID", resource.CardReaderId);
        query.SetParam("GROUP_PRICES", SqlBool(resource.GroupPrices));
        query.SetParam("PARAM1", resource.Param1);
        query.SetParam("PARAM2", resource.Param2);
        query.SetParam("PARAM3", resource.Param3);
        query.SetParam("PARAM4", resource.Param4);
        query.SetParam("PARAM5", resource.Param5);
        query.SetParam("PARAM6", resource.Param6);
    };
    // A known id writes over its row; any id below 1 inserts with a fresh one, which the room
    // takes only on success.
    if (resource.Id >= 1) {
        auto query = Query(InsertSql("hostel_resources", kResourceColumns, true));
        bind(*query, resource.Id);
        return ExecQueryParam(query.get());
    }
    const int id = InsertWithNextId(connection_, "hostel_resources", [&](TQuery& query, int next) {
        query.SetSql(InsertSql("hostel_resources", kResourceColumns, false));
        bind(query, next);
        return ExecQueryParam(&query);
    });
    if (id > 0)
        resource.Id = id;
    return id > 0;
}

bool THostelDAL::DeleteResource(int resourceId) {
    // Deletes only the room row; the return value is that of the statement.
    return RunDelete("DELETE FROM hostel_resources WHERE ID = :ID", resourceId);
}

std::unique_ptr<TDataset> THostelDAL::ViewResources(TDateTime dateFrom, TDateTime dateTo,
                                                    int hostelId, int groupId,
                                                    const std::string& filter) {
    std::vector<std::string> where;
    // The availability test applies only when both dates are set; with either one zero, every room
    // that the other filters let through is listed.
    const bool window = !dateFrom.IsZero() && !dateTo.IsZero();
    // The ends of a stay are open: a booking from day 10 to 15 against a window from 15 to 20
    // gives 10 < 20 but not 15 > 15, so the room counts as free from the departure day on.
    if (window) {
        // Two stays overlap exactly when each starts before the other ends; this also
        // catches a booking that spans the whole window.
        where.push_back("NOT EXISTS (SELECT 1 FROM hostel b WHERE b.RESOURCE_ID = r.ID "
                        "AND b.ITEM_STATUS <> "
                        + std::to_string(kCancelledStatus)
                        + " AND b.DATE_START < :DATE_TO AND b.DATE_END > :DATE_FROM)");
    }
    // Ids of zero or below add no condition, so they list rooms of every property or group.
    if (hostelId > 0)
        where.push_back("r.HOSTEL_ID = :HOSTEL_ID");
    if (groupId > 0)
        where.push_back("r.GROUP_ID = :GROUP_ID");
    // The search text is looked for as a substring in each of the ten columns, and a match in any
    // one of them is enough; the one :FILTER parameter serves all ten.
    if (!filter.empty()) {
        std::vector<std::string> any;
        for (const auto column : kResourceSearchColumns)
            any.push_back("r." + std::string(column) + " LIKE CONCAT(\"%\", :FILTER, \"%\")");
        where.push_back("(" + JoinConditions(false, any, "OR") + ")");
    }
    auto query = Query("SELECT r.* FROM view_hostel_resources r"
                       + JoinConditions(true, where, "AND") + " ORDER BY r.RES_IDX, r.TITLE");
    // Each parameter is bound under the same test that added its condition above, so the two sets
    // of tests must change together.
    if (window) {
        BindDateTime(*query, "DATE_FROM", dateFrom);
        BindDateTime(*query, "DATE_TO", dateTo);
    }
    if (hostelId > 0)
        query->SetParam("HOSTEL_ID", hostelId);
    if (groupId > 0)
        query->SetParam("GROUP_ID", groupId);
    if (!filter.empty())
        query->SetParam("FILTER", filter);
    // Null on a failed query; otherwise the rooms ordered by RES_IDX, then TITLE.
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

// Rooms whose PARENT_ID equals the given id, in the same order as ViewResources.
std::unique_ptr<TDataset> THostelDAL::ViewChildResources(int parentId) {
    auto query = Query("SELECT * FROM view_hostel_resources WHERE PARENT_ID = :ID "
                       "ORDER BY RES_IDX, TITLE");
    query->SetParam("ID", parentId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

bool THostelDAL::UpdateColors(int hostelId) {
    // The inner join leaves rooms whose group has no row unchanged; every other room of the
    // property takes its group's colour.
    auto query = Query("UPDATE hostel_resources r JOIN hostel_groups g ON g.ID = r.GROUP_ID "
                       "SET r.COLOR = g.COLOR WHERE r.HOSTEL_ID = :ID");
    query->SetParam("ID", hostelId);
    return ExecQueryParam(query.get());
}

// --- groups -------------------------------------------------------------------------------

std::unique_ptr<THostelGroup> THostelDAL::LoadGroup(int groupId) {
    auto query = Query("SELECT * FROM hostel_groups WHERE ID = :ID");
    query->SetParam("ID", groupId);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadCapacity) Hostel group ID=" + std::to_string(groupId)
                          + ", Error: " + query->LastError());
        return nullptr;
    }
    query->First();
    if (query->Eof())
        return nullptr;
    auto group = std::make_unique<THostelGroup>();
    group->Id = static_cast<int>(query->AsInt64("ID"));
    group->HostelId = static_cast<int>(query->AsInt64("HOSTEL_ID"));
    group->Idx = static_cast<int>(query->AsInt64("IDX"));
    group->Description = query->AsText("DESCRIPTION");
    group->Color = query->AsInt64("COLOR");
    group->Params = query->AsText("PARAMS");
    // A failed price read throws away the whole group, not just its prices.
    auto prices = LoadGroupPrices(groupId);
    if (!prices) {
        LogMessage(4, "(LoadCapacity) Hostel group ID=" + std::to_string(groupId)
                          + ", Error: prices not read");
        return nullptr;
    }
    // A price is skipped when HasPrice already reports a match in the group, so the loaded list
    // can be shorter than the table's rows.
    for (auto& price : *prices)
        if (!group->HasPrice(price))
            group->Prices.push_back(price);
    return group;
}

bool THostelDAL::WriteGroupHeader(THostelGroup& group) {
    // The same binding serves the update and the insert; prices are written apart by SaveGroup.
    const auto bind = [&group](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("HOSTEL_ID", group.HostelId);
        query.SetParam("IDX", group.Idx);
        query.SetParam("DESCRIPTION", group.Description);
        query.SetParam("COLOR", group.Color);
        query.SetParam("PARAMS", group.Params);
    };
    // A known id writes over its row; otherwise a fresh id goes to the group only on success.
    if (group.Id > 0) {
        auto query = Query(InsertSql("hostel_groups", kGroupColumns, true));
        bind(*query, group.Id);
        return ExecQueryParam(query.get());
    }
    const int id = InsertWithNextId(connection_, "hostel_groups", [&](TQuery& query, int next) {
        query.SetSql(InsertSql("hostel_groups", kGroupColumns, false));
        bind(query, next);
        return ExecQueryParam(&query);
    });
    if (id > 0)
        group.Id = id;
    return id > 0;
}

bool THostelDAL::SaveGroup(THostelGroup& group) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // The ids are kept because the header and the price saves may hand out fresh ones, which a
    // rollback would leave pointing at no rows.
    const int oldId = group.Id;
    std::vector<int> oldPriceIds;
    for (const auto& price : group.Prices)
        oldPriceIds.push_back(price.Id);
    // It puts back the group id and every price id, then returns false, so each failing path can
    // end with return undo().
    const auto undo = [&] {
        group.Id = oldId;
        for (std::size_t i = 0; i < oldPriceIds.size(); ++i)
            group.Prices[i].Id = oldPriceIds[i];
        return false;
    };
    if (!WriteGroupHeader(group))
        return undo();
    // All stored prices of the group go first, then the current list is written: a price dropped
    // from the list is gone, and one with an id is written again under that same id.
    if (!RunDelete("DELETE FROM hostel_group_prices WHERE GROUP_ID = :ID", group.Id))
        return undo();
    for (auto& price : group.Prices) {
        // GroupId is set from the group, so the prices of a newly inserted group point to its
        // fresh id.
        price.GroupId = group.Id;
        if (!SaveGroupPrice(price))
            return undo();
    }
    if (!transaction.Commit())
        return undo();
    return true;
}

bool THostelDAL::DeleteGroup(int groupId) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // Prices go before the header; either failure returns false without a commit.
    if (!RunDelete("DELETE FROM hostel_group_prices WHERE GROUP_ID = :ID", groupId)
        || !RunDelete("DELETE FROM hostel_groups WHERE ID = :ID", groupId))
        return false;
    return transaction.Commit();
}

std::unique_ptr<TDataset> THostelDAL::ViewGroups(int hostelId, int groupId,
                                                 const std::string& filter) {
    std::vector<std::string> where;
    if (hostelId > 0)
        where.push_back("g.HOSTEL_ID = :HOSTEL_ID");
    if (groupId > 0)
        where.push_back("g.ID = :GROUP_ID");
    if (!filter.empty())
        where.push_back("(g.DESCRIPTION LIKE CONCAT(\"%\", :FILTER, \"%\") OR g.PARAMS LIKE "
                        "CONCAT(\"%\", :FILTER, \"%\"))");
    // GROUP_CAPACITY counts the group's rooms that belong to the same property; it is a number of
    // rooms, not a sum of their capacities.
    auto query = Query("SELECT g.*, (SELECT COUNT(*) FROM hostel_resources r WHERE r.GROUP_ID = "
                       "g.ID AND r.HOSTEL_ID = g.HOSTEL_ID) AS GROUP_CAPACITY FROM hostel_groups g"
                       + JoinConditions(true, where, "AND") + " ORDER BY g.HOSTEL_ID, g.IDX, g.ID");
    // Each parameter is bound under the same test that added its condition.
    if (hostelId > 0)
        query->SetParam("HOSTEL_ID", hostelId);
    if (groupId > 0)
        query->SetParam("GROUP_ID", groupId);
    if (!filter.empty())
        query->SetParam("FILTER", filter);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

// --- prices -------------------------------------------------------------------------------

std::optional<THostelPrice> THostelDAL::LoadPrice(int priceId) {
    auto query = Query("SELECT * FROM hostel_resource_prices WHERE ID = :ID");
    query->SetParam("ID", priceId);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadCapacity) Plan price ID=" + std::to_string(priceId)
                          + ", Error: " + query->LastError());
        return std::nullopt;
    }
    query->First();
    if (query->Eof())
        return std::nullopt;
    THostelPrice price;
    // The id is taken from the argument; the owner and the season are read from the row.
    price.Id = priceId;
    price.ResourceId = static_cast<int>(query->AsInt64("RESOURCE_ID"));
    ReadSeason(*query, price);
    return price;
}

bool THostelDAL::SavePrice(THostelPrice& price) {
    const auto bind = [&price](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("RESOURCE_ID", price.ResourceId);
        BindSeason(query, price);
    };
    // A known id writes over its row; otherwise a fresh id goes to the price only on success.
    if (price.Id >= 1) {
        auto query = Query(InsertSql("hostel_resource_prices", kResourcePriceColumns, true));
        bind(*query, price.Id);
        return ExecQueryParam(query.get());
    }
    const int id =
        InsertWithNextId(connection_, "hostel_resource_prices", [&](TQuery& query, int next) {
            query.SetSql(InsertSql("hostel_resource_prices", kResourcePriceColumns, false));
            bind(query, next);
            return ExecQueryParam(&query);
        });
    if (id > 0)
        price.Id = id;
    return id > 0;
}

bool THostelDAL::DeletePrice(int priceId) {
    // Deletes the single row with that id.
    return RunDelete("DELETE FROM hostel_resource_prices WHERE ID = :ID", priceId);
}

std::optional<THostelGroupPrice> THostelDAL::LoadGroupPrice(int priceId) {
    auto query = Query("SELECT * FROM hostel_group_prices WHERE ID = :ID");
    query->SetParam("ID", priceId);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadCapacity) Plan price ID=" + std::to_string(priceId)
                          + ", Error: " + query->LastError());
        return std::nullopt;
    }
    query->First();
    if (query->Eof())
        return std::nullopt;
    THostelGroupPrice price;
    // The id is taken from the argument, as in LoadPrice.
    price.Id = priceId;
    price.GroupId = static_cast<int>(query->AsInt64("GROUP_ID"));
    ReadSeason(*query, price);
    return price;
}

bool THostelDAL::SaveGroupPrice(THostelGroupPrice& price) {
    const auto bind = [&price](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("GROUP_ID", price.GroupId);
        BindSeason(query, price);
    };
    // A known id writes over its row; otherwise a fresh id goes to the price only on success.
    if (price.Id >= 1) {
        auto query = Query(InsertSql("hostel_group_prices", kGroupPriceColumns, true));
        bind(*query, price.Id);
        return ExecQueryParam(query.get());
    }
    const int id =
        InsertWithNextId(connection_, "hostel_group_prices", [&](TQuery& query, int next) {
            query.SetSql(InsertSql("hostel_group_prices", kGroupPriceColumns, false));
            bind(query, next);
            return ExecQueryParam(&query);
        });
    if (id > 0)
        price.Id = id;
    return id > 0;
}

bool THostelDAL::DeleteGroupPrice(int priceId) {
    // Deletes the single group price with that id.
    return RunDelete("DELETE FROM hostel_group_prices WHERE ID = :ID", priceId);
}

std::unique_ptr<TDataset> THostelDAL::ViewSeasons(std::string_view table,
                                                  std::string_view ownerColumn, int ownerId,
                                                  TDateTime dateFrom, TDateTime dateTo) {
    // The table and owner column go into the SQL as text, unlike the bound owner id, so they must
    // be fixed names.
    std::string sql = "SELECT * FROM " + std::string(table);
    // An owner id of zero or below lists the seasons of every owner.
    if (ownerId > 0)
        sql += " WHERE " + std::string(ownerColumn) + " = :OWNER";
    auto query = Query(sql + " ORDER BY MONTH_FROM, DAY_FROM, PERSONS, ID");
    if (ownerId > 0)
        query->SetParam("OWNER", ownerId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    auto rows = RowsToDataset(*query);
    // With either date zero no season is dropped.
    if (dateFrom.IsZero() || dateTo.IsZero())
        return rows;
    // Seasons have no year and may wrap over New Year: that test is plainer here than in SQL.
    rows->First();
    // The cursor moves on only when a row is kept: a dropped row is deleted in place, and the loop
    // counts on Delete leaving the cursor on the next row.
    while (!rows->Eof()) {
        if (SeasonTouches(SeasonOfRow(*rows), dateFrom, dateTo))
            rows->Next();
        else
            (void)rows->Delete();
    }
    // The cursor is set back to the first kept row for the caller.
    rows->First();
    return rows;
}

std::unique_ptr<TDataset> THostelDAL::ViewPrices(int resourceId, TDateTime dateFrom,
                                                 TDateTime dateTo) {
    // Seasons of one room, or of all rooms for an id of zero or below, cut to the window when both
    // dates are set.
    return ViewSeasons("hostel_resource_prices", "RESOURCE_ID", resourceId, dateFrom, dateTo);
}

std::unique_ptr<TDataset> THostelDAL::ViewGroupPrices(int groupId, TDateTime dateFrom,
                                                      TDateTime dateTo) {
    // The group counterpart of ViewPrices.
    return ViewSeasons("hostel_group_prices", "GROUP_ID", groupId, dateFrom, dateTo);
}

std::optional<std::vector<THostelPrice>> THostelDAL::LoadPrices(int resourceId) {
    auto query = Query("SELECT * FROM hostel_resource_prices WHERE RESOURCE_ID = :ID "
                       "ORDER BY MONTH_FROM, DAY_FROM, PERSONS, ID");
    query->SetParam("ID", resourceId);
    // nullopt means the read failed; a room with no prices gives an empty vector.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<THostelPrice> prices;
    for (query->First(); !query->Eof(); query->Next()) {
        THostelPrice price;
        price.Id = static_cast<int>(query->AsInt64("ID"));
        // The owner is taken from the argument, not from the row.
        price.ResourceId = resourceId;
        ReadSeason(*query, price);
        prices.push_back(price);
    }
    return prices;
}

std::optional<std::vector<THostelGroupPrice>> THostelDAL::LoadGroupPrices(int groupId) {
    auto query = Query("SELECT * FROM hostel_group_prices WHERE GROUP_ID = :ID "
                       "ORDER BY MONTH_FROM, DAY_FROM, PERSONS, ID");
    query->SetParam("ID", groupId);
    // As in LoadPrices, nullopt means failure and an empty vector means no prices; LoadGroup
    // relies on that difference.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<THostelGroupPrice> prices;
    for (query->First(); !query->Eof(); query->Next()) {
        THostelGroupPrice price;
        price.Id = static_cast<int>(query->AsInt64("ID"));
        price.GroupId = groupId;
        ReadSeason(*query, price);
        prices.push_back(price);
    }
    return prices;
}

} // namespace vesk
