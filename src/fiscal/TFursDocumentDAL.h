#pragma once

// The fiscal marks of a saved document and the few rows the registration reads around it.
// Only the fiscal columns and parameters are written, so a registration never rewrites a
// header another till or the back office changed meanwhile.

#include <cstdint>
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

class TFursDocumentDAL {
public:
    /// `connection` is not owned and must outlive the object.
    explicit TFursDocumentDAL(TDbConnection& connection);

    /// Writes the marks of header `headerId` in one transaction, unless the stored header
    /// already carries an EOR (another attempt got there first): that is refused and nothing
    /// changes.
    [[nodiscard]] TFursStoreResult Store(std::int64_t headerId, const TFursHeaderMarks& marks);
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
