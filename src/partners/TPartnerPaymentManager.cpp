/*
 * Builds, stores, loads and cancels partner payments, passing every database read and write to the
 * owned TPartnerPaymentDAL and taking partners from TPartnerManager and documents from
 * IPaymentDocuments. New payments start from New(direction) and are then shaped by the document's
 * type and amounts. Save compacts the reference of incoming payments, sends outgoing payments of
 * reminders to the reminder settlement and skips numeric duplicates before writing with the rule
 * tags. Loaded payments pass through Completed so they carry the whole partner. Time comes from
 * the injected clock and the owner from the user source, both read anew at each call.
 */
#include "partners/TPartnerPaymentManager.h"

#include "config/TAppSettings.h"
#include "data/TTableManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "partners/CompactPaymentReference.h"
#include "partners/IPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "platform/AsciiText.h"
#include "platform/IClock.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vesk {
namespace {

/// A whole decimal number filling the text; none for anything else.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" leaves end at 'a' and gives
    // none. A value beyond 64 bits reports result_out_of_range and gives none. A leading '-' is
    // accepted, but a '+' or blanks are not, which is why callers trim first.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Products of two amounts need 128 bits; GCC's own type, marked so pedantic builds accept it.
__extension__ using TWide = __int128;

/// amount × numerator ÷ denominator, exactly, rounded to ten-thousandths with ties to even:
/// the part of the VAT that falls on the part of a document still due.
Money ScaledExactly(Money amount, Money numerator, Money denominator) {
    // Both raw values are 64-bit, so their product fits in 128 bits. Raw units cancel: raw × raw ÷
    // raw stays raw.
    TWide dividend = static_cast<TWide>(amount.Raw()) * numerator.Raw();
    TWide divisor = denominator.Raw();
    // The divisor is made positive so the quotient's sign comes from the dividend alone, which the
    // tie rule below relies on. A zero denominator must never reach this point; NewForOutput
    // checks for it first.
    if (divisor < 0) {
        dividend = -dividend;
        divisor = -divisor;
    }
    // Division truncates toward zero, and the remainder takes the dividend's sign.
    TWide quotient = dividend / divisor;
    const TWide remainder = dividend % divisor;
    const TWide twice = 2 * (remainder < 0 ? -remainder : remainder);
    // Ties go to the even neighbour. 7÷2 gives q=3 with twice==2, and q is odd, so the result is
    // 4. 5÷2 stays 2. -7÷2 gives q=-3, which is odd, so the result is -4.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += dividend < 0 ? -1 : 1;
    // The range is clamped symmetrically, so INT64_MIN itself also maps to Money::Min().
    constexpr TWide kMax = INT64_MAX;
    if (quotient > kMax)
        return Money::Max();
    if (quotient < -kMax)
        return Money::Min();
    return Money::FromRaw(static_cast<std::int64_t>(quotient));
}

/// The entries of a comma-separated list, blanks trimmed, empty entries dropped.
std::vector<std::string> CommaEntries(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // Using <= lets an entry after a trailing comma be looked at (and dropped). "12, ,34," gives
    // "12","34"; empty text gives an empty list.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto entry = TrimBlanks(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!entry.empty())
            entries.emplace_back(entry);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return entries;
}

} // namespace

// Only the DAL is created and owned here; every other collaborator is held by reference.
TPartnerPaymentManager::TPartnerPaymentManager(TDbConnection& connection, TTableManager& tables,
                                               TPartnerManager& partners,
                                               IPaymentDocuments& documents,
                                               const TAppSettings& settings, const IClock& clock)
    : tables_(tables)
    , partners_(partners)
    , documents_(documents)
    , settings_(settings)
    , clock_(clock)
    , dal_(std::make_unique<TPartnerPaymentDAL>(connection)) {}

TPartnerPaymentManager::~TPartnerPaymentManager() = default;

// Each call reads the clock again, so two calls may differ. This is why New copies EntryDate into
// PaymentDate instead of calling Now twice.
TDateTime TPartnerPaymentManager::Now() const {
    return TDateTime::FromLocalSeconds(clock_.Now());
}

std::string TPartnerPaymentManager::CurrentUser() const {
    // Without a user source the owner is empty text.
    return currentUser_ ? currentUser_() : std::string();
}

int TPartnerPaymentManager::BusinessYear() {
    // Text that is not a whole number, such as "abc", or a value outside int range falls back to
    // the clock's year.
    const auto year = WholeNumber(TrimBlanks(tables_.GetVariable("BUSINESS_YEAR", true)));
    if (!year || *year < INT32_MIN || *year > INT32_MAX)
        return Now().Year();
    return static_cast<int>(*year);
}

std::string TPartnerPaymentManager::OwnCountryCode() {
    // An empty code makes NewForInput treat every partner with a two-letter country as foreign,
    // since no uppercased code equals "".
    if (settings_.OwnerId <= 0)
        return {};
    const auto owner = partners_.Load(settings_.OwnerId);
    return owner ? owner->CountryCode : std::string();
}

std::unique_ptr<TPartnerPayment>
TPartnerPaymentManager::Completed(std::unique_ptr<TPartnerPayment> payment) {
    // A null payment passes through unchanged. The partner is replaced only when the load
    // succeeds; otherwise the row's own partner stays.
    if (payment && payment->Partner) {
        if (auto partner = partners_.Load(payment->Partner->Id))
            payment->Partner = std::move(partner);
    }
    return payment;
}

// --- new payments ----------------------------------------------------------------------

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::New(TPaymentType direction) {
    auto payment = std::make_unique<TPartnerPayment>();
    payment->BusinessYear = BusinessYear();
    payment->PaymentDirection = direction;
    payment->EntryDate = Now();
    payment->PaymentDate = payment->EntryDate;
    payment->UserOwner = CurrentUser();
    payment->Partner = partners_.New();
    payment->Status = direction == TPaymentType::ptIncoming ? kPaymentPaid : kPaymentOpen;
    return payment;
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::NewForOutput(const TDocument& document) {
    auto payment = New(TPaymentType::ptIncoming);
    // What is still due. A total of 122.00 with 61.00 paid gives 61.00.
    payment->Value = document.ValueRetailWithTax - document.ValuePayed;
    // A type that takes goods back in (a return) pays the money out.
    if (document.DocType()->StockInfluence == TDocStockInfluence::dsiIncrease)
        payment->PaymentDirection = TPaymentType::ptOutgoing;
    // Guarding the total also keeps a zero denominator out of ScaledExactly.
    if (document.ValueTax.IsZero() || document.ValueRetailWithTax.IsZero()) {
        payment->Tax = Money();
    } else {
        // The VAT is scaled to the unpaid share. Tax 22.00 × 61.00 ÷ 122.00 gives 11.00 (raw
        // 220000×610000÷1220000 = 110000).
        payment->Tax =
            ScaledExactly(document.ValueTax, document.ValueRetailWithTax - document.ValuePayed,
                          document.ValueRetailWithTax);
    }
    payment->LinkedDocUniq = document.Uniq;
    // PaymentDate is set by a second clock read and may be later than the EntryDate set in New.
    payment->PaymentDate = Now();
    payment->Partner = partners_.Load(document.Partner ? document.Partner->Id : 0);
    payment->Status = kPaymentPaid;
    payment->PaymentMode = settings_.Server.DefaultPaymentType;
    // A document-level automatic mode overrides the server default; 0 keeps the default.
    if (document.AutoPaymentMode != 0)
        payment->PaymentMode = document.AutoPaymentMode;
    payment->Description = document.DocType()->Description + " " + document.DocUniqId();
    payment->Sklic = document.BankCall;
    return payment;
}

std::unique_ptr<TPartnerPayment>
TPartnerPaymentManager::NewForInput(const TDocument& document, const std::string& ownCountryCode) {
    auto payment = New(TPaymentType::ptOutgoing);
    payment->LinkedDocUniq = document.Uniq;
    payment->Description =
        document.DocType()->Description + " " + document.DocUniqId() + " (" + document.Link + ")";
    payment->Sklic = document.BankCall;
    // A purchase is dated for the document's expiry, not for now.
    payment->PaymentDate = document.DateExpire;
    const int partnerId = document.Partner ? document.Partner->Id : 0;
    payment->Partner = partners_.Load(partnerId);
    payment->PaymentMode = document.AutoPaymentMode;
    payment->Status = kPaymentPaid;
    const std::string country = payment->Partner ? payment->Partner->CountryCode : std::string();
    // Partner ids 0 and 1 are never foreign. The country must be exactly two characters, compared
    // case-insensitively, so "de" against "SI" is foreign.
    const bool foreignSupplier =
        partnerId > 1 && country.size() == 2 && AsciiUpper(country) != AsciiUpper(ownCountryCode);
    if (foreignSupplier) {
        // A foreign supplier is paid without our VAT and without the costs paid to others.
        payment->Value = document.DuePayment() - document.AllExtraCosts();
        payment->Tax = Money();
    } else {
        payment->Value = document.ValueRetailWithTax + document.ValuePayed;
        payment->Tax = document.ValueTax;
    }
    return payment;
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::New(const TDocument& document,
                                                             const std::string& ownCountryCode) {
    const TDocType* type = document.DocType();
    // Checked here because NewForOutput and NewForInput dereference DocType() without checking it.
    if (!type) {
        LogMessage(TLogLevel::Error,
                   "(NewPayment) Document " + document.DocUniqId() + " has no type");
        return nullptr;
    }
    std::unique_ptr<TPartnerPayment> payment;
    switch (type->DocStockType) {
    case TDocumentType::dtOutput:
    case TDocumentType::dtNone:
        payment = NewForOutput(document);
        break;
    case TDocumentType::dtInput:
        payment = NewForInput(document, ownCountryCode);
        break;
    case TDocumentType::dtAll:
        return nullptr;
    }
    // Params are read for the mode the helper chose, before the mode is reset below.
    payment->Params = documents_.GetPaymentModeParams(payment->PaymentMode);
    if (document.PaymentMode < 1) {
        // The mode words stay those of the mode chosen above.
        payment->PaymentMode = payment->IsOutgoing() ? 0 : settings_.Server.DefaultPaymentType;
    }
    // The variable must be exactly "1"; any other text, or a mode without "TRR", keeps the status
    // already set.
    if (payment->HasParam("TRR") && tables_.GetVariable("PAYMENT_IBAN_UNPAYED", true) == "1")
        payment->Status = kPaymentOpen;
    // For example, a purchase with AutoPaymentMode 0 and PaymentMode 3 gets the parameters of mode
    // 0 but stores mode 3.
    if (payment->PaymentMode == 0)
        payment->PaymentMode = document.PaymentMode;
    return payment;
}

// --- saving ----------------------------------------------------------------------------

int TPartnerPaymentManager::Save(TPartnerPayment& payment, bool /*sendDavBlag*/) {
    // The owner is overwritten on every save, whoever created the payment.
    payment.UserOwner = CurrentUser();
    if (!payment.IsOutgoing()) {
        payment.Sklic = CompactPaymentReference(payment.Sklic);
    } else {
        if (payment.LinkedDocUniq > 0) {
            const auto document = documents_.Load(payment.LinkedDocUniq);
            if (document && document->Has(TDocumentProperty::dpWarning)) {
                (void)SaveForWarning(document->Uniq);
                return 0;
            }
        }
        // Only a purely numeric reference identifies a bank payment; the payment itself
        // (saved again) is never its own duplicate.
        if (const auto stored = dal_->LoadBySklic(payment.Sklic, payment.PaymentDate, payment.Uniq);
            stored && WholeNumber(stored->Sklic).value_or(0) != 0) {
            LogMessage(3, "Duplicate outgoing payment: Sklic = " + stored->Sklic);
            return stored->Uniq;
        }
    }
    // Tags are recomputed at every save, so rule changes reach any payment that is saved again.
    payment.Tags = GetPaymentTags(&payment);
    return dal_->Save(payment);
}

bool TPartnerPaymentManager::SaveForDocument(const TDocument& document, TPartnerPayment& payment) {
    if (document.Has(TDocumentProperty::dpWarning))
        return SaveForWarning(document.Uniq);
    return Save(payment, false) > 0;
}

bool TPartnerPaymentManager::SaveForWarning(int headerId) {
    // Saving a covered payment can lead back here for a reminder already being settled. The guard
    // answers true instead of paying twice.
    if (settlingWarnings_.contains(headerId)) {
        LogMessage(3, "(SaveForWarning) Warning ID=" + std::to_string(headerId)
                          + " is being settled already");
        return true;
    }
    const auto reminder = documents_.Load(headerId);
    if (!reminder || !reminder->Has(TDocumentProperty::dpWarning)) {
        LogMessage(3, "Document " + (reminder ? reminder->DocUniqId() : std::string())
                          + " is not a warning");
        return true;
    }
    if (reminder->ItemCount() == 0) {
        LogMessage(3, "Warning " + reminder->DocUniqId() + " is empty");
        return true;
    }
    // The id is marked before settling and cleared after, so the guard covers only the nested
    // calls.
    settlingWarnings_.insert(headerId);
    const bool settled = SettleWarning(*reminder);
    settlingWarnings_.erase(headerId);
    return settled;
}

bool TPartnerPaymentManager::SettleWarning(const TDocument& reminder) {
    // The link entries are kept as text so that a non-number can be reported before anything is
    // paid.
    std::vector<std::string> covered = CommaEntries(reminder.Link);
    // The reminder writes "FROM_DOC_" + p for its item at position p; the cost item has none.
    for (std::size_t position = 0; position < reminder.ItemCount(); ++position) {
        // An item with this description is skipped and contributes no document.
        if (reminder.Item(position).Description == "Strošek opomina")
            continue;
        const auto value =
            WholeNumber(TrimBlanks(reminder.GetParam("FROM_DOC_" + std::to_string(position))));
        // Item parameters that are missing, non-numeric or not positive are dropped without a log
        // entry. Only link entries can make the settlement fail.
        if (value && *value > 0)
            covered.push_back(std::to_string(*value));
    }
    // Every entry is checked before anything is paid, so a bad entry never leaves the
    // reminder half settled.
    std::vector<int> headerIds;
    // A link "15, 17" and item 0 with "21" give 15, 17, 21. A link "15,x" returns false with
    // nothing paid.
    for (const auto& entry : covered) {
        const auto id = WholeNumber(entry);
        if (!id || *id < INT32_MIN || *id > INT32_MAX) {
            LogMessage(TLogLevel::Error, "(SaveForWarning) Warning " + reminder.DocUniqId()
                                             + " names a document that is not a number: " + entry);
            return false;
        }
        headerIds.push_back(static_cast<int>(*id));
    }
    bool allSaved = true;
    for (const int id : headerIds) {
        const auto header = documents_.LoadHeader(id);
        // A header that no longer loads is skipped without counting as a failure.
        if (!header)
            continue;
        // The document's newest payment is reused first. Failing that, one is built from the
        // document; failing that too, a bare incoming one.
        auto payment = Load(*header);
        if (!payment)
            payment = New(*header, OwnCountryCode());
        if (!payment)
            payment = New(TPaymentType::ptIncoming);
        payment->Status = kPaymentPaid;
        // The full document total and tax are paid here, not only the part still due.
        payment->Value = header->ValueRetailWithTax;
        payment->Tax = header->ValueTax;
        payment->PaymentDate = Now();
        // Save recomputes these tags anyway before writing.
        payment->Tags = GetPaymentTags(payment.get());
        payment->PaymentMode = 0;
        if (Save(*payment, false) == 0)
            allSaved = false;
    }
    // A failed lock gives false, but the payments already stored stay.
    if (reminder.Has(TDocumentProperty::dpCloseOnUse) && !documents_.Lock(reminder.Uniq))
        allSaved = false;
    return allSaved;
}

// --- loading ---------------------------------------------------------------------------

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::Load(int uniq) {
    return Completed(dal_->Load(uniq));
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::Load(const std::string& reference) {
    return Completed(dal_->LoadBySklic(reference));
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::Load(const std::string& reference,
                                                              TDateTime date) {
    return Completed(dal_->LoadBySklic(reference, date));
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::Load(const TDocument& document) {
    auto payment = Completed(dal_->LoadNewestForDocument(document.Uniq));
    if (!payment)
        return nullptr;
    // Only empty fields are filled; a stored owner or partner wins.
    if (payment->UserOwner.empty())
        payment->UserOwner = document.UserOwnerId;
    if (!payment->Partner && document.Partner)
        payment->Partner = partners_.Load(document.Partner->Id);
    return payment;
}

std::unique_ptr<TPartnerPayment> TPartnerPaymentManager::Use(int uniq) {
    auto payment = Load(uniq);
    if (!payment)
        return nullptr;
    // Both identifiers are cleared so the copy keeps nothing of the stored row's identity.
    payment->Uniq = 0;
    payment->Id = 0;
    payment->UserOwner = CurrentUser();
    payment->EntryDate = Now();
    payment->PaymentDate = payment->EntryDate;
    return payment;
}

bool TPartnerPaymentManager::Exists(const TPartnerPayment& payment) {
    const auto stored = dal_->LoadBySklic(payment.Sklic);
    // Only the first payment with the reference is compared. A later one with the same reference
    // and this partner is not found.
    return stored && stored->PartnerId() == payment.PartnerId();
}

// --- changing --------------------------------------------------------------------------

bool TPartnerPaymentManager::Delete(int uniq) {
    const auto stored = dal_->Load(uniq);
    // Locked payments are refused. The linked document is handed to the DAL with the row.
    if (!stored || stored->Status == kPaymentLocked)
        return false;
    return dal_->Delete(uniq, stored->LinkedDocUniq);
}

bool TPartnerPaymentManager::DeleteForDoc(int headerId) {
    return dal_->ZeroForDocument(headerId);
}

int TPartnerPaymentManager::Storno(int uniq) {
    // This method uses the DAL directly, with neither Completed nor Save. The cancellation keeps
    // the stored owner and tags and skips the duplicate and reminder checks.
    auto payment = dal_->Load(uniq);
    if (!payment)
        return 0;
    payment->Status = kPaymentCancellation;
    payment->Uniq = 0;
    payment->Id = 0;
    payment->EntryDate = Now();
    // A value of 50.00 with tax 9.00 becomes -50.00 and -9.00.
    payment->Value = -payment->Value;
    payment->Tax = -payment->Tax;
    if (dal_->Save(*payment) == 0)
        return 0;
    // The Uniq is read back from the payment after the write.
    return payment->Uniq;
}

int TPartnerPaymentManager::UpdatePayment(int uniq, bool paid) {
    auto payment = Load(uniq);
    if (!payment)
        return 0;
    if (paid) {
        payment->PaymentDate = Now();
        payment->Status = kPaymentPaid;
    }
    // Even without `paid` the payment goes through Save, which resets the owner and tags and may
    // take the reminder or duplicate path.
    return Save(*payment, false);
}

int TPartnerPaymentManager::UpdatePaymentTags(int uniq) {
    auto payment = Load(uniq);
    if (!payment)
        return 0;
    payment->Tags = GetPaymentTags(payment.get());
    return Save(*payment, false);
}

std::string TPartnerPaymentManager::GetPaymentTags(const TPartnerPayment* payment) {
    if (!payment)
        return {};
    const auto rules = dal_->RuleTags(payment->PaymentDirection, payment->PartnerId());
    std::string tags;
    // A missing rule list counts as empty. Rules "a;b", "c" and "" give "a;b;c;".
    for (const auto& ruleTags : rules.value_or(std::vector<std::string>{})) {
        tags += ruleTags;
        if (!ruleTags.empty() && ruleTags.back() != ';')
            tags += ';';
    }
    return tags;
}

// --- sums and questions ----------------------------------------------------------------

float TPartnerPaymentManager::GetPaymentsSumForDoc(int headerId) {
    // The exact sum is narrowed through double to float, so cents may not be exact.
    return static_cast<float>(GetPaymentsMoneyForDoc(headerId).ToDouble());
}

Money TPartnerPaymentManager::GetPaymentsMoneyForDoc(int headerId) {
    return dal_->SumForDocument(headerId);
}

float TPartnerPaymentManager::GetPaymentsSumForCall(const std::string& reference) {
    return static_cast<float>(GetPaymentsMoneyForCall(reference).ToDouble());
}

Money TPartnerPaymentManager::GetPaymentsMoneyForCall(const std::string& reference) {
    return dal_->SumForCall(reference);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::GetPaymentsForDoc(int headerId) {
    return dal_->ViewForDocument(headerId);
}

std::vector<std::unique_ptr<TPartnerPayment>>
TPartnerPaymentManager::GetPaymentsForDocList(int headerId) {
    // A failed read gives an empty list rather than none.
    auto payments = dal_->LoadListForDocument(headerId).value_or(TPartnerPaymentList{});
    for (auto& payment : payments)
        payment = Completed(std::move(payment));
    return payments;
}

bool TPartnerPaymentManager::DocPayedInCash(int headerId) {
    return dal_->DocPayedInCash(headerId);
}

int TPartnerPaymentManager::GetPaymentsCount(TDateTime from, TDateTime to) {
    return dal_->CountIncoming(from, to);
}

bool TPartnerPaymentManager::ClearAllPayments() {
    return dal_->ClearAll();
}

bool TPartnerPaymentManager::DeleteAttachment(int paymentUniq, const std::string& fileName) {
    // The rows go first. When the file removal then fails, the rows are already gone and false
    // comes back.
    if (!dal_->DeleteAttachment(paymentUniq, fileName))
        return false;
    return tables_.DeleteResource(std::filesystem::path(fileName), false);
}

// --- tag rules -------------------------------------------------------------------------

bool TPartnerPaymentManager::SaveTagRule(TTagRule& rule) {
    return dal_->SaveTagRule(rule);
}

TTagRule TPartnerPaymentManager::LoadTagRule(int id) {
    // A missing rule comes back as a default-built one.
    return dal_->LoadTagRule(id).value_or(TTagRule{});
}

bool TPartnerPaymentManager::DeleteTagRule(int id) {
    return dal_->DeleteTagRule(id);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::GetDocTagRules(const std::string& filter) {
    return dal_->ViewTagRules(filter);
}

// --- lists -----------------------------------------------------------------------------

std::unique_ptr<TDataset> TPartnerPaymentManager::View(const std::string& searchText) {
    // The column list comes from the table manager, so the search follows the table's current
    // columns.
    return dal_->Search(searchText, tables_.GetTableColumns("payments", true));
}

std::unique_ptr<TDataset> TPartnerPaymentManager::View(TPaymentType direction,
                                                       const std::string& searchText,
                                                       const TListConditions& extra,
                                                       const std::string& year) {
    const auto number = WholeNumber(TrimBlanks(year));
    // "abc", "0" or a negative year become 0, which asks for no year filter.
    const int wantedYear =
        number && *number > 0 && *number <= INT32_MAX ? static_cast<int>(*number) : 0;
    return dal_->View(direction, searchText, extra, wantedYear);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::View(const TListConditions& conditions,
                                                       const std::string& op, bool /*useLimit*/) {
    // " or " is accepted as OR. Anything other than AND or OR is logged and gives none.
    const std::string join = AsciiUpper(TrimBlanks(op));
    if (join != "AND" && join != "OR") {
        LogMessage(TLogLevel::Error, "(ViewPayments) Not a way to join conditions: " + op);
        return nullptr;
    }
    return dal_->View(conditions, join == "OR");
}

std::unique_ptr<TDataset> TPartnerPaymentManager::View(TDateTime from, TDateTime to,
                                                       const TListConditions& extra) {
    return dal_->View(from, to, extra);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::ViewByMode(TDateTime from, TDateTime to,
                                                             const std::string& user,
                                                             const TListConditions& extra) {
    return dal_->ViewByMode(from, to, user, extra);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::ViewDocumentCardPayment(int headerId,
                                                                          bool SkipZeroPayments) {
    // The flag reads the other way round from its name: true lists every row.
    return dal_->ViewDocumentCard(headerId, SkipZeroPayments);
}

std::unique_ptr<TDataset> TPartnerPaymentManager::ViewPartnerCardPayment(int partnerId) {
    return dal_->ViewPartnerCard(partnerId);
}

} // namespace vesk
