/*
 * Reads and writes rows of `payments` and `tags_rules` over one connection. Loads go through
 * `view_payments` and FromRow, which also takes the view's optional columns when present. Every
 * payment write goes through WriteRow, which draws the row id and the number as "largest + 1" and
 * draws again after a key clash. Save, Delete and ZeroForDocument put the change and the
 * recalculation of the linked document's payments into one transaction, committed only when both
 * succeed. Insert takes over a document rule's record through the same WriteRow.
 */
#include "partners/TPartnerPaymentDAL.h"

#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TTransaction.h"
#include "log/Log.h"
#include "platform/AsciiText.h"

#include <algorithm>

namespace vesk {
namespace {

/// How often a payment id drawn as "largest + 1" is drawn again after another till took it.
constexpr int kMaxIdAttempts = 50;

/// The unique key of a payment's number within its direction and business year.
constexpr std::string_view kNumberKey = "ux_payments_number";

// The INSERT's columns in the same order as kRowValues; BindRow binds every name but UNIQ and ID,
// which WriteRow sets on each attempt.
constexpr const char* kRowColumns =
    "UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, SKLIC, NAME, DATE_ENTRY, "
    "DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_TAX, PAYMENT_MODE, PARTNER_ID, LINK, NOTES, "
    "CUSTOM_DOC, TAGS";
constexpr const char* kRowValues =
    ":UNIQ, :ID, :BUSINESS_YEAR, :OUTGOING, :STATUS, :USER_OWNER, :SKLIC, :NAME, :DATE_ENTRY, "
    ":DATE_PAYMENT, :PAYMENT_VALUE, :PAYMENT_TAX, :PAYMENT_MODE, :PARTNER_ID, :LINK, :NOTES, "
    ":CUSTOM_DOC, :TAGS";

/// Which key an INSERT or UPDATE ran into.
enum class TKeyClash { Uniq, Number, Other };

// Tells which unique key a failed write hit by searching the error text: the primary key shows up
// as 'PRIMARY' and the number key by its name. A failure that is not a duplicate key, or a
// duplicate of some other key, is Other, which WriteRow treats as a plain failure.
TKeyClash ClashOf(const TQuery& query) {
    if (query.LastErrorKind() != TDbErrorKind::DuplicateKey)
        return TKeyClash::Other;
    if (query.LastError().find("'PRIMARY'") != std::string::npos)
        return TKeyClash::Uniq;
    if (query.LastError().find(kNumberKey) != std::string::npos)
        return TKeyClash::Number;
    return TKeyClash::Other;
}

// Every column but UNIQ and ID, which the write draws.
void BindRow(TQuery& query, const TPartnerPayment& payment) {
    query.SetParam("BUSINESS_YEAR", payment.BusinessYear);
    query.SetParam("OUTGOING", OutgoingFlag(payment.PaymentDirection));
    // Status is a 16-bit field, widened to int for the parameter.
    query.SetParam("STATUS", int{payment.Status});
    query.SetParam("USER_OWNER", payment.UserOwner);
    query.SetParam("SKLIC", payment.Sklic);
    query.SetParam("NAME", payment.Description);
    BindDateTime(query, "DATE_ENTRY", payment.EntryDate);
    BindDateTime(query, "DATE_PAYMENT", payment.PaymentDate);
    BindMoney(query, "PAYMENT_VALUE", payment.Value);
    BindMoney(query, "PAYMENT_TAX", payment.Tax);
    query.SetParam("PAYMENT_MODE", payment.PaymentMode);
    // PartnerId gives 0 for a payment without a partner, so PARTNER_ID is then 0.
    query.SetParam("PARTNER_ID", payment.PartnerId());
    query.SetParam("LINK", payment.LinkedDocUniq);
    query.SetParam("NOTES", payment.Notes);
    query.SetParam("CUSTOM_DOC", payment.CustomDoc);
    query.SetParam("TAGS", payment.Tags);
}

// Splits at commas, trims blanks around each word and drops empty words: " CASH, ,TRR" gives
// {"CASH", "TRR"}, and an empty text gives no words.
std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (!text.empty()) {
        const auto comma = text.find(',', start);
        // For the last word `comma` is npos, so the length `comma - start` is huge and substr
        // takes the rest of the text.
        const auto word = TrimBlanks(text.substr(start, comma - start));
        if (!word.empty())
            words.emplace_back(word);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return words;
}

// Keeps the date and drops the time of day, giving the start of that day.
TDateTime DayOf(TDateTime moment) {
    return TDateTime::FromDate(moment.Year(), moment.Month(), moment.Day());
}

} // namespace

// The routines are built on the same connection, so the recalculations they run fall inside the
// transactions opened here.
TPartnerPaymentDAL::TPartnerPaymentDAL(TDbConnection& connection)
    : connection_(connection)
    , routines_(connection) {}

// --- what the document rules take over ---------------------------------------------------

bool TPartnerPaymentDAL::Insert(TDocPaymentRecord& record) {
    // Uniq and Id stay 0, so WriteRow draws both. Unlike Save, no transaction is opened here and
    // the document's payments are not recalculated.
    TPartnerPayment payment;
    payment.BusinessYear = record.BusinessYear;
    payment.PaymentDirection =
        record.Outgoing ? TPaymentType::ptOutgoing : TPaymentType::ptIncoming;
    payment.Status = static_cast<std::int16_t>(record.Status);
    payment.UserOwner = record.UserOwner;
    payment.Sklic = record.Sklic;
    payment.Description = record.Name;
    payment.EntryDate = record.DateEntry;
    payment.PaymentDate = record.DatePayment;
    payment.Value = record.Value;
    payment.Tax = record.Tax;
    payment.PaymentMode = record.PaymentMode;
    // A partner id of 0 means no partner; otherwise a partner holding only its id is enough,
    // because BindRow writes only PartnerId.
    if (record.PartnerId != 0) {
        payment.Partner = std::make_unique<TPartner>();
        payment.Partner->Id = record.PartnerId;
    }
    payment.LinkedDocUniq = record.Link;
    payment.Notes = record.Notes;
    if (WriteRow(payment) != TRowWrite::Written)
        return false;
    // Only the drawn row id goes back to the record; the drawn number stays with the local
    // payment.
    record.Uniq = payment.Uniq;
    return true;
}

Money TPartnerPaymentDAL::SumForDocument(int headerId) {
    auto query = NewQuery(
        "PaymentsSumForDoc", &connection_,
        "SELECT COALESCE(SUM(PAYMENT_VALUE), 0) AS PAYED FROM payments WHERE LINK = :LINK");
    query->SetParam("LINK", headerId);
    // With no matching rows SUM gives NULL, hence the COALESCE; a failed query returns the same
    // zero Money as a document without payments.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return {};
    return MoneyOf(*query, "PAYED");
}

// --- loading -------------------------------------------------------------------------------

std::unique_ptr<TPartnerPayment> TPartnerPaymentDAL::FromRow(const TQuery& query) {
    // Builds a payment from the current row. The columns the view adds to the table are read only
    // when FindColumn finds them, so a row that lacks them still loads.
    auto payment = std::make_unique<TPartnerPayment>();
    payment->Uniq = static_cast<int>(query.AsInt64("UNIQ"));
    payment->Id = static_cast<int>(query.AsInt64("ID"));
    payment->BusinessYear = static_cast<int>(query.AsInt64("BUSINESS_YEAR"));
    payment->PaymentDirection = PaymentTypeFromFlag(query.AsText("OUTGOING"));
    payment->PaymentMode = static_cast<int>(query.AsInt64("PAYMENT_MODE"));
    payment->Status = static_cast<std::int16_t>(query.AsInt64("STATUS"));
    payment->Description = query.AsText("NAME");
    payment->EntryDate = DateTimeOf(query, "DATE_ENTRY");
    payment->PaymentDate = DateTimeOf(query, "DATE_PAYMENT");
    payment->Value = MoneyOf(query, "PAYMENT_VALUE");
    payment->UserOwner = query.AsText("USER_OWNER");
    // The partner holds just its id and, when the view supplies it, its name; every other partner
    // field keeps its default.
    if (const int partnerId = static_cast<int>(query.AsInt64("PARTNER_ID")); partnerId != 0) {
        payment->Partner = std::make_unique<TPartner>();
        payment->Partner->Id = partnerId;
        if (query.FindColumn("partner_name"))
            payment->Partner->PartnerName = query.AsText("partner_name");
    }
    payment->LinkedDocUniq = static_cast<int>(query.AsInt64("LINK"));
    payment->Notes = query.AsText("NOTES");
    payment->Sklic = query.AsText("SKLIC");
    payment->CustomDoc = query.AsText("CUSTOM_DOC");
    payment->Tax = MoneyOf(query, "PAYMENT_TAX");
    payment->Tags = query.AsText("TAGS");
    // PARAMS is the payment mode's comma-separated word list, split here so that HasParam can
    // match whole words.
    if (query.FindColumn("PARAMS"))
        payment->Params = SplitCommaText(query.AsText("PARAMS"));
    if (query.FindColumn("DOC_UNIQ"))
        payment->LinkedDoc = query.AsText("DOC_UNIQ");
    if (query.FindColumn("PAYMENT"))
        payment->PaymentModeDescription = query.AsText("PAYMENT");
    return payment;
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentDAL::Load(int uniq) {
    auto query =
        NewQuery("LoadPayment", &connection_, "SELECT * FROM view_payments WHERE UNIQ = :UNIQ");
    query->SetParam("UNIQ", uniq);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return nullptr;
    return FromRow(*query);
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentDAL::LoadBySklic(const std::string& sklic) {
    auto query = NewQuery("LoadPayment", &connection_,
                          "SELECT * FROM view_payments WHERE SKLIC = :SKLIC ORDER BY UNIQ LIMIT 1");
    query->SetParam("SKLIC", sklic);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return nullptr;
    return FromRow(*query);
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentDAL::LoadBySklic(const std::string& sklic,
                                                                 TDateTime day, int exceptUniq) {
    // The whole day, so a payment date with a time of day is found as well.
    auto query =
        NewQuery("LoadPayment", &connection_,
                 "SELECT * FROM view_payments WHERE SKLIC = :SKLIC AND DATE_PAYMENT >= "
                 ":DAY AND DATE_PAYMENT < :NEXT_DAY AND UNIQ <> :EXCEPT ORDER BY UNIQ LIMIT 1");
    query->SetParam("SKLIC", sklic);
    // Leaves out the row whose UNIQ is exceptUniq.
    query->SetParam("EXCEPT", exceptUniq);
    const TDateTime start = DayOf(day);
    BindDateTime(*query, "DAY", start);
    // The half-open range from DAY up to NEXT_DAY covers every time on that date but not the
    // following midnight.
    BindDateTime(*query, "NEXT_DAY", TDateTime(start.Days() + 1));
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return nullptr;
    return FromRow(*query);
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentDAL::LoadNewestForDocument(int headerId) {
    auto query =
        NewQuery("LoadPayment", &connection_,
                 "SELECT * FROM view_payments WHERE LINK = :LINK ORDER BY UNIQ DESC LIMIT 1");
    query->SetParam("LINK", headerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return nullptr;
    return FromRow(*query);
}

std::optional<TPartnerPaymentList> TPartnerPaymentDAL::LoadListForDocument(int headerId) {
    auto query = NewQuery("GetPaymentsForDocList", &connection_,
                          "SELECT * FROM view_payments WHERE LINK = :LINK ORDER BY UNIQ");
    query->SetParam("LINK", headerId);
    // nullopt marks a failed read; a document without payments gives an empty list instead.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    TPartnerPaymentList payments;
    for (query->First(); !query->Eof(); query->Next())
        payments.push_back(FromRow(*query));
    return payments;
}

// --- writing -------------------------------------------------------------------------------

std::optional<bool> TPartnerPaymentDAL::RowExists(int uniq) {
    // nullopt on a failed read, so WriteRow fails instead of guessing between INSERT and UPDATE.
    auto query =
        NewQuery("SavePayment", &connection_, "SELECT COUNT(*) FROM payments WHERE UNIQ = :UNIQ");
    query->SetParam("UNIQ", uniq);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return query->AsInt64(std::size_t{0}) > 0;
}

std::optional<int> TPartnerPaymentDAL::LargestUniq() {
    const auto largest = SelectLargestId(connection_, "payments", "UNIQ");
    if (!largest)
        return std::nullopt;
    return static_cast<int>(*largest);
}

std::optional<int> TPartnerPaymentDAL::LargestId(TPaymentType direction, int year) {
    // Numbers are counted separately for each direction and business year; with no rows COALESCE
    // gives 0, so the first number drawn is 1.
    auto query = NewQuery("SavePayment", &connection_,
                          "SELECT COALESCE(MAX(ID), 0) FROM payments WHERE OUTGOING = :OUTGOING "
                          "AND BUSINESS_YEAR = :BUSINESS_YEAR");
    query->SetParam("OUTGOING", OutgoingFlag(direction));
    query->SetParam("BUSINESS_YEAR", year);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    return static_cast<int>(query->AsInt64(std::size_t{0}));
}

TPartnerPaymentDAL::TRowWrite TPartnerPaymentDAL::WriteRow(TPartnerPayment& payment) {
    // Both numbers are "largest + 1" without a lock: another till may take them first. The
    // row is INSERTed, never replaced, and the number that clashed is drawn again. A number
    // once tried is never tried again: inside a transaction the largest value read may be
    // that of an older snapshot.
    const bool drawId = payment.Id <= 0;
    bool drawUniq = payment.Uniq <= 0;
    bool update = false;
    // A payment that carries a Uniq may still lack a row; it is then INSERTed under that Uniq, and
    // only an existing row is UPDATEd.
    if (!drawUniq) {
        const auto exists = RowExists(payment.Uniq);
        if (!exists)
            return TRowWrite::Failed;
        update = *exists;
    }
    // The UPDATE rewrites every column, ID included, of the row matched by UNIQ; the INSERT names
    // every column.
    auto query = NewQuery(
        "SavePayment", &connection_,
        update ? "UPDATE payments SET ID = :ID, BUSINESS_YEAR = :BUSINESS_YEAR, OUTGOING = "
                 ":OUTGOING, STATUS = :STATUS, USER_OWNER = :USER_OWNER, SKLIC = :SKLIC, NAME = "
                 ":NAME, DATE_ENTRY = :DATE_ENTRY, DATE_PAYMENT = :DATE_PAYMENT, PAYMENT_VALUE = "
                 ":PAYMENT_VALUE, PAYMENT_TAX = :PAYMENT_TAX, PAYMENT_MODE = :PAYMENT_MODE, "
                 "PARTNER_ID = :PARTNER_ID, LINK = :LINK, NOTES = :NOTES, CUSTOM_DOC = "
                 ":CUSTOM_DOC, TAGS = :TAGS WHERE UNIQ = :UNIQ"
               : std::string("INSERT INTO payments (") + kRowColumns + ") VALUES (" + kRowValues
                     + ")");
    // Bound once, outside the loop, since only UNIQ and ID change between attempts.
    BindRow(*query, payment);
    int uniqTried = 0;
    int idTried = 0;
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        int uniq = payment.Uniq;
        if (drawUniq) {
            const auto largest = LargestUniq();
            if (!largest)
                return TRowWrite::Failed;
            // Taking the larger of the read value and the last one tried moves past a clash even
            // when the read value lags: 41 read, 42 clashed, 41 read again gives 43.
            uniq = std::max(*largest, uniqTried) + 1;
        }
        int id = payment.Id;
        if (drawId) {
            const auto largest = LargestId(payment.PaymentDirection, payment.BusinessYear);
            if (!largest)
                return TRowWrite::Failed;
            // The same step for the number, counted within the payment's direction and business
            // year.
            id = std::max(*largest, idTried) + 1;
        }
        query->SetParam("UNIQ", uniq);
        query->SetParam("ID", id);
        // The payment receives the numbers only once the write succeeds, so a failed attempt
        // leaves its Uniq and Id as they were.
        if (ExecQueryParam(query.get())) {
            payment.Uniq = uniq;
            payment.Id = id;
            return TRowWrite::Written;
        }
        const auto clash = ClashOf(*query);
        // Only a clash on a value this call draws is retried; a clash on a Uniq or Id that the
        // caller fixed, or any other error, ends the write.
        if (clash == TKeyClash::Uniq && drawUniq) {
            uniqTried = uniq;
        } else if (clash == TKeyClash::Number && drawId) {
            idTried = id;
        } else {
            return TRowWrite::Failed;
        }
        LogMessage(TLogLevel::Info, "(SavePayment) UNIQ=" + std::to_string(uniq)
                                        + " ID=" + std::to_string(id)
                                        + " was taken by another workstation, drawing again");
    }
    // Reached after kMaxIdAttempts clashes in a row.
    LogMessage(TLogLevel::Error, "(SavePayment) No free payment id found");
    return TRowWrite::Failed;
}

int TPartnerPaymentDAL::Save(TPartnerPayment& payment) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return 0;
    // The numbers are kept first because WriteRow fills them in even when the recalculation or the
    // commit fails afterwards.
    const int uniq = payment.Uniq;
    const int id = payment.Id;
    // Short-circuit order: the recalculation runs only after the row is written, and the commit
    // only after both succeed.
    const bool written = WriteRow(payment) == TRowWrite::Written
                         && routines_.RecalcDocPayments(payment.LinkedDocUniq, payment.PaymentMode)
                         && transaction.Commit();
    if (!written) {
        // Nothing was stored: the payment keeps the numbers it came with.
        payment.Uniq = uniq;
        payment.Id = id;
        return 0;
    }
    // Returns the payment number, not the row id; 0 can mean failure because a stored Id is always
    // above 0, whether given by the caller or drawn from 1 up.
    return payment.Id;
}

bool TPartnerPaymentDAL::Delete(int uniq, int link) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // Locked payments belong to a closed day: the condition holds even when the day close
    // of another till locks the payment after the caller looked at it.
    auto query = NewQuery("DeletePayment", &connection_,
                          "DELETE FROM payments WHERE UNIQ = :UNIQ AND STATUS <> :LOCKED");
    query->SetParam("UNIQ", uniq);
    query->SetParam("LOCKED", int{kPaymentLocked});
    // No affected row covers both an unknown UNIQ and a locked payment; either way nothing is
    // recalculated or committed.
    if (!ExecQueryParam(query.get()) || query->AffectedRows() == 0)
        return false;
    return routines_.RecalcDocPayments(link, 1) && transaction.Commit();
}

bool TPartnerPaymentDAL::ZeroForDocument(int headerId) {
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    // The rows are kept and only their values set to zero, then the document is recalculated in
    // the same transaction.
    auto query = NewQuery("DeleteForDoc", &connection_,
                          "UPDATE payments SET PAYMENT_VALUE = 0 WHERE LINK = :LINK");
    query->SetParam("LINK", headerId);
    return ExecQueryParam(query.get()) && routines_.RecalcDocPayments(headerId, 1)
           && transaction.Commit();
}

bool TPartnerPaymentDAL::ClearAll() {
    // Deletes every payment, outside any transaction and without recalculating documents.
    auto query = NewQuery("ClearAllPayments", &connection_, "DELETE FROM payments");
    return ExecQueryParam(query.get());
}

bool TPartnerPaymentDAL::DeleteAttachment(int paymentUniq, const std::string& fileName) {
    // Removes only the attachment rows with that file name; the result is true even when none
    // matched.
    auto query = NewQuery("DeleteAttachment", &connection_,
                          "DELETE FROM payments_attachments WHERE PAYMENT_UNIQ = :PAYMENT_UNIQ "
                          "AND FILENAME = :FILENAME");
    query->SetParam("PAYMENT_UNIQ", paymentUniq);
    query->SetParam("FILENAME", fileName);
    return ExecQueryParam(query.get());
}

// --- sums and counts ----------------------------------------------------------------------

Money TPartnerPaymentDAL::SumForCall(const std::string& prefix) {
    // Compared as a prefix, not with LIKE: "%" or "_" in a reference are plain characters.
    auto query = NewQuery("GetPaymentsSumForCall", &connection_,
                          "SELECT COALESCE(SUM(PAYMENT_VALUE), 0) AS PAYED FROM payments WHERE "
                          "LEFT(SKLIC, CHAR_LENGTH(:SKLIC)) = :SKLIC");
    // An empty prefix matches every reference, because LEFT of length 0 is the empty text.
    query->SetParam("SKLIC", prefix);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return {};
    return MoneyOf(*query, "PAYED");
}

bool TPartnerPaymentDAL::DocPayedInCash(int headerId) {
    // INSTR finds substrings of the word list, so any word that contains CASH or CREDIT_CARD
    // counts, unlike HasParam's whole-word match; a failed read gives false.
    auto query = NewQuery("DocPayedInCash", &connection_,
                          "SELECT COUNT(*) FROM view_payments WHERE LINK = :LINK AND "
                          "(INSTR(PARAMS, \"CASH\") > 0 OR INSTR(PARAMS, \"CREDIT_CARD\") > 0)");
    query->SetParam("LINK", headerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return false;
    return query->AsInt64(std::size_t{0}) > 0;
}

int TPartnerPaymentDAL::CountIncoming(TDateTime from, TDateTime to) {
    // BETWEEN includes both ends, so a `to` at midnight counts payments made exactly then but none
    // later that day; a failed read gives 0.
    auto query = NewQuery("GetPaymentsCount", &connection_,
                          "SELECT COUNT(*) FROM payments WHERE OUTGOING = \"0\" AND DATE_PAYMENT "
                          "BETWEEN :DATE_FROM AND :DATE_TO");
    BindDateTime(*query, "DATE_FROM", from);
    BindDateTime(*query, "DATE_TO", to);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return 0;
    return static_cast<int>(query->AsInt64(std::size_t{0}));
}

// --- tag rules ----------------------------------------------------------------------------

std::optional<std::vector<std::string>> TPartnerPaymentDAL::RuleTags(TPaymentType direction,
                                                                     int partnerId) {
    // Both the partner's own rules and the general ones (PARTNER_ID 0), in rule id order; each
    // entry is one rule's TAGS text.
    auto query = NewQuery("GetPaymentTags", &connection_,
                          "SELECT TAGS FROM tags_rules WHERE OUTGOING = :OUTGOING AND "
                          "(PARTNER_ID = :PARTNER_ID OR PARTNER_ID = 0) ORDER BY ID");
    query->SetParam("OUTGOING", OutgoingFlag(direction));
    query->SetParam("PARTNER_ID", partnerId);
    // nullopt marks a failed read; no matching rules give an empty list.
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    std::vector<std::string> tags;
    for (query->First(); !query->Eof(); query->Next())
        tags.push_back(query->AsText(std::size_t{0}));
    return tags;
}

bool TPartnerPaymentDAL::SaveTagRule(TTagRule& rule) {
    auto bind = [&rule](TQuery& query) {
        query.SetParam("PARTNER_ID", rule.PartnerId);
        query.SetParam("OUTGOING", OutgoingFlag(rule.PaymentDirection));
        query.SetParam("TAGS", rule.Tags);
        query.SetParam("NOTES", rule.Notes);
    };
    if (rule.Id > 0) {
        // The caller names the rule it edits.
        auto query = NewQuery("SaveTagRule", &connection_,
                              "REPLACE INTO tags_rules (ID, PARTNER_ID, OUTGOING, TAGS, NOTES) "
                              "VALUES (:ID, :PARTNER_ID, :OUTGOING, :TAGS, :NOTES)");
        query->SetParam("ID", rule.Id);
        bind(*query);
        return ExecQueryParam(query.get());
    }
    auto query = NewQuery("SaveTagRule", &connection_,
                          "INSERT INTO tags_rules (ID, PARTNER_ID, OUTGOING, TAGS, NOTES) VALUES "
                          "(:ID, :PARTNER_ID, :OUTGOING, :TAGS, :NOTES)");
    bind(*query);
    // InsertWithNextId calls the lambda with a candidate id, which sets ID and reports the
    // insert's outcome; the rule gets its id only on success.
    const auto id = InsertWithNextId(connection_, "tags_rules", "ID", [&](std::int64_t next) {
        query->SetParam("ID", next);
        return InsertOutcomeOf(ExecQueryParam(query.get()), *query);
    });
    if (!id)
        return false;
    rule.Id = static_cast<int>(*id);
    return true;
}

std::optional<TTagRule> TPartnerPaymentDAL::LoadTagRule(int id) {
    auto query = NewQuery("LoadTagRule", &connection_, "SELECT * FROM tags_rules WHERE ID = :ID");
    query->SetParam("ID", id);
    // nullopt both on a failed read and when no rule has this id.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return std::nullopt;
    TTagRule rule;
    rule.Id = static_cast<int>(query->AsInt64("ID"));
    rule.PartnerId = static_cast<int>(query->AsInt64("PARTNER_ID"));
    rule.PaymentDirection = PaymentTypeFromFlag(query->AsText("OUTGOING"));
    rule.Tags = query->AsText("TAGS");
    rule.Notes = query->AsText("NOTES");
    return rule;
}

bool TPartnerPaymentDAL::DeleteTagRule(int id) {
    auto query = NewQuery("DeleteTagRule", &connection_, "DELETE FROM tags_rules WHERE ID = :ID");
    query->SetParam("ID", id);
    // True even when no rule had that id.
    return ExecQueryParam(query.get());
}

} // namespace vesk
