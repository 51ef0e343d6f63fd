/*
 * Reads and updates operator rows through one borrowed connection. RowOf turns the query's current
 * row into a TUserRow, and both FindByPin and FindByLogin use it. StoreLastLogin stamps the login
 * time, LoadGroups joins roles with their groups, and SelectDatabase switches the session's
 * database through the MySQL client call. Failures come back as false or nullopt, with the
 * server's message where an error string is passed in.
 */
#include "users/TUserDAL.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"

#include <mysql.h>

#include <cstdio>

namespace vesk {
namespace {

TUserRow RowOf(const TQuery& row) {
    TUserRow user;
    user.Login = row.AsText("LOGIN");
    user.Pass = row.AsText("PASS");
    user.PosPass = row.AsText("POS_PASS");
    user.RealName = row.AsText("REAL_NAME");
    // Only the text "1" counts as true; any other text gives false.
    user.Active = row.AsText("ACTIVE") == "1";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The text must yield at least the three date fields. A value with only a date part gets
    // midnight because the time fields stay 0, while a null or unparsable value leaves LastLogin
    // at its default.
    if (auto lastLogin = row.AsOptionalText("LAST_LOGIN");
        lastLogin
        && std::sscanf(lastLogin->c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute,
                       &second)
               >= 3)
        user.LastLogin = TDateTime::FromDate(year, month, day, hour, minute, second);
    user.TaxId = row.AsText("TAX_ID");
    user.ReadOnly = row.AsText("READ_ONLY") == "1";
    return user;
}

} // namespace

TUserDAL::TUserDAL(TDbConnection& connection)
    : connection_(connection) {}

bool TUserDAL::SelectDatabase(const std::string& database, std::string& error) {
    if (database.empty())
        return true;
    // Through the client call, not a "Use" statement built from the name: the name comes
    // from settings and must not be able to change what runs.
    if (!connection_.Connected() || mysql_select_db(connection_.Handle(), database.c_str()) != 0) {
        // mysql_error is read only while connected; without a connection a fixed message is used
        // instead.
        error = connection_.Connected() ? std::string(mysql_error(connection_.Handle()))
                                        : std::string("Not connected to the database");
        return false;
    }
    return true;
}

std::optional<std::vector<TUserRow>> TUserDAL::FindByPin(const std::string& pin,
                                                         std::string& error) {
    auto query =
        NewQuery("CheckUser", &connection_, "Select * From users Where POS_PASS = :POS_PASS");
    query->SetParam("POS_PASS", pin);
    query->SetParamSecret("POS_PASS");
    if (!ExecQueryParam(query.get())) {
        error = query->LastError();
        return std::nullopt;
    }
    std::vector<TUserRow> rows;
    // Rows are visited by index, and MoveTo's result is discarded because the index is always
    // below RowCount.
    for (std::size_t row = 0; row < query->RowCount(); ++row) {
        (void)query->MoveTo(row);
        rows.push_back(RowOf(*query));
    }
    return rows;
}

std::optional<TUserRow> TUserDAL::FindByLogin(const std::string& login) {
    auto query = NewQuery("LoadUser", &connection_, "Select * From users Where LOGIN = :LOGIN");
    query->SetParam("LOGIN", login);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    // Finding no row is not a failure: an empty TUserRow marks the login as unknown, and Load
    // records such logins in its unknown list.
    if (query->RowCount() == 0)
        return TUserRow{};
    // If several rows match, only the first one is used.
    query->First();
    return RowOf(*query);
}

bool TUserDAL::StoreLastLogin(const std::string& login) {
    auto update = NewQuery("CheckUser", &connection_,
                           "Update users Set LAST_LOGIN = Now() Where LOGIN = :LOGIN");
    update->SetParam("LOGIN", login);
    return ExecQueryParam(update.get());
}

std::optional<std::vector<TUserGroupRow>> TUserDAL::LoadGroups() {
    auto query = NewQuery("UserGroups", &connection_);
    // The inner join leaves out any role whose group id has no row in user_groups. Ordering by
    // login and then group keeps each login's memberships together.
    if (!ExecQuery(query.get(), "Select r.login, r.`group` As GROUP_ID, g.DESCRIPTION, g.LEVEL "
                                "From user_roles r Join user_groups g On g.ID = r.`group` "
                                "Order By r.login, r.`group`"))
        return std::nullopt;
    std::vector<TUserGroupRow> groups;
    for (std::size_t row = 0; row < query->RowCount(); ++row) {
        (void)query->MoveTo(row);
        // GROUP_ID is narrowed to int, while LEVEL keeps its 64-bit value.
        groups.push_back({query->AsText("login"), static_cast<int>(query->AsInt64("GROUP_ID")),
                          query->AsText("DESCRIPTION"), query->AsInt64("LEVEL")});
    }
    return groups;
}

} // namespace vesk
