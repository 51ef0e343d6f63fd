#pragma once
// The SQL of the partner payments: the one owner of `payments`, `tags_rules` and
// `payments_attachments`, and the reader of `view_payments`. Payment modes are another table
// (`TPaymentDAL`). Every value is bound as a parameter; column names come only from the fixed
// lists below. Failures are logged and come back as false, 0, empty or none.

#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"
#include "data/TDbRoutines.h"
#include "data/TListCondition.h"
#include "documents/TDocPaymentRecord.h"
#include "partners/TPartnerPayment.h"
#include "partners/TTagRule.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDbConnection;
class TQuery;

using TPartnerPaymentList = std::vector<std::unique_ptr<TPartnerPayment>>;

class TPartnerPaymentDAL {
public:
    /// `connection` is not owned.
    explicit TPartnerPaymentDAL(TDbConnection& connection);

    [[nodiscard]] TDbConnection& Connection() const { return connection_; }

    /// The columns of `view_payments` a list may be narrowed or searched by.
    [[nodiscard]] static const TListColumns& ViewColumns();

    // --- what the document rules take over between documents --------------------------------
    /// Stores a new payment under the next free id (and the next number of its direction and
    /// year) and sets its `Uniq`; false (logged) when it could not be written. Runs inside the
    /// caller's transaction; the document rules bring the header's paid sum up to date.
    [[nodiscard]] bool Insert(TDocPaymentRecord& payment);
    /// Sum of the payments linked to a header; zero when none or the read failed.
    [[nodiscard]] Money SumForDocument(int headerId);

    // --- loading (rows of `view_payments`) --------------------------------------------------
    // A loaded payment's `Partner` holds only the id and name of the row; the manager puts
    // the whole partner in its place.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Load(int uniq);
    /// The first row (lowest `UNIQ`) whose `SKLIC` equals `sklic`.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> LoadBySklic(const std::string& sklic);
    /// The same, among the rows whose `DATE_PAYMENT` lies on the day of `day`, leaving out
    /// the row `exceptUniq`.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> LoadBySklic(const std::string& sklic,
                                                               TDateTime day, int exceptUniq = 0);
    /// The newest row (highest `UNIQ`) linked to the header.
    [[nodiscard]] std::unique_ptr<TPartnerPayment> LoadNewestForDocument(int headerId);
    /// The rows linked to the header in the order of `UNIQ`; none when the read failed.
    [[nodiscard]] std::optional<TPartnerPaymentList> LoadListForDocument(int headerId);
    /// The payment of the current row of a `view_payments` (or `payments`) result; `Params`
    /// only when the result has a `PARAMS` column.
    [[nodiscard]] static std::unique_ptr<TPartnerPayment> FromRow(const TQuery& query);

    // --- writing -------------------------------------------------------------------------
    /// Writes the payment and brings its document's paid sum up to date (`RecalcDocPayments`
    /// with the link and the payment mode), in one transaction (a savepoint inside the
    /// caller's). A payment with `Uniq` of a stored row rewrites that row; any other is
    /// INSERTed, `Uniq` and `Id` below 1 drawn as the largest + 1 and drawn again when another
    /// till took the value first. Returns `Id` and sets `Uniq` and `Id`; 0 on failure, and then
    /// nothing is stored.
    [[nodiscard]] int Save(TPartnerPayment& payment);
    /// Deletes the row unless it is locked (status 5) and runs `RecalcDocPayments`(link, 1);
    /// false when no row was deleted or a step failed.
    [[nodiscard]] bool Delete(int uniq, int link);
    /// Sets the amount of every payment linked to the header to 0 and brings the header's
    /// paid sum up to date; the rows stay.
    [[nodiscard]] bool ZeroForDocument(int headerId);
    [[nodiscard]] bool ClearAll();
    /// Removes the attachment rows of the payment with that file name; false on failure.
    [[nodiscard]] bool DeleteAttachment(int paymentUniq, const std::string& fileName);

    // --- sums and counts -----------------------------------------------------------------
    /// Sum over the rows whose `SKLIC` begins with `prefix` (taken literally).
    [[nodiscard]] Money SumForCall(const std::string& prefix);
    /// True when a row linked to the header has a payment mode with the word "CASH" or
    /// "CREDIT_CARD", whatever its amount.
    [[nodiscard]] bool DocPayedInCash(int headerId);
    /// Incoming payments whose `DATE_PAYMENT` lies between `from` and `to`, both included.
    [[nodiscard]] int CountIncoming(TDateTime from, TDateTime to);

    // --- tag rules -----------------------------------------------------------------------
    /// `TAGS` of the rules of the direction for the partner or for every partner, in id
    /// order; none when the read failed.
    [[nodiscard]] std::optional<std::vector<std::string>> RuleTags(TPaymentType direction,
                                                                   int partnerId);
    /// Writes the rule; an `Id` below 1 is drawn as the largest + 1 (and set on the rule).
    [[nodiscard]] bool SaveTagRule(TTagRule& rule);
    /// None when there is no such rule or the read failed.
    [[nodiscard]] std::optional<TTagRule> LoadTagRule(int id);
    [[nodiscard]] bool DeleteTagRule(int id);
    /// The rules with their partner's columns; with `filter` only those whose `TAGS` or
    /// `NOTES` contain it; at most 200 rows.
    [[nodiscard]] std::unique_ptr<TDataset> ViewTagRules(const std::string& filter);

    // --- lists (datasets) ----------------------------------------------------------------
    /// The `view_payments` rows linked to the header.
    [[nodiscard]] std::unique_ptr<TDataset> ViewForDocument(int headerId);
    /// Rows where one of `columns` (backticked names of the program's own lists) contains
    /// `text`; every row for an empty text; at most 200 rows.
    [[nodiscard]] std::unique_ptr<TDataset> Search(const std::string& text,
                                                   const std::vector<std::string>& columns);
    /// Rows of the direction (both for `ptUndefined`), meeting `extra`, containing `text` in
    /// a column without "DATE" in its name, of the business year when above 0; newest year
    /// and number first; at most 200 rows. Null when a condition names a foreign column.
    [[nodiscard]] std::unique_ptr<TDataset> View(TPaymentType direction, const std::string& text,
                                                 const TListConditions& extra, int year);
    /// Rows meeting the conditions joined with `joinWithOr` ? "or" : "and"; no row limit.
    [[nodiscard]] std::unique_ptr<TDataset> View(const TListConditions& conditions,
                                                 bool joinWithOr);
    /// Rows entered from the start of `from`'s day to the end of `to`'s day, meeting `extra`.
    [[nodiscard]] std::unique_ptr<TDataset> View(TDateTime from, TDateTime to,
                                                 const TListConditions& extra);
    /// One row per entry day and payment mode (`USER_OWNER`, `DATE_ENTRY`, `VALUE`,
    /// `PAYMENT_MODE`, `PAYMENT`, `PARAMS`) of the payments entered between `from` and `to`
    /// by `user` (by anybody for an empty name) meeting `extra`; ordered by day and mode.
    [[nodiscard]] std::unique_ptr<TDataset>
    ViewByMode(TDateTime from, TDateTime to, const std::string& user, const TListConditions& extra);
    /// The document card: the rows linked to the header with `PAY_VALUE`; rows of amount 0
    /// only with `withZeroPayments`.
    [[nodiscard]] std::unique_ptr<TDataset> ViewDocumentCard(int headerId, bool withZeroPayments);
    /// The partner card: every row of the partner with `PAY_VALUE`.
    [[nodiscard]] std::unique_ptr<TDataset> ViewPartnerCard(int partnerId);

private:
    enum class TRowWrite { Written, Failed };
    [[nodiscard]] TRowWrite WriteRow(TPartnerPayment& payment);
    [[nodiscard]] std::optional<bool> RowExists(int uniq);
    [[nodiscard]] std::optional<int> LargestUniq();
    [[nodiscard]] std::optional<int> LargestId(TPaymentType direction, int year);
    [[nodiscard]] std::unique_ptr<TDataset> Dataset(TQuery& query);

    TDbConnection& connection_;
    TDbRoutines routines_;
};

} // namespace vesk
