/*
 * Audits a soak run. It reads back every header whose note carries the run's prefix and groups
 * them by note. Each till attempt is matched against its group to count sales stored, lost,
 * duplicated, half-written and misreported. When fiscal, each stored EOR is checked against the
 * registered requests, and a fiscal number registered for several ZOIs is flagged. Database-wide
 * queries then count numbers given twice and rows without a header, and each product's stock
 * change is compared with the quantities stored under the run's notes. Stock must be called before
 * the run, with the same sale, so its map can be passed back as stockBefore.
 */
#include "soak/TSoakAudit.h"

#include <cmath>
#include <iomanip>
#include <regex>
#include <set>

namespace vesk::soak {
namespace {

// One row of the audit query: Items, Taxes and Payments are row counts (payments only when
// nonzero), PaidInFull is whether the rounded retail sum equals the rounded payment sum, and Zoi
// and Eor are empty when NULL.
struct TStoredHeader {
    int Id = 0;
    std::string Number;
    int Items = 0, Taxes = 0, Payments = 0;
    bool PaidInFull = false;
    std::string Zoi, Eor;
};

// Reads a counted column as an int; empty text, which is how TSoakSql returns NULL, counts as 0.
int Int(const std::string& text) {
    return text.empty() ? 0 : std::stoi(text);
}

} // namespace

// Prints every counter in a table, names padded to 30 columns on the left and values to 6 on the
// right, then one line per problem.
void TSoakFigures::Print(std::ostream& out) const {
    const std::vector<std::pair<const char*, int>> rows = {
        {"sales tried", Tried},
        {"stored", Stored},
        {"failed and reported", FailedAndReported},
        {"outcome unknown (reported)", Unknown},
        {"lost", Lost},
        {"duplicated", Duplicated},
        {"half-written", HalfWritten},
        {"stored but reported failed", Misreported},
        {"unsent", Unsent},
        {"wrong EOR", WrongEor},
        {"registered again (answer lost)", RegisteredAgain},
    };
    out << "+--------------------------------+--------+\n";
    for (const auto& [name, value] : rows)
        out << "| " << std::left << std::setw(30) << name << " | " << std::right << std::setw(6)
            << value << " |\n";
    out << "+--------------------------------+--------+\n";
    for (const auto& problem : Problems)
        out << "problem: " << problem << "\n";
}

// Issues one query per product of the sale and ignores the quantities. A product with no stock
// rows gives 0 through COALESCE, and a failed query also reads as 0 through value_or.
std::map<int, double> TSoakAudit::Stock(TSoakSql& sql, const TSoakSale& sale) {
    std::map<int, double> stock;
    for (const auto& [product, qty] : sale.Quantities) {
        (void)qty;
        stock[product] =
            std::stod(sql.Value("SELECT COALESCE(SUM(STOCK), 0) FROM product_stock WHERE PROD_ID = "
                                + std::to_string(product))
                          .value_or("0"));
    }
    return stock;
}

// Attempts are judged one by one first, then the checks widen to the whole database, so
// Duplicated, HalfWritten and Misreported can exceed the number of attempts.
TSoakFigures TSoakAudit::Run(TSoakSql& sql, const std::vector<TSoakAttempt>& attempts,
                             const TSoakSale& sale, const std::map<int, double>& stockBefore,
                             const std::string& notePrefix, bool fiscal,
                             const std::vector<test::TFakeFursRequest>& registered) {
    TSoakFigures figures;
    figures.Tried = static_cast<int>(attempts.size());
    // The prefix is our own ("soak-<pid>"), never outside input.
    const std::string ours = "h.NOTES LIKE \"" + notePrefix + "-%\"";
    // Columns by index: note, id, the number as year-type-docid, item count, tax count, nonzero
    // payment count, paid in full as 1 or 0, then ZOI and EOR with NULL as empty.
    const auto rows = sql.Rows(
        "SELECT h.NOTES, h.ID, CONCAT_WS(\"-\", h.BUSINESS_YEAR, h.DOC_TYPE, h.DOC_ID), "
        "(SELECT COUNT(*) FROM doc_items i WHERE i.HEADER_ID = h.ID), "
        "(SELECT COUNT(*) FROM doc_tax t WHERE t.HEADER_ID = h.ID), "
        "(SELECT COUNT(*) FROM payments p WHERE p.LINK = h.ID AND p.PAYMENT_VALUE <> 0), "
        "ROUND(h.SUM_RETAILTAX, 2) = (SELECT ROUND(COALESCE(SUM(p.PAYMENT_VALUE), 0), 2) FROM "
        "payments p WHERE p.LINK = h.ID), IFNULL(h.ZOI, \"\"), IFNULL(h.EOR, \"\") "
        "FROM doc_headers h WHERE "
        + ours);
    // Without the stored rows nothing else can be judged, so only Tried and this problem are
    // returned; Clean is then false because Problems is not empty.
    if (!rows) {
        figures.Problems.push_back("the stored sales could not be read: " + sql.LastError());
        return figures;
    }
    // Keyed by note, so a note stored twice shows up as two headers in one vector instead of one
    // entry overwriting the other.
    std::map<std::string, std::vector<TStoredHeader>> stored;
    for (const auto& row : *rows)
        stored[row[0]].push_back({Int(row[1]), row[2], Int(row[3]), Int(row[4]), Int(row[5]),
                                  row[6] == "1", row[7], row[8]});

    // ZOI -> EORs the stand-in issued for it.
    std::map<std::string, std::set<std::string>> issued;
    // Requests without an EOR are left out, so a ZOI that only drew errors has no entry and any
    // EOR stored for it counts as wrong.
    for (const auto& request : registered)
        if (!request.Eor.empty())
            issued[request.ProtectedId].insert(request.Eor);

    // A whole sale holds one item row per product, e.g. a sale of products 3 and 7 must have Items
    // equal to 2.
    const int lines = static_cast<int>(sale.Quantities.size());
    for (const auto& attempt : attempts) {
        const auto found = stored.find(attempt.Note);
        // An empty vector stands in when the note was never stored, so the checks below handle
        // missing and found notes alike.
        const std::vector<TStoredHeader> none;
        const auto& headers = found == stored.end() ? none : found->second;
        // A duplicate is counted once per attempt and ends that attempt's checks, whatever the
        // till said.
        if (headers.size() > 1) {
            ++figures.Duplicated;
            figures.Problems.push_back(attempt.Note + " stored " + std::to_string(headers.size())
                                       + " times");
            continue;
        }
        // A sale said to be of unknown outcome may be stored once, and then whole, under
        // the id the till named, or not at all; more than once was counted above.
        if (attempt.Said == TSoakAttempt::TSaid::Unknown) {
            ++figures.Unknown;
            if (headers.empty())
                continue;
            const auto& header = headers.front();
            // A different id means the row under this note is not the one the till named, so it
            // counts as misreported rather than half-written.
            if (header.Id != attempt.Id) {
                ++figures.Misreported;
                figures.Problems.push_back(attempt.Note + " of unknown outcome (id "
                                           + std::to_string(attempt.Id) + ") is stored as id "
                                           + std::to_string(header.Id));
            } else if (header.Items != lines || header.Taxes != 1
                       || header.Payments != sale.Payments || !header.PaidInFull) {
                ++figures.HalfWritten;
                figures.Problems.push_back(attempt.Note + " (" + header.Number
                                           + ", outcome unknown) is stored half-written");
            }
            continue;
        }
        // NotSaved and Nothing both land here: nothing stored is expected, and anything stored
        // contradicts the till.
        if (attempt.Said != TSoakAttempt::TSaid::Saved) {
            if (headers.empty()) {
                ++figures.FailedAndReported;
            } else {
                ++figures.Misreported;
                figures.Problems.push_back(
                    attempt.Note + " is stored as " + headers.front().Number + " but the till said "
                    + (attempt.Said == TSoakAttempt::TSaid::NotSaved ? "it was not saved"
                                                                     : "nothing"));
            }
            continue;
        }
        // A saved sale found under another id counts as lost, the same as one not stored at all.
        if (headers.empty() || headers.front().Id != attempt.Id) {
            ++figures.Lost;
            figures.Problems.push_back(attempt.Note + " was reported saved as id "
                                       + std::to_string(attempt.Id) + " but is not stored there");
            continue;
        }
        const auto& header = headers.front();
        // Whole means one item row per product, exactly one tax row, as many nonzero payments as
        // the sale has, and payments matching the rounded total; e.g. two products and one payment
        // need Items 2, Taxes 1, Payments 1 and PaidInFull.
        if (header.Items != lines || header.Taxes != 1 || header.Payments != sale.Payments
            || !header.PaidInFull) {
            ++figures.HalfWritten;
            figures.Problems.push_back(attempt.Note + " (" + header.Number + ") has "
                                       + std::to_string(header.Items) + " items, "
                                       + std::to_string(header.Taxes) + " tax rows, "
                                       + std::to_string(header.Payments) + " payments"
                                       + (header.PaidInFull ? "" : ", not paid in full"));
            continue;
        }
        // Stored counts only sales the till said were saved, found once under the printed id and
        // whole.
        ++figures.Stored;
    }
    // Anything of ours stored under a note no till used would be a sale nobody knows of.
    std::set<std::string> notes;
    for (const auto& attempt : attempts)
        notes.insert(attempt.Note);
    for (const auto& [note, headers] : stored)
        if (!notes.count(note)) {
            // Every header under a foreign note counts, so one such note stored twice adds 2.
            figures.Misreported += static_cast<int>(headers.size());
            figures.Problems.push_back("stored sale with unknown note " + note);
        }

    // These checks cover every stored header of this run, including duplicates and headers under
    // unknown notes, not only those matched to an attempt.
    if (fiscal) {
        for (const auto& [note, headers] : stored)
            for (const auto& header : headers) {
                if (header.Eor.empty()) {
                    ++figures.Unsent;
                    figures.Problems.push_back(header.Number + " has no EOR");
                    continue;
                }
                // The EOR must be one issued for this header's own ZOI; an EOR issued for some
                // other ZOI still counts as wrong.
                const auto eors = issued.find(header.Zoi);
                if (eors == issued.end() || !eors->second.count(header.Eor)) {
                    ++figures.WrongEor;
                    figures.Problems.push_back(header.Number + " holds EOR " + header.Eor
                                               + " that was not issued for its ZOI");
                }
                // A ZOI that drew more than one distinct EOR was registered again; this is counted
                // even when the stored EOR is wrong, and Clean ignores it.
                if (eors != issued.end() && eors->second.size() > 1)
                    ++figures.RegisteredAgain;
            }
    }

    // A fiscal number stands for one invoice: registering two different invoices (ZOIs) under
    // one number is a duplicate the database cannot show, the service would hold both.
    if (fiscal) {
        // The fiscal number is taken from the request body as premise, device and invoice number;
        // requests lacking any of the three tags, or without an EOR, are skipped.
        const std::regex premise("BusinessPremiseID>([^<]*)<"),
            device("ElectronicDeviceID>([^<]*)<"), number("InvoiceNumber>([^<]*)<");
        std::map<std::string, std::set<std::string>> invoicesOfNumber;
        for (const auto& request : registered) {
            std::smatch p, d, n;
            if (request.Eor.empty() || !std::regex_search(request.Body, p, premise)
                || !std::regex_search(request.Body, d, device)
                || !std::regex_search(request.Body, n, number))
                continue;
            // Each key gathers distinct ZOIs, so the same invoice sent twice stays one entry and
            // resending alone is no duplicate.
            invoicesOfNumber[p[1].str() + "-" + d[1].str() + "-" + n[1].str()].insert(
                request.ProtectedId);
        }
        for (const auto& [fursNumber, zois] : invoicesOfNumber)
            if (zois.size() > 1) {
                // The first invoice under a number is taken as rightful, so a number registered
                // for three invoices adds 2.
                figures.Duplicated += static_cast<int>(zois.size()) - 1;
                figures.Problems.push_back("fiscal number " + fursNumber + " registered for "
                                           + std::to_string(zois.size()) + " invoices");
            }
    }

    // Numbers are unique per type and year (documents, payments, fiscal invoice numbers).
    const auto twice = sql.Value(
        "SELECT (SELECT COUNT(*) - COUNT(DISTINCT BUSINESS_YEAR, DOC_TYPE, DOC_ID) FROM "
        "doc_headers) + (SELECT COUNT(*) - COUNT(DISTINCT BUSINESS_YEAR, OUTGOING, ID) FROM "
        "payments) + (SELECT COUNT(FURS_ID) - COUNT(DISTINCT BUSINESS_YEAR, FURS_ID) FROM "
        "doc_headers WHERE IFNULL(FURS_ID, \"\") <> \"\")");
    // This query spans the whole database, not only this run. Any answer but "0" is a problem,
    // including a failed query read as "?"; the counter grows only when a count was read, e.g. "2"
    // for one repeated document number and one repeated payment id.
    if (twice.value_or("?") != "0") {
        figures.Duplicated += twice ? Int(*twice) : 0;
        figures.Problems.push_back("numbers given twice: " + twice.value_or("unreadable"));
    }
    // No half-written document anywhere: rows without their header, headers of ours
    // without items.
    const auto orphans = sql.Value(
        "SELECT (SELECT COUNT(*) FROM doc_items i LEFT JOIN doc_headers h ON h.ID = i.HEADER_ID "
        "WHERE h.ID IS NULL) + (SELECT COUNT(*) FROM doc_tax t LEFT JOIN doc_headers h ON h.ID "
        "= t.HEADER_ID WHERE h.ID IS NULL) + (SELECT COUNT(*) FROM payments p LEFT JOIN "
        "doc_headers h ON h.ID = p.LINK WHERE p.LINK > 0 AND p.PAYMENT_VALUE <> 0 AND h.ID IS "
        "NULL)");
    // Like the number check, this spans the whole database; payments with LINK 0 or a zero value
    // are not tied to a document and are left out.
    if (orphans.value_or("?") != "0") {
        figures.HalfWritten += orphans ? Int(*orphans) : 0;
        figures.Problems.push_back("rows without their document: " + orphans.value_or("?"));
    }

    // Stock moved by exactly what the stored sales hold.
    const auto after = Stock(sql, sale);
    for (const auto& [product, before] : stockBefore) {
        const auto sold = sql.Value("SELECT COALESCE(SUM(i.QTY), 0) FROM doc_items i JOIN "
                                    "doc_headers h ON h.ID = i.HEADER_ID WHERE "
                                    + ours + " AND i.PRODUCT_ID = " + std::to_string(product));
        // Stock goes down as sales are stored, so before minus after is the quantity taken; e.g.
        // 10 before and 7 after passes when the stored quantities sum to 3.
        const double moved = before - after.at(product);
        // The 0.00005 margin allows for rounding in the stored quantities; a failed sum query is
        // itself a problem, and either case counts as half-written.
        if (!sold || std::fabs(moved - std::stod(*sold)) > 0.00005) {
            ++figures.HalfWritten;
            figures.Problems.push_back("product " + std::to_string(product) + " moved by "
                                       + std::to_string(moved) + ", the stored sales hold "
                                       + sold.value_or("?"));
        }
    }
    return figures;
}

} // namespace vesk::soak
