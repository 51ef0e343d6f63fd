#pragma once

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TListCondition.h"
#include "partners/TPartnerPayment.h"
#include "partners/TPartnerPaymentDAL.h"
#include "partners/TTagRule.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class IPaymentDocuments;
class TAppSettings;
class TDbConnection;
class TDocument;
class TPartnerManager;
class TTableManager;

/// The rules of the partner payments: new payments for sales, purchases and foreign
/// suppliers, saving with the compact reference, the duplicate check and the tag rules,
/// settling payment reminders, cancelling, and the lists the till and the day close read.
/// One per process on the shared connection; owns its data access. Every returned payment
/// or list belongs to the caller; "none" (null, 0, false, empty) comes back when nothing
/// matches or a step failed, and the failure is logged.
class TPartnerPaymentManager {
public:
    /// None of the collaborators is owned; all must outlive the manager. `tables` gives the
    /// cached variables BUSINESS_YEAR and PAYMENT_IBAN_UNPAYED, the table columns and the
    /// stored files; `settings` the default payment mode and the company's own partner.
    TPartnerPaymentManager(TDbConnection& connection, TTableManager& tables,
                           TPartnerManager& partners, IPaymentDocuments& documents,
                           const TAppSettings& settings, const IClock& clock);
    ~TPartnerPaymentManager();
    TPartnerPaymentManager(const TPartnerPaymentManager&) = delete;
    TPartnerPaymentManager& operator=(const TPartnerPaymentManager&) = delete;

    /// Asked whenever a payment records its owner, so it is whoever is logged in by then.
    void SetCurrentUserSource(std::function<std::string()> source) {
        currentUser_ = std::move(source);
    }
    /// A fixed login (tools, tests).
    void SetCurrentUser(std::string login) {
        currentUser_ = [login = std::move(login)] { return login; };
    }

    // --- new payments --------------------------------------------------------------------
    /// A new payment of the direction, owned by the logged-in user, dated now, in the
    /// business year, with a new default partner; paid (4) when incoming, else open (1).
    [[nodiscard]] std::unique_ptr<TPartnerPayment> New(TPaymentType direction);
    /// The payment that settles the document: what is still due of a sale (money received;
    /// money paid back for a type that takes goods in), the due amount of a purchase (for a
    /// foreign supplier without VAT and extra costs). `ownCountryCode` is the company's
    /// two-letter country. None for a document without a type or whose type stands on both
    /// sides (`dtAll`).
    [[nodiscard]] std::unique_ptr<TPartnerPayment> New(const TDocument& document,
                                                       const std::string& ownCountryCode);

    // --- saving --------------------------------------------------------------------------
    /// Stores the payment in the name of the logged-in user with the tags of the rules:
    /// an incoming payment with its reference in the compact form; an outgoing payment of a
    /// payment reminder settles the reminder instead (0, the payment itself is not written);
    /// an outgoing payment whose numeric reference another payment of the same payment day
    /// already carries is not written either ("Duplicate outgoing payment: Sklic = ..." in
    /// the log) and that payment's `Uniq` comes back. Otherwise the payment's `Id`; 0 when
    /// the write failed. `sendDavBlag` has no effect.
    [[nodiscard]] int Save(TPartnerPayment& payment, bool sendDavBlag = false);
    /// Settles the reminder when the document is one, else saves the payment; false when
    /// the save failed.
    [[nodiscard]] bool SaveForDocument(const TDocument& document, TPartnerPayment& payment);
    /// Pays every document the reminder covers (its link and its items' "FROM_DOC_"
    /// parameters) with its total and locks a reminder of a type that closes on use. Every
    /// covered entry is checked first: one that is not a whole number pays nothing and
    /// gives false. True as well for a missing, non-reminder or empty document (logged);
    /// false when a payment could not be stored.
    [[nodiscard]] bool SaveForWarning(int headerId);

    // --- loading -------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Load(int uniq);
    /// The first payment with exactly that reference.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Load(const std::string& reference);
    /// The first payment with that reference whose payment date lies on the day of `date`.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Load(const std::string& reference,
                                                        TDateTime date);
    /// The newest payment of the document; without an owner or a partner it takes the
    /// document's.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Load(const TDocument& document);
    /// The stored payment as the start of a new one (no `Uniq` and `Id`, the logged-in user
    /// as owner, dated now).
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Use(int uniq);
    /// True when a payment with the same reference and partner is stored.
    [[nodiscard]] bool Exists(const TPartnerPayment& payment);

    // --- changing ------------------------------------------------------------------------
    /// False when there is no such payment or it is locked (status 5); otherwise the row
    /// goes and the document's paid sum follows.
    [[nodiscard]] bool Delete(int uniq);
    /// Sets the amounts of the document's payments to 0 before the document's payments are
    /// written anew; the rows stay. False when that failed.
    [[nodiscard]] bool DeleteForDoc(int headerId);
    /// Adds the cancellation entry of the payment: a new row of status 2 with the next
    /// number and negated amounts; the payment itself stays. Its `Uniq`, 0 when there is no
    /// such payment or the write failed.
    [[nodiscard]] int Storno(int uniq);
    /// With `paid` the payment is paid now (status 4); saved either way. The result of
    /// `Save`; 0 when there is no such payment.
    [[nodiscard]] int UpdatePayment(int uniq, bool paid);
    /// Saves the payment with the tags of the current rules; the result of `Save`, 0 when
    /// there is no such payment.
    [[nodiscard]] int UpdatePaymentTags(int uniq);
    /// The tags of the rules for the payment's direction and partner (and of the rules for
    /// every partner), in rule order, each followed by ";"; empty without a payment.
    [[nodiscard]] std::string GetPaymentTags(const TPartnerPayment* payment);

    // --- sums and questions --------------------------------------------------------------
    /// Sum of the amounts of every payment linked to the header, whatever its direction and
    /// status, as the 32-bit float the printouts take (3.30 reads 3.2999999523...).
    [[nodiscard]] float GetPaymentsSumForDoc(int headerId);
    /// The same sum exactly.
    [[nodiscard]] Money GetPaymentsMoneyForDoc(int headerId);
    /// Sum of the amounts of the payments whose reference begins with `reference`.
    [[nodiscard]] float GetPaymentsSumForCall(const std::string& reference);
    [[nodiscard]] Money GetPaymentsMoneyForCall(const std::string& reference);
    /// The `view_payments` rows of the header; null when the read failed.
    [[nodiscard]] std::unique_ptr<TDataset> GetPaymentsForDoc(int headerId);
    [[nodiscard]] std::vector<std::unique_ptr<TPartnerPayment>> GetPaymentsForDocList(int headerId);
    /// True when a payment of the header is in a cash or card mode, whatever its amount.
    [[nodiscard]] bool DocPayedInCash(int headerId);
    /// Incoming payments whose payment date lies between `from` and `to`, both included.
    [[nodiscard]] int GetPaymentsCount(TDateTime from, TDateTime to);
    [[nodiscard]] bool ClearAllPayments();
    /// Removes the attachment rows named `fileName` of payment `paymentUniq`, then the
    /// stored file of that base name.
    [[nodiscard]] bool DeleteAttachment(int paymentUniq, const std::string& fileName);

    // --- tag rules -----------------------------------------------------------------------
    /// Stores the rule; a rule without an id gets the next one. False when it failed.
    [[nodiscard]] bool SaveTagRule(TTagRule& rule);
    /// The rule; an empty rule (id 0) when there is none.
    [[nodiscard]] TTagRule LoadTagRule(int id);
    [[nodiscard]] bool DeleteTagRule(int id);
    [[nodiscard]] std::unique_ptr<TDataset> GetDocTagRules(const std::string& filter);

    // --- lists ---------------------------------------------------------------------------
    /// Rows holding `searchText` in a column of `payments` without "DATE" in its name.
    [[nodiscard]] std::unique_ptr<TDataset> View(const std::string& searchText);
    /// Rows of the direction meeting `extra`, holding the text, of the year when `year` is a
    /// number above 0; newest first, at most 200.
    [[nodiscard]] std::unique_ptr<TDataset> View(TPaymentType direction,
                                                 const std::string& searchText,
                                                 const TListConditions& extra,
                                                 const std::string& year);
    /// Rows meeting the conditions joined with `op` ("AND" or "OR"); `useLimit` is ignored:
    /// these lists are never cut.
    [[nodiscard]] std::unique_ptr<TDataset> View(const TListConditions& conditions,
                                                 const std::string& op, bool useLimit);
    /// Rows entered from `from`'s day to `to`'s day, both whole days included.
    [[nodiscard]] std::unique_ptr<TDataset> View(TDateTime from, TDateTime to,
                                                 const TListConditions& extra);
    /// The day close's breakdown: one row per entry day and payment mode (`USER_OWNER`,
    /// `DATE_ENTRY`, `VALUE`, `PAYMENT_MODE`, `PAYMENT`, `PARAMS`) of the payments `user`
    /// entered between `from` and `to` (of every user for an empty name).
    [[nodiscard]] std::unique_ptr<TDataset> ViewByMode(TDateTime from, TDateTime to,
                                                       const std::string& user,
                                                       const TListConditions& extra = {});
    /// The document's payments with `PAY_VALUE` (received money negative). Rows of amount 0
    /// are left out when `SkipZeroPayments` is false and listed when it is true.
    [[nodiscard]] std::unique_ptr<TDataset> ViewDocumentCardPayment(int headerId,
                                                                    bool SkipZeroPayments);
    [[nodiscard]] std::unique_ptr<TDataset> ViewPartnerCardPayment(int partnerId);

    [[nodiscard]] TPartnerPaymentDAL& DAL() { return *dal_; }

private:
    [[nodiscard]] TDateTime Now() const;
    [[nodiscard]] std::string CurrentUser() const;
    [[nodiscard]] int BusinessYear();
    [[nodiscard]] std::string OwnCountryCode();
    /// Puts the whole partner in place of the loaded row's id and name.
    [[nodiscard]] std::unique_ptr<TPartnerPayment>
    Completed(std::unique_ptr<TPartnerPayment> payment);
    [[nodiscard]] std::unique_ptr<TPartnerPayment> NewForOutput(const TDocument& document);
    [[nodiscard]] std::unique_ptr<TPartnerPayment> NewForInput(const TDocument& document,
                                                               const std::string& ownCountryCode);
    [[nodiscard]] bool SettleWarning(const TDocument& reminder);

    TTableManager& tables_;
    TPartnerManager& partners_;
    IPaymentDocuments& documents_;
    const TAppSettings& settings_;
    const IClock& clock_;
    std::unique_ptr<TPartnerPaymentDAL> dal_;
    std::function<std::string()> currentUser_;
    std::set<int> settlingWarnings_; ///< reminders being settled, so none settles itself twice
};

} // namespace vesk
