#include "fiscal/TFursResender.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "documents/DocSqlValues.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "log/Log.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace vesk {
namespace {

/// Day 0 of `TDateTime` (30 December 1899) was a Saturday.
bool IsWorkingDay(long long day) {
    const long long weekday = ((day % 7) + 7) % 7; // 0 Saturday, 1 Sunday, 2 Monday ...
    return weekday >= 2;
}

/// A LIKE pattern matching the text literally at the start.
std::string PrefixPattern(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

/// The headers of this device without an EOR: numbered by it, or issued by it and never
/// numbered (no mark at all, only the device's stamp).
constexpr const char* kThisDevice =
    " AND (FURS_ID LIKE :PREFIX OR (IFNULL(FURS_ID, \"\") = \"\" AND IFNULL(ZOI, \"\") = \"\" "
    "AND EXISTS (SELECT 1 FROM doc_params p WHERE p.HEADER_ID = ID AND p.PARAM = :DEVICE_PARAM "
    "AND p.`VALUE` = :DEVICE)))";

} // namespace

int TFursResendReport::RegisteredCount() const {
    int count = 0;
    for (const auto& line : Lines) {
        count += line.Registered ? 1 : 0;
    }
    return count;
}

int TFursResendReport::FailedCount() const {
    int count = 0;
    for (const auto& line : Lines) {
        count += !line.Registered && !line.Skipped ? 1 : 0;
    }
    return count;
}

TFursResender::TFursResender(TDbConnection& connection, TDocManager& documents, TDavBlag& davBlag)
    : connection_(connection)
    , documents_(documents)
    , davBlag_(davBlag) {}

TDateTime TFursResender::OverdueFrom(TDateTime issued) {
    auto day = static_cast<long long>(std::floor(issued.Days())) + 1;
    while (!IsWorkingDay(day)) {
        ++day;
    }
    return TDateTime(static_cast<double>(day + 1));
}

bool TFursResender::Active() const {
    return davBlag_.Settings().Active;
}

std::string TFursResender::Device() const {
    const auto& settings = davBlag_.Settings();
    return settings.OznakaProstora + "-" + settings.OznakaNaprave;
}

std::string TFursResender::DevicePrefix() const {
    return Device() + "-";
}

void TFursResender::StampDevice(TDocument& document) const {
    if (!Active() || document.SkipFurs || !document.Has(TDocumentProperty::dpTaxReport)
        || !document.EOR.empty() || !document.FursId.empty()) {
        return;
    }
    // Not shown on the document: it only tells the resenders whose invoice it is.
    document.AddParam(TDavBlag::kDeviceParam, Device(), {}, 0, false);
}

bool TFursResender::ClaimAndRegister(int headerId, TDocument* saved, bool subsequentSubmit,
                                     bool& skipped) {
    skipped = false;
    std::unique_ptr<TDocument> loaded;
    TDocument* document = saved;
    if (document == nullptr) {
        loaded = documents_.Load(headerId);
        document = loaded.get();
    }
    if (document == nullptr) {
        return false;
    }
    const TFursParties parties = davBlag_.ResolveParties(*document, nullptr);
    // The fiscal number is committed first, on its own: whatever happens to the answer
    // below, the counter never goes back to a number the service has seen.
    switch (davBlag_.ReserveNumber(*document, parties)) {
    case TFursReserveResult::Reserved:
        break;
    case TFursReserveResult::Busy:
    case TFursReserveResult::AlreadyRegistered:
        skipped = true;
        return false;
    case TFursReserveResult::Missing:
        return false;
    case TFursReserveResult::Failed:
        // The invoice carries this device's stamp; the resender numbers it later.
        document->Warnings.push_back("Davčna številka računa " + document->DocUniqId()
                                     + " ni shranjena; račun bo poslan na FURS kasneje.");
        return false;
    }
    TTransaction transaction(connection_);
    if (!transaction.Active()) {
        return false;
    }
    // The row stays locked until the answer is stored; another till skips it instead of
    // waiting for the service's time-out.
    auto claim = NewQuery("ResendFurs", &connection_,
                          "SELECT IFNULL(ZOI, \"\") AS ZOI, IFNULL(FURS_ID, \"\") AS FURS_ID "
                          "FROM doc_headers WHERE ID = :ID AND IFNULL(EOR, \"\") = \"\" "
                          "FOR UPDATE SKIP LOCKED");
    claim->SetParam("ID", headerId);
    if (!ExecQueryParam(claim.get())) {
        return false;
    }
    if (claim->RowCount() == 0) {
        skipped = true;
        return false;
    }
    // What an attempt of another till left meanwhile is what this one sends again.
    if (const auto zoi = claim->AsText("ZOI"); !zoi.empty()) {
        document->ZOI = zoi;
    }
    if (const auto fursId = claim->AsText("FURS_ID"); !fursId.empty()) {
        document->FursId = fursId;
    }
    (void)davBlag_.SendToFurs(*document, parties, 0, subsequentSubmit);
    if (transaction.Commit()) {
        return !document->EOR.empty();
    }
    LogMessage(4, "(ResendFurs) the outcome for " + document->DocUniqId()
                      + " could not be committed: " + connection_.LastError());
    return StoreAnswerAgain(*document);
}

bool TFursResender::StoreAnswerAgain(TDocument& document) {
    // Nothing was signed: there is no answer to keep, the number is stored already.
    if (document.ZOI.empty() && document.EOR.empty()) {
        return false;
    }
    for (int again = 1; again <= answerRetries_; ++again) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerRetryWaitMs_ * again));
        switch (davBlag_.StoreOutcome(document)) {
        case TFursStoreResult::Stored:
            LogMessage(3, "(ResendFurs) the outcome for " + document.DocUniqId()
                              + " was stored at the " + std::to_string(again + 1) + ". attempt");
            return !document.EOR.empty();
        case TFursStoreResult::AlreadyRegistered:
            // The lost commit went through after all, or another till registered it.
            return true;
        case TFursStoreResult::Missing:
            return false;
        case TFursStoreResult::Failed:
            break;
        }
    }
    // The resender sends it again under the same number, as a subsequent submission.
    LogMessage(4, "(ResendFurs) the outcome for " + document.DocUniqId()
                      + " was not stored; it is left for the resender");
    return false;
}

bool TFursResender::RegisterSaved(TDocument& document) {
    bool skipped = false;
    const bool registered = ClaimAndRegister(document.Uniq, &document, false, skipped);
    if (skipped) {
        LogMessage(2, "(PostProcessing) " + document.DocUniqId()
                          + " is registered by another attempt, not sent");
    }
    return registered;
}

std::vector<TFursResendLine> TFursResender::Unsent(bool all) {
    std::vector<TFursResendLine> lines;
    std::string sql = "SELECT ID, DOC_UNIQ, DATE_ENTRY FROM view_headers WHERE IFNULL(EOR, \"\") "
                      "= \"\" AND PROPERTIES LIKE \"%TAX_REPORT%\" AND DOC_DATE_ENTRY > "
                      "\"2016-01-01\"";
    // An invoice holds the number of its device from before its first request was signed,
    // or, when no number could be reserved, the stamp of the device that issued it.
    if (!all) {
        sql += kThisDevice;
    }
    sql += " ORDER BY DATE_ENTRY, ID";
    auto candidates = NewQuery("ResendFurs", &connection_, sql);
    if (!all) {
        candidates->SetParam("PREFIX", PrefixPattern(DevicePrefix()));
        candidates->SetParam("DEVICE_PARAM", std::string(TDavBlag::kDeviceParam));
        candidates->SetParam("DEVICE", Device());
    }
    if (!ExecQueryParam(candidates.get())) {
        LogMessage(4, "(ResendFurs) unsent invoices not read: " + candidates->LastError());
        return lines;
    }
    for (candidates->First(); !candidates->Eof(); candidates->Next()) {
        TFursResendLine line;
        line.HeaderId = static_cast<int>(candidates->AsInt64("ID"));
        line.Number = candidates->AsText("DOC_UNIQ");
        line.Issued = DateTimeOf(*candidates, "DATE_ENTRY");
        lines.push_back(line);
    }
    return lines;
}

TFursResendReport TFursResender::Resend(bool all, const TProgress& progress) {
    TFursResendReport report;
    report.Lines = Unsent(all);
    LogMessage(2, "(ResendFurs) " + std::to_string(report.Lines.size()) + " unsent invoices");
    const auto now = Now();
    const int total = static_cast<int>(report.Lines.size());
    int current = 0;
    for (auto& line : report.Lines) {
        if (progress) {
            progress(++current, total);
        }
        line.Registered = ClaimAndRegister(line.HeaderId, nullptr, true, line.Skipped);
        LogMessage(2, "(ResendFurs) " + line.Number
                          + (line.Registered ? " registered"
                             : line.Skipped  ? " skipped (registered elsewhere)"
                                             : " not registered"));
        if (!line.Registered && !line.Skipped && now >= OverdueFrom(line.Issued)) {
            // Whole hours to the nearest: the stored time is cut to the second, so a day's
            // difference in fractions would otherwise read one hour short.
            const auto hours = std::llround((now.Days() - line.Issued.Days()) * 24);
            report.Overdue.push_back("Račun " + line.Number + " še ni potrjen na FURS ("
                                     + std::to_string(hours) + " ur po izdaji).");
        }
    }
    LogMessage(2, "(ResendFurs) registered " + std::to_string(report.RegisteredCount())
                      + ", failed " + std::to_string(report.FailedCount()));
    return report;
}

std::int64_t TFursResender::CountUnsent() {
    auto query = NewQuery("ResendFurs", &connection_,
                          std::string("SELECT COUNT(*) FROM doc_headers WHERE IFNULL(EOR, \"\") "
                                      "= \"\"")
                              + kThisDevice);
    query->SetParam("PREFIX", PrefixPattern(DevicePrefix()));
    query->SetParam("DEVICE_PARAM", std::string(TDavBlag::kDeviceParam));
    query->SetParam("DEVICE", Device());
    if (!ExecQueryParam(query.get())) {
        return -1;
    }
    return query->AsInt64(std::size_t{0});
}

} // namespace vesk
