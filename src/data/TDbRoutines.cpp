/*
 * Wraps the database's stored procedures and functions as typed calls on one borrowed connection.
 * Each method builds a named query with NewQuery on that connection, binds its arguments to the
 * statement's colon parameters and runs it through ExecQueryParam. Procedures report only success,
 * while the two functions read the first column of the first row. Failures come back as false or
 * nullopt, so the caller decides whether to roll back an open transaction.
 */
#include "data/TDbRoutines.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"

#include <memory>

namespace vesk {
namespace {

// Runs a CALL whose parameters the caller has bound.
bool RunCall(TQuery& query) {
    // Only the success flag is kept; nothing of a CALL's result is read here.
    return ExecQueryParam(&query);
}

} // namespace

// Holds a reference only; every query is built on the connection's address, so the connection must
// outlive this object.
TDbRoutines::TDbRoutines(TDbConnection& connection)
    : connection_(connection) {}

std::optional<std::int64_t> TDbRoutines::GetNextDocFursId(const std::string& businessYear,
                                                          const std::string& premises,
                                                          const std::string& device) {
    // The alias NEXT_ID is not used for reading; the value is taken by position 0, the only
    // selected column.
    auto query = NewQuery("GetNextDocFursId", &connection_,
                          "Select GetNextDocFursId(:YEAR, :PREMISE, :DEVICE) as NEXT_ID");
    query->SetParam("YEAR", businessYear);
    query->SetParam("PREMISE", premises);
    query->SetParam("DEVICE", device);
    // RowCount is asked only after a successful run; an empty result counts as a failure, the same
    // as a failed statement.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    query->First();
    // The row cursor must be on the first row before the column is read, hence First above.
    return query->AsOptionalInt64(std::size_t{0});
}

bool TDbRoutines::VelmoraSendSms(const std::string& phoneNumber, const std::string& text) {
    auto query = NewQuery("VelmoraSendSms", &connection_, "Call VelmoraSendSms(:PHONE, :TEXT)");
    query->SetParam("PHONE", phoneNumber);
    query->SetParam("TEXT", text);
    return RunCall(*query);
}

bool TDbRoutines::SaveDocVersion(std::int64_t headerId) {
    auto query = NewQuery("SaveDocVersion", &connection_, "Call SaveDocVersion(:ID)");
    query->SetParam("ID", headerId);
    return RunCall(*query);
}

bool TDbRoutines::ArchiveYear(const std::string& businessYear) {
    auto query = NewQuery("ArchiveYear", &connection_, "Call ArchiveYear(:YEAR)");
    query->SetParam("YEAR", businessYear);
    return RunCall(*query);
}

bool TDbRoutines::DearchiveYear(const std::string& businessYear) {
    auto query = NewQuery("DearchiveYear", &connection_, "Call DearchiveYear(:YEAR)");
    query->SetParam("YEAR", businessYear);
    return RunCall(*query);
}

bool TDbRoutines::ProcessPartner(std::int64_t partnerId) {
    auto query = NewQuery("ProcessPartner", &connection_, "Call ProcessPartner(:ID)");
    query->SetParam("ID", partnerId);
    return RunCall(*query);
}

bool TDbRoutines::RecalcDocPayments(std::int64_t headerId, std::int64_t paymentMode) {
    auto query = NewQuery("RecalcDocPayments", &connection_, "Call RecalcDocPayments(:ID, :MODE)");
    query->SetParam("ID", headerId);
    query->SetParam("MODE", paymentMode);
    return RunCall(*query);
}

bool TDbRoutines::RecalcDocStock(std::int64_t docUniq, bool consignment,
                                 const std::string& lastInventoryDate) {
    auto query =
        NewQuery("RecalcDocStock", &connection_, "Call RecalcDocStock(:ID, :KONSIG, :INVE_DATE)");
    query->SetParam("ID", docUniq);
    // KONSIG goes in as the text "1" or "0" here, while RemoveDocFromStock binds it as an integer;
    // each routine gets the form shown.
    query->SetParam("KONSIG", consignment ? "1" : "0");
    // Empty text is passed through unchanged; the routine itself decides what no inventory date
    // means.
    query->SetParam("INVE_DATE", lastInventoryDate);
    return RunCall(*query);
}

bool TDbRoutines::RemoveDocFromStock(std::int64_t docUniq, bool consignment) {
    auto query =
        NewQuery("RemoveDocFromStock", &connection_, "Call RemoveDocFromStock(:ID, :KONSIG)");
    query->SetParam("ID", docUniq);
    // The braces pick the integer SetParam overload, so the flag travels as the number 1 or 0, not
    // as a bool or text.
    query->SetParam("KONSIG", std::int64_t{consignment ? 1 : 0});
    return RunCall(*query);
}

std::optional<double> TDbRoutines::GetProductStock(std::int64_t productId) {
    auto query =
        NewQuery("GetProductStock", &connection_, "Select GetProductStock(:ID, 0) as STOCK");
    query->SetParam("ID", productId);
    // Same pattern as GetNextDocFursId: a failed run or no row gives nullopt.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    query->First();
    // A NULL from the function becomes nullopt rather than 0.0, so a missing stock is not read as
    // an empty one.
    if (query->IsNull(std::size_t{0}))
        return std::nullopt;
    return query->AsDouble(std::size_t{0});
}

bool TDbRoutines::ProcessProduct(std::int64_t productId) {
    auto query = NewQuery("ProcessProduct", &connection_, "Call ProcessProduct(:ID)");
    query->SetParam("ID", productId);
    return RunCall(*query);
}

bool TDbRoutines::UpdateProductsSupplier(std::int64_t docUniq) {
    auto query =
        NewQuery("UpdateProductsSupplier", &connection_, "Call UpdateProductsSupplier(:ID)");
    query->SetParam("ID", docUniq);
    return RunCall(*query);
}

bool TDbRoutines::UpdateProductsSupplierEx(std::int64_t docUniq, const std::string& location) {
    auto query = NewQuery("UpdateProductsSupplierEx", &connection_,
                          "Call UpdateProductsSupplierEx(:ID, :LOCATION)");
    query->SetParam("ID", docUniq);
    query->SetParam("LOCATION", location);
    return RunCall(*query);
}

bool TDbRoutines::ProcessDoc(std::int64_t docUniq) {
    auto query = NewQuery("ProcessDoc", &connection_, "Call ProcessDoc(:ID)");
    query->SetParam("ID", docUniq);
    return RunCall(*query);
}

} // namespace vesk
