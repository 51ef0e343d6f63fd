/*
 * Writes a document header's fiscal outcome and reserves its fiscal number, each in its own
 * transaction under a row lock on doc_headers, and offers three plain reads. Store and
 * ReserveFursId both refuse a header that already has an EOR, so neither writes over a registered
 * document. ReserveFursId must run outside any open transaction so that its commit is final before
 * a request is signed. Failures come back as Failed, as the empty {} reservation, or as nullopt or
 * -1 from the reads.
 */
#include "fiscal/TFursDocumentDAL.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "log/Log.h"

namespace vesk {

TFursDocumentDAL::TFursDocumentDAL(TDbConnection& connection)
    : connection_(connection) {}

TFursStoreResult TFursDocumentDAL::Store(std::int64_t headerId, const TFursHeaderMarks& marks) {
    // Every early return below leaves this transaction without a Commit.
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return TFursStoreResult::Failed;
    // The row lock keeps a second till from storing its own attempt over a registration.
    auto current = NewQuery("StoreFursMarks", &connection_,
                            "SELECT EOR FROM doc_headers WHERE ID = :ID FOR UPDATE");
    current->SetParam("ID", headerId);
    if (!ExecQueryParam(current.get()))
        return TFursStoreResult::Failed;
    if (current->RowCount() == 0)
        return TFursStoreResult::Missing;
    // The EOR is checked before any write, so a second store after a success changes nothing and
    // reports AlreadyRegistered.
    if (!current->AsText("EOR").empty())
        return TFursStoreResult::AlreadyRegistered;

    auto header = NewQuery("StoreFursMarks", &connection_,
                           "UPDATE doc_headers SET ZOI = :ZOI, EOR = :EOR, FURS_ID = :FURS_ID "
                           "WHERE ID = :ID");
    header->SetParam("ZOI", marks.Zoi);
    header->SetParam("EOR", marks.Eor);
    header->SetParam("FURS_ID", marks.FursId);
    header->SetParam("ID", headerId);
    if (!ExecQueryParam(header.get()))
        return TFursStoreResult::Failed;

    // Each parameter is written with IDX 0; when its key already exists, only VALUE is replaced.
    for (const auto& [name, value] : marks.Params) {
        auto param = NewQuery("StoreFursMarks", &connection_,
                              "INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`, EXTRA, "
                              "IS_VISIBLE) VALUES (:H, :NAME, 0, :VALUE, \"\", \"1\") "
                              "ON DUPLICATE KEY UPDATE `VALUE` = VALUES(`VALUE`)");
        param->SetParam("H", headerId);
        param->SetParam("NAME", name);
        param->SetParam("VALUE", value);
        if (!ExecQueryParam(param.get()))
            return TFursStoreResult::Failed;
    }
    // Stored is returned only when every statement ran and the commit succeeded.
    return transaction.Commit() ? TFursStoreResult::Stored : TFursStoreResult::Failed;
}

bool TFursDocumentDAL::InTransaction() const {
    return connection_.TransactionDepth() > 0;
}

TFursReservation TFursDocumentDAL::ReserveFursId(std::int64_t headerId, const TFursIdDraw& draw) {
    // A number drawn inside an outer transaction would only become final when that transaction
    // commits; a rollback could take back a number already used in a signed request.
    if (InTransaction()) {
        LogMessage(4, "(ReserveFursId) header " + std::to_string(headerId)
                          + ": a fiscal number drawn inside an open transaction could go back");
        return {};
    }
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return {};
    auto current = NewQuery("ReserveFursId", &connection_,
                            "SELECT IFNULL(FURS_ID, \"\") AS FURS_ID, IFNULL(EOR, \"\") AS EOR "
                            "FROM doc_headers WHERE ID = :ID FOR UPDATE SKIP LOCKED");
    current->SetParam("ID", headerId);
    if (!ExecQueryParam(current.get()))
        return {};
    // A second query tells the two cases apart: the row exists and is locked (Busy), or the header
    // does not exist (Missing).
    if (current->RowCount() == 0) {
        // Skipped: either locked by another till or not there at all.
        auto exists = NewQuery("ReserveFursId", &connection_,
                               "SELECT COUNT(*) FROM doc_headers WHERE ID = :ID");
        exists->SetParam("ID", headerId);
        if (!ExecQueryParam(exists.get()))
            return {};
        return {exists->AsInt64(std::size_t{0}) > 0 ? TFursReserveResult::Busy
                                                    : TFursReserveResult::Missing,
                {}};
    }
    if (!current->AsText("EOR").empty())
        return {TFursReserveResult::AlreadyRegistered, {}};
    const std::string stored = current->AsText("FURS_ID");
    // draw receives the stored FursId, "" when none (IFNULL turns NULL into ""), and returns the
    // id to keep; nullopt or an empty id means no number and gives the empty result.
    const auto fursId = draw(stored);
    if (!fursId || fursId->empty())
        return {};
    // An id returned unchanged is committed without a write, so a number the header already holds
    // is kept.
    if (*fursId != stored) {
        auto update = NewQuery("ReserveFursId", &connection_,
                               "UPDATE doc_headers SET FURS_ID = :FURS_ID WHERE ID = :ID");
        update->SetParam("FURS_ID", *fursId);
        update->SetParam("ID", headerId);
        if (!ExecQueryParam(update.get()))
            return {};
    }
    if (!transaction.Commit()) {
        LogMessage(4, "(ReserveFursId) the fiscal number of header " + std::to_string(headerId)
                          + " was not committed: " + connection_.LastError());
        return {};
    }
    return {TFursReserveResult::Reserved, *fursId};
}

std::optional<std::string> TFursDocumentDAL::StoredEor(std::int64_t headerId) {
    auto query = NewQuery("StoredEor", &connection_, "SELECT EOR FROM doc_headers WHERE ID = :ID");
    query->SetParam("ID", headerId);
    // nullopt covers both a failed query and a missing header; an existing header without an EOR
    // gives its stored text.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return query->AsText("EOR");
}

std::optional<std::pair<std::string, std::string>>
TFursDocumentDAL::PartnerTaxNumber(std::int64_t partnerId) {
    // The LEFT JOIN still returns a partner whose ZIP has no zip_codes row.
    auto query = NewQuery("PartnerTaxNumber", &connection_,
                          "SELECT p.TAX_ID, z.COUNTRY FROM partners p "
                          "LEFT JOIN zip_codes z ON z.ID = p.ZIP WHERE p.ID = :ID");
    query->SetParam("ID", partnerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return std::make_pair(query->AsText("TAX_ID"), query->AsText("COUNTRY"));
}

// Counts the tax-report headers entered after a fixed cutoff date that still lack an EOR; -1 when
// the query fails.
std::int64_t TFursDocumentDAL::CountUnregistered() {
    // A header the back office wrote may hold NULL instead of an empty EOR.
    auto query = NewQuery("GetDocumentCountEx", &connection_,
                          "SELECT COUNT(*) AS C FROM view_headers WHERE IFNULL(EOR, \"\") = \"\" "
                          "AND PROPERTIES LIKE \"%TAX_REPORT%\" "
                          "AND DOC_DATE_ENTRY > \"2016-01-01\"");
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return -1;
    return query->AsInt64("C");
}

} // namespace vesk
