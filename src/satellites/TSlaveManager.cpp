/*
 * Copies products, partners, users and bills of materials from the working database into each
 * satellite that the DAL lists, and copies single documents into a named satellite. The copy and
 * delete operations, except CopyDocumentToSlave, succeed at once when the DAL reports itself
 * inactive. Otherwise they loop over SlaveDbList2, skip satellites missing on the server, apply
 * that satellite's Copy* mode and let the DAL run the statements. Results are mostly combined as
 * `call && ok`, so the call still runs after an earlier failure. The stock and partner managers
 * supply the source rows, and the notifier is told after product and partner copies.
 * bomsInProgress_ is the only state kept between calls.
 */
#include "satellites/TSlaveManager.h"

#include "data/TDataset.h"
#include "data/TTableManager.h"
#include "log/Log.h"
#include "partners/TPartner.h"
#include "partners/TPartnerManager.h"
#include "platform/AsciiText.h"
#include "satellites/ISlaveNotifier.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vesk {
namespace {

// Each byte goes through unsigned char before toupper, so that bytes above 127 do not reach
// toupper as negative values.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The comma-separated entries of a mode, trimmed and upper-cased.
std::vector<std::string> ModeEntries(const std::string& mode) {
    // Empty pieces are kept. For example, "A, b,,C" gives A, B, "" and C, and an empty mode gives
    // one empty entry.
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= mode.size()) {
        auto end = mode.find(',', start);
        if (end == std::string::npos)
            end = mode.size();
        entries.push_back(Upper(TrimBlanks(std::string_view(mode).substr(start, end - start))));
        start = end + 1;
    }
    return entries;
}

std::string Id(int id) {
    return std::to_string(id);
}

} // namespace

TSlaveManager::TSlaveManager(TDbConnection* connection, TTableManager& tables)
    : dal_(std::make_unique<TSlaveDAL>(connection))
    , tables_(tables) {}

TSlaveManager::~TSlaveManager() = default;

void TSlaveManager::TableLog(int eventId, const std::string& text, const std::string& appName,
                             int eventType) {
    tables_.Log({}, eventId, text, appName, eventType);
}

// A missing satellite is logged at level 4 and skipped by the caller, so one absent database never
// stops the others.
bool TSlaveManager::Reachable(const TSlaveDb& slave) {
    if (dal_->DbExists(slave.DbName))
        return true;
    LogMessage(4, "Database " + slave.DbName + " does not exist");
    return false;
}

bool TSlaveManager::DbExists(const std::string& satellite) {
    return dal_->DbExists(satellite);
}

// NONE and ALL are checked on the whole mode first. Any other mode is a comma list of type
// descriptions matched without regard to case. For example, "material, Service" passes a product
// whose TypeDescription is "service", but not one whose description carries surrounding blanks,
// since only the entries are trimmed.
bool TSlaveManager::PassesProductFilter(const TSlaveDb& slave, const TStockItem& product) {
    const std::string mode = Upper(slave.CopyProducts);
    if (mode == "NONE")
        return false;
    if (mode == "ALL")
        return true;
    const auto entries = ModeEntries(mode);
    return std::find(entries.begin(), entries.end(), Upper(product.TypeDescription))
           != entries.end();
}

// --- products ---------------------------------------------------------------------------------

bool TSlaveManager::CopyProduct(int productId) {
    if (!Active())
        return true;
    // A non-positive id counts as nothing to copy and reports success, while a product that cannot
    // be loaded reports failure.
    if (productId < 1) {
        LogMessage(4, "(CopyProduct) ProductId < 1");
        return true;
    }
    // Without a stock manager the product is null, so the copy reports failure for every id.
    const auto product = stock_ ? stock_->Load(productId) : nullptr;
    if (!product) {
        LogMessage(4, "(CopyProduct) Product " + Id(productId) + " not found");
        return false;
    }
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave))
            continue;
        // Placing the call before `&& ok` makes every satellite get its copy even after an earlier
        // one failed.
        ok = CopyProductInto(*slave, *product) && ok;
        // The satellite's programs are told whenever the option is set, even when the product
        // filter let nothing through.
        if (slave->CascadeUpdateProduct() && notifier_)
            notifier_->SendSlaveCopyProduct(slave->DbName, productId);
    }
    return ok;
}

// The steps run in a fixed order. First the satellite supplier is found, then the product rows are
// copied, the supplier is hidden when configured, the stock row is added and the found supplier is
// set. After that the bill of materials is copied and the satellite's own processing runs. Because
// SetSlaveSupplier runs after SetSlaveSupplierToOwner, a supplier found by tax number replaces the
// owner set by HIDE_SUPPLIER.
bool TSlaveManager::CopyProductInto(const TSlaveDb& slave, const TStockItem& product) {
    const int id = product.Id;
    if (id < 1) {
        LogMessage(4, "ProductId < 1");
        return true;
    }
    if (!PassesProductFilter(slave, product))
        return true;
    const std::string& db = slave.DbName;

    // The supplier is found in the satellite by its tax number: ids differ between databases.
    int slaveSupplier = 0;
    // The tax number is read from the working partner. When it is blank, only a warning is logged
    // and slaveSupplier stays 0, so the supplier column is left as copied.
    const std::string taxId = dal_->PartnerColumnValue("TAX_ID", product.PartnerId);
    if (TrimBlanks(taxId).empty()) {
        TableLog(3,
                 "Artikel " + Id(id) + ": Ne najdem dobavitelja z dav. št. \"" + taxId
                     + "\" za izvornega partnerja ID=" + Id(product.PartnerId) + "!",
                 {}, 2);
    } else {
        slaveSupplier = dal_->FindSlavePartner(db, "TAX_ID", taxId);
    }
    // An existing product is only logged: CopyProductRows still runs for it.
    if (dal_->SlaveProductExists(db, id)) {
        LogMessage(3, "Copying in " + db + ".products: Product " + Id(id) + " already exists.");
        TableLog(3,
                 "Artikel " + Id(id) + ": Kopiranje artikla v " + db
                     + ".products: Artikel že obstaja.",
                 {}, 2);
    }
    bool ok = dal_->CopyProductRows(db, id);
    if (slave.HideSupplier())
        ok = dal_->SetSlaveSupplierToOwner(db, id) && ok;
    ok = dal_->CopyStockRowIfMissing(db, id) && ok;
    if (slaveSupplier > 0) {
        TableLog(3, "Artikel " + Id(id) + ": Sprememba PARTNER_ID v " + Id(slaveSupplier), {}, 2);
        ok = dal_->SetSlaveSupplier(db, id, slaveSupplier) && ok;
    }
    // CopyBillOfMaterials copies the bill into every eligible satellite, not only this one.
    // bomsInProgress_ stops that call from starting again for a bill that is already being copied.
    if (product.BillOfMaterials > 0)
        ok = CopyBillOfMaterials(product.BillOfMaterials) && ok;
    // ProcessSlaveProduct runs even after an earlier step failed, and its result is combined with
    // theirs.
    return dal_->ProcessSlaveProduct(db, id) && ok;
}

bool TSlaveManager::DeleteProduct(int productId) {
    if (!Active())
        return true;
    if (productId < 1) {
        LogMessage(4, "ProductId < 1");
        return true;
    }
    // The stock manager reports a deletion once it is final, so the product may be gone
    // here: then only satellites that take every product can be told.
    const auto product = stock_ ? stock_->Load(productId) : nullptr;
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave))
            continue;
        // A product that no longer loads cannot be matched against a type list, so it is deleted
        // only where every product is copied.
        const bool passes =
            product ? PassesProductFilter(*slave, *product) : Upper(slave->CopyProducts) == "ALL";
        if (passes)
            ok = dal_->DeleteSlaveProduct(slave->DbName, productId) && ok;
    }
    return ok;
}

// --- partners ---------------------------------------------------------------------------------

int TSlaveManager::FindSlavePartnerId(const TSlaveDb& slave, int partnerId) {
    // Columns are tried in the configured order, and the first positive match wins. With
    // TAX_ID;EMAIL and a blank tax number, the search goes on to EMAIL. An ID entry returns the
    // working id unchecked. If no column finds anything, the result is 0.
    for (const auto& column : slave.PartnerFindFields()) {
        if (column == "ID")
            return partnerId;
        // The columns come from configuration: only real columns of both tables are used.
        if (!dal_->PartnerColumnExists(slave.DbName, column)) {
            LogMessage(4, "(CopyPartner) " + column + " is not a column of partners in "
                              + slave.DbName);
            continue;
        }
        const std::string value = dal_->PartnerColumnValue(column, partnerId);
        // A blank value would match unrelated rows, so that column is skipped.
        if (TrimBlanks(value).empty())
            continue;
        LogMessage(2,
                   "Searching partner in " + slave.DbName + " on " + column + "=\"" + value + "\"");
        if (const int found = dal_->FindSlavePartner(slave.DbName, column, value); found > 0)
            return found;
        LogMessage(3, "Search for partner in " + slave.DbName + " on " + column + "=\"" + value
                          + "\" failed");
    }
    return 0;
}

// Unlike the product filter, an empty mode rejects. ONLY_NEW accepts only partners not yet found
// in the satellite. Any other mode is a comma list of roles, compared without regard to case
// against the partner's trimmed roles. Empty list entries are ignored.
bool TSlaveManager::PassesPartnerFilter(const TSlaveDb& slave, const TPartner& partner,
                                        int foundId) {
    const std::string mode = Upper(slave.CopyPartners);
    if (mode == "NONE" || mode.empty())
        return false;
    if (mode == "ONLY_NEW") {
        if (foundId > 0) {
            LogMessage(3, "Partner ne bo kopiran v " + slave.DbName
                              + ", ker že obstaja in je nastavitev, da se okpirajo samo "
                                "partnerji, ki so novi");
            return false;
        }
        return true;
    }
    if (mode == "ALL")
        return true;
    for (const auto& entry : ModeEntries(mode))
        for (const auto& role : partner.Roles)
            if (!entry.empty() && SameNameIgnoringCase(entry, TrimBlanks(role)))
                return true;
    return false;
}

bool TSlaveManager::CopyPartner(int partnerId) {
    if (!Active())
        return true;
    if (partnerId < 1) {
        LogMessage(4, "(CopyPartner) PartnerId < 1");
        TableLog(6, "CopyPartner aborted, PartnerId < 1", {}, 2);
        return true;
    }
    const auto partner = partners_ ? partners_->Load(partnerId) : nullptr;
    if (!partner) {
        LogMessage(4, "(CopyPartner) Partner " + Id(partnerId) + " not found");
        return false;
    }
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave) || Upper(slave->CopyPartners) == "NONE")
            continue;
        // The search runs before the filter, because ONLY_NEW needs its result and an existing
        // satellite row is updated under its own id.
        const int found = FindSlavePartnerId(*slave, partnerId);
        if (PassesPartnerFilter(*slave, *partner, found)) {
            // An unmatched partner gets the satellite's next free id. A non-positive result marks
            // failure and moves on to the next satellite.
            const int target = found > 0 ? found : dal_->NextSlavePartnerId(slave->DbName);
            if (target < 1) {
                LogMessage(4, "TargetPartnerId is empty, exiting...");
                ok = false;
                continue;
            }
            // The last argument is true only when no satellite row was found. A positive result is
            // the satellite id that was written and logged.
            const int written = dal_->CopyPartnerRow(slave->DbName, partnerId, target, found < 1);
            if (written > 0) {
                TableLog(6,
                         "Kopiranje partnerja \"" + partner->PartnerName + "\" (ID=" + Id(partnerId)
                             + ") v okolje " + slave->DbName + ".ID=" + Id(written),
                         "Sync", 1);
            } else {
                ok = false;
            }
        }
        // The notification is sent even when the filter rejected the partner.
        if (slave->CascadeUpdateProduct() && notifier_)
            notifier_->SendSlaveCopyPartner(slave->DbName, partnerId);
    }
    return ok;
}

bool TSlaveManager::DeletePartner(int partnerId) {
    if (!Active())
        return true;
    if (partnerId < 1) {
        LogMessage(4, "(DeletePartner) PartnerId < 1");
        return true;
    }
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave) || slave->CopyPartners == "NONE")
            continue;
        // The satellite row is found with the same column search used when copying, so the working
        // id itself is not used there.
        const int target = FindSlavePartnerId(*slave, partnerId);
        if (target < 1) {
            LogMessage(4, "(DeletePartner) TargetPartnerId < 1");
            return true;
        }
        if (dal_->SlavePartnerInUse(slave->DbName, target)) {
            LogMessage(4, "(DeletePartner) TargetPartnerId " + Id(target)
                              + " is in use! Quitting delete procedure...");
            return true;
        }
        if (!dal_->DeleteSlavePartner(slave->DbName, target))
            return false;
    }
    return true;
}

// --- users ------------------------------------------------------------------------------------

bool TSlaveManager::CopyUser(const std::string& login) {
    if (!Active())
        return true;
    if (TrimBlanks(login).empty())
        LogMessage(4, "(CopyUser) Username is empty!");
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2())
        if (Reachable(*slave) && Upper(slave->CopyUsers) != "NONE")
            ok = dal_->CopyUser(slave->DbName, login) && ok;
    return ok;
}

// Runs the same satellite loop and mode check as CopyUser, but only the password is sent.
bool TSlaveManager::CopyUserPassword(const std::string& login) {
    if (!Active())
        return true;
    if (TrimBlanks(login).empty())
        LogMessage(4, "(CopyUser) Username is empty!");
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2())
        if (Reachable(*slave) && Upper(slave->CopyUsers) != "NONE")
            ok = dal_->CopyUserPassword(slave->DbName, login) && ok;
    return ok;
}

// Unlike CopyUser, this compares CopyUsers case-sensitively, and a blank login stops it before any
// satellite is touched.
bool TSlaveManager::ToggleActiveUser(const std::string& login) {
    if (!Active())
        return true;
    if (TrimBlanks(login).empty()) {
        LogMessage(4, "(CopyUser) Username is empty!");
        return true;
    }
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2())
        if (Reachable(*slave) && slave->CopyUsers != "NONE")
            ok = dal_->CopyUserActive(slave->DbName, login) && ok;
    return ok;
}

// A satellite that has documents by this user keeps the user and only receives the active flag.
// Otherwise the user row is deleted there.
bool TSlaveManager::DeleteUser(const std::string& login) {
    if (!Active())
        return true;
    if (TrimBlanks(login).empty())
        LogMessage(4, "UserName is empty");
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave) || slave->CopyUsers == "NONE")
            continue;
        // A user who entered documents there stays, only inactive like here.
        if (dal_->CheckUserUsed(slave->DbName, login))
            ok = dal_->CopyUserActive(slave->DbName, login) && ok;
        else
            ok = dal_->DeleteUser(slave->DbName, login) && ok;
    }
    return ok;
}

// --- bills of materials -----------------------------------------------------------------------

bool TSlaveManager::CopyBillOfMaterials(int headerId) {
    if (!Active())
        return true;
    // The id is marked as busy for the whole loop. For example, if bill 12 has a component whose
    // bill is 12, copying the component calls back here and returns true at once. The mark is
    // removed after the loop.
    if (!bomsInProgress_.insert(headerId).second)
        return true;
    bool ok = true;
    for (const auto& slave : dal_->SlaveDbList2()) {
        if (!Reachable(*slave) || Upper(slave->CopyDocuments) == "NONE")
            continue;
        ok = CopyBomInto(*slave, headerId) && ok;
    }
    bomsInProgress_.erase(headerId);
    return ok;
}

// Invalid keys end the copy through `stop`, which logs and reports success. Only header keys that
// fail to load report failure.
bool TSlaveManager::CopyBomInto(const TSlaveDb& slave, int headerId) {
    const std::string& db = slave.DbName;
    LogMessage(4, "Copy document BoM " + Id(headerId) + " to target DB: " + db);
    TableLog(6, "(Slave BoM) Copy document " + Id(headerId) + " to target DB: " + db, {}, 1);
    const auto stop = [this](const char* log, const char* tableLog) {
        LogMessage(4, log);
        TableLog(6, tableLog, {}, 1);
        return true;
    };
    if (headerId < 1)
        return stop("DocumentId < 1", "(Slave BoM) DocumentId < 1");
    const auto keys = dal_->LoadHeaderKeys(headerId);
    if (!keys)
        return false;
    if (keys->Id < 1)
        return stop("SrcID < 1", "(Slave BoM) ProductId < 1");
    if (keys->DocId < 1)
        return stop("SrcDocID < 1", "(Slave BoM) SrcDocID < 1");
    if (keys->DocType < 1)
        return stop("SrcDocType < 1", "(Slave BoM) SrcDocType < 1");
    if (keys->BusinessYear < 1)
        return stop("SrcDocYear < 1", "(Slave BoM) SrcDocYear < 1");
    const int productId = keys->LinkedProductId;
    if (productId < 1)
        return stop("ProductId < 1", "(Slave BoM) ProductId < 1");

    // An existing bill is looked up by document type and product, because header ids differ
    // between databases.
    const auto existing = dal_->FindSlaveBom(db, keys->DocType, productId);
    if (existing) {
        TableLog(6, "(Slave BoM) TargetId=" + Id(existing->first), {}, 1);
        TableLog(6, "(Slave BoM) TargetDocId=" + Id(existing->second), {}, 1);
    }
    // DropBomTables is called before either copy path, and DropBomItems after the missing
    // components are handled, so they bracket this satellite's copy.
    dal_->DropBomTables();
    bool ok = true;
    int target = 0;
    // Any existing id counts: a bill stored with id 1 must not get a second header.
    if (existing && existing->first > 0) {
        target = existing->first;
        const std::string text = "Copying to existing document (" + db + "): " + Id(target);
        LogMessage(4, text);
        TableLog(6, "(Slave BoM) " + text, {}, 1);
        // The existing header is kept, and only the items are copied into it.
        ok = dal_->CopyBomItemsTo(db, headerId, target);
    } else {
        target = dal_->CopyBomToNew(db, *keys);
        if (target > 0) {
            const std::string text = "Copying to new document (" + db + "): " + Id(target);
            LogMessage(4, text);
            TableLog(6, "(Slave BoM) " + text, {}, 1);
        } else {
            ok = false;
        }
    }
    // The satellite product is pointed at the header just used, whether it was found or newly
    // created.
    if (target > 0)
        ok = dal_->SetSlaveProductBom(db, productId, target) && ok;

    // Components the satellite lacks come along, each with its own bill when it has one.
    for (const int missing : dal_->MissingBomProducts(db)) {
        LogMessage(3, "(CopyDocumentDb) Copying missing " + db + ".product ID=" + Id(missing));
        const auto product = stock_ ? stock_->Load(missing) : nullptr;
        if (!product) {
            ok = false;
            continue;
        }
        ok = CopyProductInto(slave, *product) && ok;
    }
    dal_->DropBomItems();
    return ok;
}

// --- document transfer and look-ups ------------------------------------------------------------

bool TSlaveManager::CopyDocumentToSlave(const std::string& satellite, int headerId, int targetType,
                                        const std::string& userName) {
    // Unlike the other copies, this ignores the Active flag and the satellite's Copy* modes, and
    // works on the named database directly.
    LogMessage(4, "Copy document " + Id(headerId) + " to target DB: " + satellite);
    if (headerId < 1) {
        LogMessage(4, "DocumentId < 1");
        return true;
    }
    if (!dal_->DbExists(satellite)) {
        LogMessage(4, "Database " + satellite + " does not exist");
        return false;
    }
    const auto keys = dal_->LoadHeaderKeys(headerId);
    if (!keys)
        return false;
    // The checks run in this order, and only the first failing key is logged. Invalid keys report
    // success, as in CopyBomInto.
    const char* failure = keys->Id < 1             ? "SrcID < 1"
                          : keys->DocId < 1        ? "SrcDocID < 1"
                          : keys->DocType < 1      ? "SrcDocType < 1"
                          : keys->BusinessYear < 1 ? "SrcDocYear < 1"
                                                   : nullptr;
    if (failure) {
        LogMessage(4, failure);
        return true;
    }
    int targetYear = 0;
    // The target year comes from the BUSINESS_YEAR variable. If that text does not parse,
    // from_chars leaves targetYear at 0, and the copy fails before anything is written.
    const std::string yearText = std::string(TrimBlanks(dal_->Variable("BUSINESS_YEAR")));
    std::from_chars(yearText.data(), yearText.data() + yearText.size(), targetYear);
    if (targetYear < 1) {
        LogMessage(4, "TargetYear < 1");
        return false;
    }
    // A positive id is the new satellite document, whose stock is then recalculated. A negative
    // result carries the source header id whose items were not copied. Zero just fails.
    const int newId = dal_->CopyDocument(satellite, headerId, targetType, targetYear, userName);
    if (newId > 0)
        return dal_->RecalcSlaveDocStock(satellite, newId);
    if (newId < 0)
        LogMessage(4, "(CopyDocumentToSlave) Items of document " + Id(-newId) + " not copied");
    return false;
}

std::vector<TDocTypeSlave> TSlaveManager::GetDocumentTransfersSlave(int docType) {
    return dal_->GetDocumentTransfersSlave(docType);
}

std::unique_ptr<TDataset> TSlaveManager::ViewSlaveList(bool showInactive) {
    return dal_->ViewSlaveList(showInactive);
}

std::string TSlaveManager::GetDbParams(const std::string& satellite) {
    return dal_->GetDbParams(satellite);
}

} // namespace vesk
