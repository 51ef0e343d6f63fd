#pragma once

// The fiscal marks of a saved document and the few rows the registration reads around it.
// Only the fiscal columns and parameters are written, so a registration never rewrites a
// header another till or the back office changed meanwhile.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class TDbConnection;

/// What a registration attempt leaves on the header.
struct TFursHeaderMarks {
    std::string FursId;
    std::string Zoi;
    std::string Eor; ///< empty: not registered, sent again later
    /// Document parameters written beside them (FURS_TIME_MS, FURS_SENT_TIME, FURS_VKR_ID).
    std::vector<std::pair<std::string, std::string>> Params;
};

enum class TFursStoreResult { Stored, AlreadyRegistered, Missing, Failed };

/// What giving a header its fiscal number came to.
enum class TFursReserveResult {
    Reserved, ///< the number is stored and committed (drawn now or kept from before)
    Busy,     ///< another till holds the row (it is registering the invoice)
    AlreadyRegistered,
    Missing,
    Failed,
};

struct TFursReservation {
    TFursReserveResult Result = TFursReserveResult::Failed;
    std::string FursId; ///< the stored FursId when Reserved
};

class TFursDocumentDAL {
public:
    /// `connection` is not owned and must outlive the object.
    explicit TFursDocumentDAL(TDbConnection& connection);

    /// Writes the marks of header `headerId` in one transaction, unless the stored header
    /// already carries an EOR (another attempt got there first): that is refused and nothing
    /// changes.
    [[nodiscard]] TFursStoreResult Store(std::int64_t headerId, const TFursHeaderMarks& marks);
    /// Makes `FursId` from what the header holds (empty when nothing); nullopt when no number
    /// can be had. It may draw a counter value on this connection.
    using TFursIdDraw = std::function<std::optional<std::string>(const std::string& stored)>;
    /// Gives header `headerId` its fiscal number for good, in a transaction of its own that
    /// is committed before any request is signed: the counter value and the header's FursId
    /// commit together, so a number once sent can never be drawn again for another invoice.
    /// A row another till holds is not waited for (Busy). Refused (Failed) inside an open
    /// transaction, whose rollback would take the number back.
    [[nodiscard]] TFursReservation ReserveFursId(std::int64_t headerId, const TFursIdDraw& draw);
    /// Whether a transaction is open on the connection.
    [[nodiscard]] bool InTransaction() const;
    /// The stored EOR of a header; nullopt when the header is missing or the read failed.
    [[nodiscard]] std::optional<std::string> StoredEor(std::int64_t headerId);
    /// The tax number of a user; nullopt when there is no such user or the read failed.
    /// Tax number and country of a partner; nullopt when missing.
    [[nodiscard]] std::optional<std::pair<std::string, std::string>>
    PartnerTaxNumber(std::int64_t partnerId);
    /// Documents of types that are registered (TAX_REPORT) without an EOR, dated after the
    /// start of fiscal verification; -1 when the count failed.
    [[nodiscard]] std::int64_t CountUnregistered();

private:
    TDbConnection& connection_;
};

} // namespace vesk
