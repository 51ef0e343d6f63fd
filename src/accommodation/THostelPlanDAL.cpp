/*
 * Reads and writes bookings and guests with bound parameters, using short-lived queries on one
 * shared connection. A single booking comes back through LoadWhere, which runs one condition
 * against view_hostel, and FromRow, which turns the row into a THostelItem. Lists come back as
 * datasets through List, which builds, binds and runs a query and copies its rows. Save and
 * SaveGuest either write a given id or let InsertWithNextId draw one, and both paths share one set
 * of bind steps. Delete and ClearAllItems run their statements inside one transaction, with
 * guest-book entries removed first.
 */
#include "accommodation/THostelPlanDAL.h"

#include "accommodation/HostelRows.h"
#include "accommodation/keycards/TKeyCard.h"
#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "documents/DocSqlValues.h"
#include "log/Log.h"

#include <array>

namespace vesk {
namespace {

// The columns Save writes, passed to InsertSql. Each one has a parameter of the same name bound in
// Save's lambda. PAYMENT_MODE is not among them, although FromRow reads it.
constexpr std::array<std::string_view, 27> kBookingColumns = {
    "ID",          "EXTERNAL_ID", "TITLE",       "DESCRIPTION",  "DATE_ENTRY", "DATE_START",
    "DATE_END",    "RESOURCE_ID", "USER_OWNER",  "LINK",         "PARENT_ID",  "PARTNER_ID",
    "ITEM_STATUS", "SOURCE_TYPE", "TOTAL_PRICE", "PAYED_AMOUNT", "NOTES",      "INTERNAL_NOTES",
    "ADULTS",      "TEENS",       "CHILDREN",    "PARAM1",       "PARAM2",     "PARAM3",
    "PARAM4",      "PARAM5",      "PARAM6"};

// The hostel_guests columns SaveGuest writes. SaveGuest binds ID itself, and BindGuestPerson binds
// the other eight.
constexpr std::array<std::string_view, 9> kGuestColumns = {
    "ID",          "FIRST_NAME", "LAST_NAME", "BIRTH_DATE",    "CITIZENSHIP",
    "DOC_TYPE_ID", "DOCUMENT",   "SEX",       "TURTAX_TYPE_ID"};

// Texts of a booking that the list's search box looks into.
constexpr std::array<std::string_view, 8> kSearchColumns = {
    "TITLE",       "DESCRIPTION",    "NOTES",        "INTERNAL_NOTES",
    "EXTERNAL_ID", "RESOURCE_TITLE", "PARTNER_NAME", "LINK"};

// Builds one LIKE test per search column, all reading the same :FILTER parameter, and joins them
// with OR. JoinConditions gets false because the result is nested inside another WHERE. The
// parentheses keep the whole search a single term when the caller ANDs it with the date and room
// conditions. Any % or _ in the filter keeps its LIKE meaning as a wildcard.
std::string SearchCondition() {
    std::vector<std::string> any;
    for (const auto column : kSearchColumns)
        any.push_back(std::string(column) + " LIKE CONCAT(\"%\", :FILTER, \"%\")");
    return "(" + JoinConditions(false, any, "OR") + ")";
}

// Binds the eight person fields that hostel_guests and hostel_guestbook share, so SaveGuest and
// AddToGuestBook write them the same way.
void BindGuestPerson(TQuery& query, const TGuest& guest) {
    query.SetParam("FIRST_NAME", guest.FirstName);
    query.SetParam("LAST_NAME", guest.LastName);
    // A zero birth date is stored as NULL rather than as day zero. Any other date is cut to its
    // whole day before conversion: 12345.75 days becomes 12345, so no time of day reaches the
    // column.
    if (guest.BirthDate.IsZero())
        query.SetParamNull("BIRTH_DATE");
    else
        query.SetParam("BIRTH_DATE",
                       SqlDateTime(TDateTime(static_cast<double>(
                                                 static_cast<long long>(guest.BirthDate.Days())))
                                       .ToLocalSeconds()));
    query.SetParam("CITIZENSHIP", guest.CitizenShip);
    query.SetParam("DOC_TYPE_ID", guest.DocumentTypeId);
    query.SetParam("DOCUMENT", guest.Document);
    query.SetParam("SEX", guest.Sex);
    query.SetParam("TURTAX_TYPE_ID", guest.TurTaxTypeId);
}

} // namespace

// The connection is held by reference and must outlive this object; every query runs on it.
THostelPlanDAL::THostelPlanDAL(TDbConnection& connection)
    : connection_(connection) {}

// Every statement is made by NewQuery on the shared connection under the name "HostelPlan", and
// the caller owns the returned query.
std::unique_ptr<TQuery> THostelPlanDAL::Query(std::string sql) const {
    return NewQuery("HostelPlan", &connection_, std::move(sql));
}

// Copies one view_hostel row into a new booking, reading every column by name.
std::unique_ptr<THostelItem> THostelPlanDAL::FromRow(const TQuery& query) {
    auto item = std::make_unique<THostelItem>();
    item->Id = static_cast<int>(query.AsInt64("ID"));
    item->ExternalId = query.AsText("EXTERNAL_ID");
    item->Title = query.AsText("TITLE");
    item->Description = query.AsText("DESCRIPTION");
    item->EntryDate = DateTimeOf(query, "DATE_ENTRY");
    item->DateFrom = DateTimeOf(query, "DATE_START");
    item->DateTo = DateTimeOf(query, "DATE_END");
    // A zero RESOURCE_ID means no room, so Resource stays empty rather than holding id 0.
    // PARTNER_ID below works the same way. Only the id is set here, and the manager completes the
    // rest.
    if (const auto resourceId = query.AsInt64("RESOURCE_ID"); resourceId != 0) {
        item->Resource.emplace();
        item->Resource->Id = static_cast<int>(resourceId);
    }
    item->UserOwner = query.AsText("USER_OWNER");
    item->LinkToDoc = query.AsText("LINK");
    item->ParentItemId = static_cast<int>(query.AsInt64("PARENT_ID"));
    if (const auto partnerId = query.AsInt64("PARTNER_ID"); partnerId != 0) {
        item->Partner.emplace();
        item->Partner->Id = static_cast<int>(partnerId);
    }
    // Codes outside 0..7 become hisUnknown instead of an undefined enum value: a stored 9 reads as
    // hisUnknown, while a stored 2 reads as status 2.
    const auto status = query.AsInt64("ITEM_STATUS");
    item->Status = status >= 0 && status <= 7 ? static_cast<THostelItemStatus>(status)
                                              : THostelItemStatus::hisUnknown;
    item->SourceTypeId = static_cast<int>(query.AsInt64("SOURCE_TYPE"));
    item->TotalPrice = MoneyOf(query, "TOTAL_PRICE");
    item->PayedAmount = MoneyOf(query, "PAYED_AMOUNT");
    item->PaymentMode = static_cast<int>(query.AsInt64("PAYMENT_MODE"));
    item->Notes = query.AsText("NOTES");
    item->InternalNotes = query.AsText("INTERNAL_NOTES");
    item->Adults = static_cast<int>(query.AsInt64("ADULTS"));
    item->Teens = static_cast<int>(query.AsInt64("TEENS"));
    item->Children = static_cast<int>(query.AsInt64("CHILDREN"));
    item->Param1 = query.AsText("PARAM1");
    item->Param2 = query.AsText("PARAM2");
    item->Param3 = query.AsText("PARAM3");
    item->Param4 = query.AsText("PARAM4");
    item->Param5 = query.AsText("PARAM5");
    item->Param6 = query.AsText("PARAM6");
    return item;
}

// Runs one WHERE condition whose only parameter is :VALUE and returns the matching row with the
// lowest ID. It returns none when nothing matches or the query fails. The what argument only names
// the item in the error log.
std::unique_ptr<THostelItem> THostelPlanDAL::LoadWhere(const std::string& condition,
                                                       const std::string& value,
                                                       const std::string& what) {
    auto query = Query("SELECT * FROM view_hostel WHERE " + condition + " ORDER BY ID LIMIT 1");
    query->SetParam("VALUE", value);
    // A failed statement is logged and gives none, which to the caller looks the same as no match.
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(Load) Hostel item ID=" + what + ", Error: " + query->LastError());
        return nullptr;
    }
    // An empty result is not an error: it returns none without logging.
    query->First();
    return query->Eof() ? nullptr : FromRow(*query);
}

std::unique_ptr<THostelItem> THostelPlanDAL::Load(int planItemId) {
    return LoadWhere("ID = :VALUE", std::to_string(planItemId), std::to_string(planItemId));
}

std::unique_ptr<THostelItem> THostelPlanDAL::LoadExtId(const std::string& externalId) {
    // An empty external id returns none without running a query, so bookings that have no external
    // id never match one another.
    if (externalId.empty())
        return nullptr;
    return LoadWhere("EXTERNAL_ID = :VALUE", externalId, externalId);
}

// The subquery picks the newest guest-book entry that holds the card (highest ID), so a card
// handed out again leads to its latest booking. The log names only "key", never the card code.
std::unique_ptr<THostelItem> THostelPlanDAL::LoadByKey(const std::string& key) {
    if (key.empty())
        return nullptr;
    return LoadWhere("ID = (SELECT PLAN_ID FROM hostel_guestbook WHERE KEYCARD = :VALUE "
                     "ORDER BY ID DESC LIMIT 1)",
                     key, "key");
}

bool THostelPlanDAL::Save(THostelItem& item) {
    const std::span<const std::string_view> columns(kBookingColumns);
    // Both paths bind through this one lambda, so a given id and a drawn id write identical
    // columns. The ID comes from the second argument, and all other values come from item,
    // captured by reference.
    const auto bind = [&item](TQuery& query, int id) {
        query.SetParam("ID", id);
        query.SetParam("EXTERNAL_ID", item.ExternalId);
        query.SetParam("TITLE", item.Title);
        query.SetParam("DESCRIPTION", item.Description);
        BindDateTime(query, "DATE_ENTRY", item.EntryDate);
        BindDateTime(query, "DATE_START", item.DateFrom);
        BindDateTime(query, "DATE_END", item.DateTo);
        query.SetParam("RESOURCE_ID", item.ResourceId());
        query.SetParam("USER_OWNER", item.UserOwner);
        query.SetParam("LINK", item.LinkToDoc);
        query.SetParam("PARENT_ID", item.ParentItemId);
        query.SetParam("PARTNER_ID", item.PartnerId());
        // The status is stored as its integer code, the same code FromRow maps back to the enum.
        query.SetParam("ITEM_STATUS", static_cast<int>(item.Status));
        query.SetParam("SOURCE_TYPE", item.SourceTypeId);
        BindMoney(query, "TOTAL_PRICE", item.TotalPrice);
        BindMoney(query, "PAYED_AMOUNT", item.PayedAmount);
        query.SetParam("NOTES", item.Notes);
        query.SetParam("INTERNAL_NOTES", item.InternalNotes);
        query.SetParam("ADULTS", item.Adults);
        query.SetParam("TEENS", item.Teens);
        query.SetParam("CHILDREN", item.Children);
        query.SetParam("PARAM1", item.Param1);
        query.SetParam("PARAM2", item.Param2);
        query.SetParam("PARAM3", item.Param3);
        query.SetParam("PARAM4", item.Param4);
        query.SetParam("PARAM5", item.Param5);
        query.SetParam("PARAM6", item.Param6);
    };
    // An id of 1 or more is written as given, with InsertSql's third argument true. Below 1, the
    // row goes through InsertWithNextId with false. That call runs the lambda with the id it
    // draws, sets the SQL on the query it supplies, and returns the id written, or 0 or less on
    // failure.
    if (item.Id >= 1) {
        auto query = Query(InsertSql("hostel", columns, true));
        bind(*query, item.Id);
        return ExecQueryParam(query.get());
    }
    const int id = InsertWithNextId(connection_, "hostel", [&](TQuery& query, int next) {
        query.SetSql(InsertSql("hostel", columns, false));
        bind(query, next);
        return ExecQueryParam(&query);
    });
    // item.Id changes only on success. A failed insert leaves it below 1, so the next Save draws
    // again.
    if (id > 0)
        item.Id = id;
    return id > 0;
}

// Returns false when no transaction could be started. The first failing statement returns before
// Commit, so none of the deletions is committed by this call.
bool THostelPlanDAL::Delete(int planItemId) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // Guest-book entries go first because they point at the booking through PLAN_ID.
    for (const char* sql : {"DELETE FROM hostel_guestbook WHERE PLAN_ID = :ID",
                            "DELETE FROM hostel WHERE ID = :ID"}) {
        auto query = Query(sql);
        query->SetParam("ID", planItemId);
        if (!ExecQueryParam(query.get()))
            return false;
    }
    return transaction.Commit();
}

// Moves a booking to another room and dates and writes no other column.
bool THostelPlanDAL::UpdatePlanItem(int planItemId, int resourceId, TDateTime dateFrom,
                                    TDateTime dateTo) {
    auto query = Query("UPDATE hostel SET RESOURCE_ID = :RESOURCE_ID, DATE_START = :DATE_START, "
                       "DATE_END = :DATE_END WHERE ID = :ID");
    query->SetParam("ID", planItemId);
    query->SetParam("RESOURCE_ID", resourceId);
    BindDateTime(*query, "DATE_START", dateFrom);
    BindDateTime(*query, "DATE_END", dateTo);
    return ExecQueryParam(query.get());
}

// Writes only the two note columns, so notes change without rewriting the rest of the row.
bool THostelPlanDAL::UpdatePlanItemNotes(const THostelItem& item) {
    auto query = Query("UPDATE hostel SET NOTES = :NOTES, INTERNAL_NOTES = :INTERNAL_NOTES "
                       "WHERE ID = :ID");
    query->SetParam("ID", item.Id);
    query->SetParam("NOTES", item.Notes);
    query->SetParam("INTERNAL_NOTES", item.InternalNotes);
    return ExecQueryParam(query.get());
}

// Writes only EXTERNAL_ID. The manager calls it after the channel manager has created a booking.
bool THostelPlanDAL::UpdateExternalId(const THostelItem& item) {
    auto query = Query("UPDATE hostel SET EXTERNAL_ID = :EXTERNAL_ID WHERE ID = :ID");
    query->SetParam("ID", item.Id);
    query->SetParam("EXTERNAL_ID", item.ExternalId);
    return ExecQueryParam(query.get());
}

// Empties the guest book, the guest register and all bookings in one transaction. The reservation
// source types are kept.
bool THostelPlanDAL::ClearAllItems() {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // The guest book, which names both guests and bookings, is emptied before either of them.
    for (const char* sql :
         {"DELETE FROM hostel_guestbook", "DELETE FROM hostel_guests", "DELETE FROM hostel"}) {
        auto query = Query(sql);
        if (!ExecQueryParam(query.get()))
            return false;
    }
    return transaction.Commit();
}

// --- lists --------------------------------------------------------------------------------

std::unique_ptr<TDataset> THostelPlanDAL::List(const std::string& sql,
                                               const std::function<void(TQuery&)>& bind) {
    // Builds the query, lets bind set its parameters, runs it and copies the rows into a dataset.
    // It returns none when the statement fails.
    auto query = Query(sql);
    bind(*query);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

// Example: a window of days 10..12 and a stay of days 8..15 give 8 <= 12 and 15 >= 10, so the stay
// is listed although it neither starts nor ends inside the window.
std::unique_ptr<TDataset> THostelPlanDAL::View(TDateTime dateFrom, TDateTime dateTo, int resourceId,
                                               int groupId, const std::string& filter) {
    // A stay that spans the whole window touches it too, not only those that start or end
    // inside it: the calendar must draw it.
    std::vector<std::string> where = {"DATE_START <= :DATE_TO", "DATE_END >= :DATE_FROM"};
    // Each optional condition is added here, and its parameter is bound in the lambda under the
    // same test, so the SQL never names a parameter that is left unbound.
    if (resourceId > 0)
        where.push_back("RESOURCE_ID = :RESOURCE_ID");
    if (groupId > 0)
        where.push_back("GROUP_ID = :GROUP_ID");
    if (!filter.empty())
        where.push_back(SearchCondition());
    // Ordering by arrival and then by ID gives bookings that arrive together a stable order.
    return List("SELECT * FROM view_hostel" + JoinConditions(true, where, "AND")
                    + " ORDER BY DATE_START, ID",
                [&](TQuery& query) {
                    BindDateTime(query, "DATE_FROM", dateFrom);
                    BindDateTime(query, "DATE_TO", dateTo);
                    if (resourceId > 0)
                        query.SetParam("RESOURCE_ID", resourceId);
                    if (groupId > 0)
                        query.SetParam("GROUP_ID", groupId);
                    if (!filter.empty())
                        query.SetParam("FILTER", filter);
                });
}

std::unique_ptr<TDataset> THostelPlanDAL::GetCheckins(TDateTime dateFrom, TDateTime dateTo,
                                                      int hostelId, const std::string& filter) {
    // Both sides are cast to DATE, so the time of day is ignored and a booking that starts late on
    // the last day still counts. Status 2 is compared as a literal code.
    std::vector<std::string> where = {"CAST(DATE_START AS DATE) BETWEEN CAST(:DATE_FROM AS DATE) "
                                      "AND CAST(:DATE_TO AS DATE)",
                                      "ITEM_STATUS = 2"};
    if (hostelId > 0)
        where.push_back("HOSTEL_ID = :HOSTEL_ID");
    if (!filter.empty())
        where.push_back(SearchCondition());
    return List("SELECT * FROM view_hostel" + JoinConditions(true, where, "AND")
                    + " ORDER BY DATE_START, ID",
                [&](TQuery& query) {
                    BindDateTime(query, "DATE_FROM", dateFrom);
                    BindDateTime(query, "DATE_TO", dateTo);
                    if (hostelId > 0)
                        query.SetParam("HOSTEL_ID", hostelId);
                    if (!filter.empty())
                        query.SetParam("FILTER", filter);
                });
}

// Returns one booking as a dataset row from view_hostel, with no status or date condition.
std::unique_ptr<TDataset> THostelPlanDAL::GetCheckinsItem(int planItemId) {
    return List("SELECT * FROM view_hostel WHERE ID = :ID",
                [&](TQuery& query) { query.SetParam("ID", planItemId); });
}

// Returns the bookings whose LINK equals the given text exactly, such as a document link.
std::unique_ptr<TDataset> THostelPlanDAL::ViewByDoc(const std::string& link) {
    return List("SELECT * FROM view_hostel WHERE LINK = :LINK ORDER BY DATE_START, ID",
                [&](TQuery& query) { query.SetParam("LINK", link); });
}

// Goes only one level down. A child's own children are not included, and for a child booking only
// the child itself is returned.
std::unique_ptr<TDataset> THostelPlanDAL::ViewMulti(int planItemId) {
    return List("SELECT * FROM view_hostel WHERE ID = :ID OR PARENT_ID = :ID "
                "ORDER BY DATE_START, ID",
                [&](TQuery& query) { query.SetParam("ID", planItemId); });
}

bool THostelPlanDAL::IsGroupReservation(int planItemId) {
    // The booking, its children, and for a child its parent and siblings.
    auto query = Query("SELECT COUNT(*) AS N FROM hostel h, (SELECT PARENT_ID FROM hostel "
                       "WHERE ID = :ID) me WHERE h.ID = :ID OR h.PARENT_ID = :ID "
                       "OR (me.PARENT_ID <> 0 AND (h.ID = me.PARENT_ID "
                       "OR h.PARENT_ID = me.PARENT_ID))");
    query->SetParam("ID", planItemId);
    if (!ExecQueryParam(query.get()))
        return false;
    query->First();
    // A booking with neither a parent nor children counts 1, so it is not a group, while a child
    // with only its parent counts 2. An unknown id leaves the subquery empty, so the count is 0
    // and the answer false. A failed query is also false.
    return query->AsInt64("N") > 1;
}

// The query has no parameters, so the bind step does nothing.
std::unique_ptr<TDataset> THostelPlanDAL::ViewSourceTypes() {
    return List("SELECT * FROM type_hostel_source ORDER BY ID", [](TQuery&) {});
}

// --- guests -------------------------------------------------------------------------------

TGuest THostelPlanDAL::GuestFromRow(const TQuery& query, bool bookEntry) {
    // With bookEntry, the row comes from hostel_guestbook, where ID is the entry and GUEST_ID the
    // person. Otherwise it comes from hostel_guests, where ID is the person. Entry-only fields
    // (entry Id, ResourceId, KeyCard, tourist-tax amount) stay at their defaults for a register
    // row.
    TGuest guest;
    if (bookEntry) {
        guest.Id = static_cast<int>(query.AsInt64("ID"));
        guest.GuestId = static_cast<int>(query.AsInt64("GUEST_ID"));
        guest.ResourceId = static_cast<int>(query.AsInt64("RESOURCE_ID"));
        guest.KeyCard = query.AsText("KEYCARD");
        guest.CurrentTurTaxValue = MoneyOf(query, "TURTAX_AMOUNT");
    } else {
        guest.GuestId = static_cast<int>(query.AsInt64("ID"));
    }
    guest.FirstName = query.AsText("FIRST_NAME");
    guest.LastName = query.AsText("LAST_NAME");
    guest.BirthDate = DateTimeOf(query, "BIRTH_DATE");
    guest.CitizenShip = query.AsText("CITIZENSHIP");
    guest.DocumentTypeId = static_cast<int>(query.AsInt64("DOC_TYPE_ID"));
    guest.Document = query.AsText("DOCUMENT");
    guest.Sex = query.AsText("SEX");
    guest.TurTaxTypeId = static_cast<int>(query.AsInt64("TURTAX_TYPE_ID"));
    return guest;
}

// Returns none both when the query fails and when no guest has that id.
std::optional<TGuest> THostelPlanDAL::LoadGuest(int guestId) {
    auto query = Query("SELECT * FROM hostel_guests WHERE ID = :ID");
    query->SetParam("ID", guestId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    query->First();
    if (query->Eof())
        return std::nullopt;
    return GuestFromRow(*query, false);
}

std::optional<TGuest> THostelPlanDAL::LoadGuestEx(const std::string& documentNumber,
                                                  const std::string& lastName,
                                                  const std::string& firstName) {
    // Only non-empty arguments become conditions, and each is bound under the same test. With all
    // three empty it returns none instead of matching every guest. Among several matches the
    // lowest ID wins.
    std::vector<std::string> where;
    if (!documentNumber.empty())
        where.push_back("DOCUMENT = :DOCUMENT");
    if (!lastName.empty())
        where.push_back("LAST_NAME = :LAST_NAME");
    if (!firstName.empty())
        where.push_back("FIRST_NAME = :FIRST_NAME");
    if (where.empty())
        return std::nullopt;
    auto query = Query("SELECT * FROM hostel_guests" + JoinConditions(true, where, "AND")
                       + " ORDER BY ID LIMIT 1");
    if (!documentNumber.empty())
        query->SetParam("DOCUMENT", documentNumber);
    if (!lastName.empty())
        query->SetParam("LAST_NAME", lastName);
    if (!firstName.empty())
        query->SetParam("FIRST_NAME", firstName);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    query->First();
    if (query->Eof())
        return std::nullopt;
    return GuestFromRow(*query, false);
}

// A positive GuestId is written under that id, and the call returns it, or 0 on failure. Only the
// drawn-id path stores the new id back into guest.GuestId.
int THostelPlanDAL::SaveGuest(TGuest& guest) {
    if (guest.GuestId > 0) {
        auto query = Query(InsertSql("hostel_guests", kGuestColumns, true));
        query->SetParam("ID", guest.GuestId);
        BindGuestPerson(*query, guest);
        return ExecQueryParam(query.get()) ? guest.GuestId : 0;
    }
    const int id = InsertWithNextId(connection_, "hostel_guests", [&](TQuery& query, int next) {
        query.SetSql(InsertSql("hostel_guests", kGuestColumns, false));
        query.SetParam("ID", next);
        BindGuestPerson(query, guest);
        return ExecQueryParam(&query);
    });
    if (id > 0)
        guest.GuestId = id;
    return id;
}

// The entry keeps its own copy of the person fields, the room, the card and the tax amount next to
// GUEST_ID. Unlike the other inserts, its id is assigned by the database and read back with
// LastInsertId, then stored in guest.Id.
int THostelPlanDAL::AddToGuestBook(int planItemId, TGuest& guest) {
    auto query = Query(
        "INSERT INTO hostel_guestbook (PLAN_ID, RESOURCE_ID, GUEST_ID, DOC_TYPE_ID, DOCUMENT, "
        "LAST_NAME, FIRST_NAME, BIRTH_DATE, CITIZENSHIP, SEX, TURTAX_TYPE_ID, KEYCARD, "
        "TURTAX_AMOUNT) VALUES (:PLAN_ID, :RESOURCE_ID, :GUEST_ID, :DOC_TYPE_ID, :DOCUMENT, "
        ":LAST_NAME, :FIRST_NAME, :BIRTH_DATE, :CITIZENSHIP, :SEX, :TURTAX_TYPE_ID, :KEYCARD, "
        ":TURTAX_AMOUNT)");
    query->SetParam("PLAN_ID", planItemId);
    query->SetParam("RESOURCE_ID", guest.ResourceId);
    query->SetParam("GUEST_ID", guest.GuestId);
    BindGuestPerson(*query, guest);
    query->SetParam("KEYCARD", guest.KeyCard);
    BindMoney(*query, "TURTAX_AMOUNT", guest.CurrentTurTaxValue);
    if (!ExecQueryParam(query.get()))
        return 0;
    guest.Id = static_cast<int>(query->LastInsertId());
    return guest.Id;
}

// A failed read gives none, while a booking without guests gives an empty vector.
std::optional<std::vector<TGuest>> THostelPlanDAL::LoadGuestBook(int planItemId) {
    auto query = Query("SELECT * FROM hostel_guestbook WHERE PLAN_ID = :ID ORDER BY ID");
    query->SetParam("ID", planItemId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<TGuest> guests;
    for (query->First(); !query->Eof(); query->Next())
        guests.push_back(GuestFromRow(*query, true));
    return guests;
}

// Returns the same rows as LoadGuestBook, as a dataset for display.
std::unique_ptr<TDataset> THostelPlanDAL::ViewGuests(int planItemId) {
    return List("SELECT * FROM hostel_guestbook WHERE PLAN_ID = :ID ORDER BY ID",
                [&](TQuery& query) { query.SetParam("ID", planItemId); });
}

// The log shows the card only through TKeyCard::Masked.
bool THostelPlanDAL::UpdateGuestKey(int guestBookId, const std::string& keyCode) {
    LogMessage(2, "(UpdateGuestKey) Updating guestbook id: " + std::to_string(guestBookId)
                      + " key to " + TKeyCard::Masked(keyCode) + "...");
    auto query = Query("UPDATE hostel_guestbook SET KEYCARD = :KEYCARD WHERE ID = :ID");
    query->SetParam("ID", guestBookId);
    query->SetParam("KEYCARD", keyCode);
    return ExecQueryParam(query.get());
}

// A card is allowed when at least one guest-book entry, of any booking, holds it. An empty code is
// refused without running a query, and a failed query also refuses.
bool THostelPlanDAL::CheckCardAllowed(const std::string& keyCode) {
    if (keyCode.empty())
        return false;
    auto query = Query("SELECT COUNT(*) AS N FROM hostel_guestbook WHERE KEYCARD = :KEYCARD");
    query->SetParam("KEYCARD", keyCode);
    if (!ExecQueryParam(query.get()))
        return false;
    query->First();
    return query->AsInt64("N") > 0;
}

} // namespace vesk
