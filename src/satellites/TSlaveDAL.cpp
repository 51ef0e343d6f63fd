/*
 * Implements the satellite data access: each method builds SQL that reaches a satellite database
 * on the shared connection by prefixing its tables with the Quote'd database name, and binds every
 * value through Exec or Number. Rows move with INSERT/REPLACE ... SELECT *, so a satellite table
 * must have the same columns in the same order as the working one. Copies are staged in
 * connection-scoped temporary tables (sync_partners, bom_headers/bom_items, tmp_headers/tmp_items)
 * that are renumbered and then inserted. New ids are drawn as largest + 1 and drawn again when the
 * insert hits a duplicate key. MissingBomProducts reads bom_items, so it only works after
 * CopyBomItemsTo or CopyBomToNew has filled it and before DropBomItems removes it.
 */
#include "satellites/TSlaveDAL.h"

#include "data/ExecQuery.h"
#include "data/TDataset.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "log/Log.h"

#include <charconv>

namespace vesk {
namespace {

using TNumbers = std::vector<std::pair<const char*, std::int64_t>>;
using TTexts = std::vector<std::pair<const char*, std::string>>;

// Yields the number only when the whole text parses as a decimal int: "42" gives 42, while "42a",
// "" and a value too large for int all give 0.
int LeadingInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A taken "largest + 1" is drawn again a few times before the copy gives up.
constexpr int kIdAttempts = 5;

} // namespace

// Only stores the pointer; the satellite list stays unread until EnsureList first runs.
TSlaveDAL::TSlaveDAL(TDbConnection* connection)
    : connection_(connection) {}

// Backticks wrap the name and each inner backtick is doubled, so a name cannot close the
// identifier early: a`b becomes `a``b`.
std::string TSlaveDAL::Quote(const std::string& name) {
    std::string quoted = "`";
    for (const char c : name) {
        if (c == '`')
            quoted += '`';
        quoted += c;
    }
    return quoted + "`";
}

// Numbers are bound before texts. The result is the query layer's success flag; the caller must
// handle any failure, since nothing is logged here.
bool TSlaveDAL::Exec(const char* name, const std::string& sql, const TNumbers& numbers,
                     const TTexts& texts) {
    auto query = NewQuery(name, connection_, sql);
    for (const auto& [param, value] : numbers)
        query->SetParam(param, value);
    for (const auto& [param, value] : texts)
        query->SetParam(param, value);
    return ExecQueryParam(query.get());
}

// Gives none when the statement fails, returns no row, or its first column is NULL; callers choose
// what none means through value_or.
std::optional<std::int64_t> TSlaveDAL::Number(const char* name, const std::string& sql,
                                              const TNumbers& numbers, const TTexts& texts) {
    auto query = NewQuery(name, connection_, sql);
    for (const auto& [param, value] : numbers)
        query->SetParam(param, value);
    for (const auto& [param, value] : texts)
        query->SetParam(param, value);
    if (!ExecQueryParam(query.get()) || query->Eof() || query->IsNull(std::size_t{0}))
        return std::nullopt;
    return query->AsInt64(std::size_t{0});
}

// --- the list ---------------------------------------------------------------------------------

void TSlaveDAL::LoadList() {
    // Set before the query runs, so a failed read leaves an empty list that later calls do not
    // retry; only ReloadList reads it again.
    listLoaded_ = true;
    auto query =
        NewQuery("GetSlaveList", connection_,
                 "SELECT DB_NAME, PARAMS, IS_ACTIVE, COPY_USERS, COPY_PARTNERS, "
                 "COPY_PRODUCTS, COPY_DOCUMENTS FROM type_slave_db WHERE IS_ACTIVE = \"1\"");
    // A failed read is logged and leaves the list empty, so Active() reports false.
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(GetSlaveList) Error: " + query->LastError());
        return;
    }
    // Empty copy settings fall back to defaults, for example an empty COPY_DOCUMENTS reads as
    // BILL_OF_MATERIALS.
    const auto orDefault = [](std::string value, const char* fallback) {
        return value.empty() ? std::string(fallback) : value;
    };
    for (query->First(); !query->Eof(); query->Next()) {
        auto slave = std::make_unique<TSlaveDb>();
        slave->DbName = query->AsText("DB_NAME");
        slave->SetParamsText(query->AsText("PARAMS"));
        // The query keeps only IS_ACTIVE = "1" rows, so every loaded entry ends up with Active
        // set.
        slave->Active = query->AsText("IS_ACTIVE") == "1";
        slave->CopyUsers = orDefault(query->AsText("COPY_USERS"), "ALL");
        slave->CopyPartners = orDefault(query->AsText("COPY_PARTNERS"), "ALL");
        slave->CopyProducts = orDefault(query->AsText("COPY_PRODUCTS"), "ALL");
        slave->CopyDocuments = orDefault(query->AsText("COPY_DOCUMENTS"), "BILL_OF_MATERIALS");
        list_.push_back(std::move(slave));
    }
}

// The old entries are destroyed before the reload, so pointers into the previous list become
// invalid.
void TSlaveDAL::ReloadList() {
    list_.clear();
    LoadList();
}

// --- look-ups ---------------------------------------------------------------------------------

bool TSlaveDAL::DbExists(const std::string& name) {
    // An empty name is refused before asking the server.
    if (name.empty())
        return false;
    // COUNT(*) always returns a row, so none here means the query failed, and that counts as not
    // existing.
    return Number("DbExists",
                  "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :NAME", {},
                  {{"NAME", name}})
               .value_or(0)
           > 0;
}

// Counts the distinct schemas that have the column among the working database and the satellite.
// Only a count of 2 means both have it, so a satellite name equal to the working database gives 1
// and false.
bool TSlaveDAL::PartnerColumnExists(const std::string& slave, const std::string& column) {
    return Number("PartnerColumnExists",
                  "SELECT COUNT(DISTINCT TABLE_SCHEMA) FROM information_schema.COLUMNS "
                  "WHERE TABLE_NAME = \"partners\" AND COLUMN_NAME = :COLUMN "
                  "AND TABLE_SCHEMA IN (DATABASE(), :SLAVE)",
                  {}, {{"COLUMN", column}, {"SLAVE", slave}})
               .value_or(0)
           == 2;
}

// Returns nullptr when the query fails.
std::unique_ptr<TDataset> TSlaveDAL::ViewSlaveList(bool showInactive) {
    auto query =
        NewQuery("ViewSlaveList", connection_,
                 std::string("SELECT * FROM type_slave_db")
                     + (showInactive ? "" : " WHERE IS_ACTIVE = \"1\"") + " ORDER BY DB_NAME");
    if (!ExecQueryParam(query.get()))
        return nullptr;
    // Every column is exposed as text, whatever its database type.
    std::vector<TDatasetColumn> columns;
    for (std::size_t i = 0; i < query->ColumnCount(); ++i)
        columns.push_back({query->ColumnName(i), TFieldType::Text});
    auto dataset = std::make_unique<TDataset>(std::move(columns));
    // NULL fields are left unset in the appended row rather than written as empty text.
    for (query->First(); !query->Eof(); query->Next()) {
        dataset->Append();
        for (std::size_t i = 0; i < query->ColumnCount(); ++i)
            if (!query->IsNull(i))
                (void)dataset->SetField(i, TFieldValue(query->AsText(i)));
    }
    // Leaves the cursor on the first row for the caller.
    dataset->First();
    return dataset;
}

// Gives an empty string both when the name is unknown and when the query fails.
std::string TSlaveDAL::GetDbParams(const std::string& name) {
    auto query = NewQuery("GetDbParams", connection_,
                          "SELECT PARAMS FROM type_slave_db WHERE DB_NAME = :NAME");
    query->SetParam("NAME", name);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return {};
    return query->AsText(std::size_t{0});
}

// A failed query gives an empty list, which looks the same as a type with no transfers.
std::vector<TDocTypeSlave> TSlaveDAL::GetDocumentTransfersSlave(int docType) {
    auto query = NewQuery("GetDocumentTransfersSlave", connection_,
                          "SELECT DOC_TYPE, SLAVE_DB, DESCRIPTION, TRANSFER_TO "
                          "FROM type_document_slave WHERE DOC_TYPE = :TYPE");
    query->SetParam("TYPE", docType);
    std::vector<TDocTypeSlave> transfers;
    if (!ExecQueryParam(query.get()))
        return transfers;
    for (query->First(); !query->Eof(); query->Next())
        transfers.push_back({static_cast<int>(query->AsInt64("DOC_TYPE")),
                             query->AsText("SLAVE_DB"), query->AsText("DESCRIPTION"),
                             static_cast<int>(query->AsInt64("TRANSFER_TO"))});
    return transfers;
}

// Takes the first row the server returns; the query has no ORDER BY.
std::optional<TDocTypeSlave> TSlaveDAL::LoadDocTypeSlave(int docType) {
    auto transfers = GetDocumentTransfersSlave(docType);
    if (transfers.empty())
        return std::nullopt;
    return transfers.front();
}

// VALUE and VAR are backtick-quoted as identifiers; a missing variable and a failed query both
// give empty text.
std::string TSlaveDAL::Variable(const std::string& name) {
    auto query = NewQuery("Variable", connection_, "SELECT `VALUE` FROM vars WHERE `VAR` = :NAME");
    query->SetParam("NAME", name);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return {};
    return query->AsText(std::size_t{0});
}

// --- partners ---------------------------------------------------------------------------------

std::string TSlaveDAL::PartnerColumnValue(const std::string& column, int partnerId) {
    // The column name is spliced into the SQL, quoted, so it must already be confirmed by
    // PartnerColumnExists.
    auto query = NewQuery("PartnerColumnValue", connection_,
                          "SELECT " + Quote(column) + " FROM partners WHERE ID = :ID");
    query->SetParam("ID", partnerId);
    if (!ExecQueryParam(query.get()) || query->Eof())
        return {};
    return query->AsText(std::size_t{0});
}

// ORDER BY ID LIMIT 1 picks the lowest id when several satellite partners share the value. Both
// none found and a failed query give 0.
int TSlaveDAL::FindSlavePartner(const std::string& slave, const std::string& column,
                                const std::string& value) {
    return static_cast<int>(Number("FindSlavePartner",
                                   "SELECT ID FROM " + Quote(slave) + ".partners WHERE "
                                       + Quote(column) + " = :VALUE ORDER BY ID LIMIT 1",
                                   {}, {{"VALUE", value}})
                                .value_or(0));
}

// Returns 0 on failure, which CopyPartnerRow treats as a stop signal.
int TSlaveDAL::NextSlavePartnerId(const std::string& slave) {
    // An empty table has no maximum: it counts as 0, so its first partner gets id 1.
    return static_cast<int>(
        Number("NextSlavePartnerId",
               "SELECT COALESCE(MAX(ID), 0) + 1 FROM " + Quote(slave) + ".partners", {})
            .value_or(0));
}

// The staging table is dropped first, so a table left from an earlier call cannot make CREATE
// fail.
int TSlaveDAL::CopyPartnerRow(const std::string& slave, int partnerId, int targetId, bool isNew) {
    const std::string target = Quote(slave) + ".partners";
    int written = 0;
    if (!Exec("CopyPartner", "DROP TEMPORARY TABLE IF EXISTS sync_partners", {})
        || !Exec("CopyPartner",
                 "CREATE TEMPORARY TABLE sync_partners SELECT * FROM partners WHERE ID = :ID",
                 {{"ID", partnerId}}))
        return 0;
    // The loop stops once a row is written or after kIdAttempts tries, so written stays 0 if every
    // id drawn is taken.
    for (int attempt = 0; attempt < kIdAttempts && written == 0; ++attempt) {
        // Rewritten on each attempt so that a redrawn targetId replaces the earlier one in the
        // staged row.
        if (!Exec("CopyPartner", "UPDATE sync_partners SET ID = :TARGET, USER_OWNER = \"System\"",
                  {{"TARGET", targetId}}))
            break;
        auto query = NewQuery("CopyPartner", connection_,
                              (isNew ? "INSERT INTO " : "REPLACE INTO ") + target
                                  + " SELECT * FROM sync_partners");
        if (ExecQueryParam(query.get())) {
            written = targetId;
        } else if (isNew && query->LastErrorKind() == TDbErrorKind::DuplicateKey) {
            targetId = NextSlavePartnerId(slave);
            if (targetId < 1)
                break;
        } else {
            break;
        }
    }
    (void)Exec("CopyPartner", "DROP TEMPORARY TABLE IF EXISTS sync_partners", {});
    return written;
}

bool TSlaveDAL::SlavePartnerInUse(const std::string& slave, int slavePartnerId) {
    // A failed look-up counts as "in use": deleting blind could orphan documents.
    return Number("SlavePartnerInUse",
                  "SELECT COUNT(*) FROM " + Quote(slave) + ".doc_headers WHERE PARTNER_ID = :ID",
                  {{"ID", slavePartnerId}})
               .value_or(1)
           > 0;
}

// Nothing here checks whether the partner is in use; callers check SlavePartnerInUse first.
bool TSlaveDAL::DeleteSlavePartner(const std::string& slave, int slavePartnerId) {
    return Exec("DeletePartner", "DELETE FROM " + Quote(slave) + ".partners WHERE ID = :ID",
                {{"ID", slavePartnerId}});
}

// --- products ---------------------------------------------------------------------------------

bool TSlaveDAL::SlaveProductExists(const std::string& slave, int productId) {
    // A failed count reads as not existing.
    return Number("SlaveProductExists",
                  "SELECT COUNT(*) FROM " + Quote(slave) + ".products WHERE ID = :ID",
                  {{"ID", productId}})
               .value_or(0)
           > 0;
}

// Each child table is copied even after an earlier statement fails. Exec sits left of && so it is
// never short-circuited, and the result is false if any statement failed.
bool TSlaveDAL::CopyProductRows(const std::string& slave, int productId) {
    const std::string db = Quote(slave);
    bool ok = Exec("CopyProduct",
                   "REPLACE INTO " + db + ".products SELECT * FROM products WHERE ID = :ID",
                   {{"ID", productId}});
    for (const char* table : {"product_prices", "product_dim", "product_istat"}) {
        ok = Exec("CopyProduct",
                  "REPLACE INTO " + db + "." + table + " SELECT * FROM " + table
                      + " WHERE PROD_ID = :ID",
                  {{"ID", productId}})
             && ok;
    }
    return ok;
}

// OWNER_ID is read from the working database's vars, since that table is unqualified. A missing
// variable sets PARTNER_ID to 0 through COALESCE.
bool TSlaveDAL::SetSlaveSupplierToOwner(const std::string& slave, int productId) {
    return Exec("CopyProduct",
                "UPDATE " + Quote(slave)
                    + ".products SET PARTNER_ID = COALESCE((SELECT CAST(`VALUE` AS SIGNED) "
                      "FROM vars WHERE `VAR` = \"OWNER_ID\"), 0) WHERE ID = :ID",
                {{"ID", productId}});
}

bool TSlaveDAL::SetSlaveSupplier(const std::string& slave, int productId, int partnerId) {
    return Exec("CopyProduct",
                "UPDATE " + Quote(slave) + ".products SET PARTNER_ID = :PARTNER WHERE ID = :ID",
                {{"PARTNER", partnerId}, {"ID", productId}});
}

// A failed count returns false without writing anything.
bool TSlaveDAL::CopyStockRowIfMissing(const std::string& slave, int productId) {
    const std::string db = Quote(slave);
    const auto existing =
        Number("CopyProduct", "SELECT COUNT(*) FROM " + db + ".product_stock WHERE PROD_ID = :ID",
               {{"ID", productId}});
    if (!existing)
        return false;
    // An existing satellite stock row is kept untouched, quantities included.
    if (*existing > 0)
        return true;
    // The working row is copied and only then are STOCK and the consignment fields zeroed, so the
    // new row carries over every other column. If the insert fails, the update is skipped.
    return Exec("CopyProduct",
                "INSERT INTO " + db
                    + ".product_stock SELECT * FROM product_stock WHERE PROD_ID = :ID",
                {{"ID", productId}})
           && Exec("CopyProduct",
                   "UPDATE " + db
                       + ".product_stock SET STOCK = 0, KONSIG_FROM = 0, KONSIG_TO = 0 "
                         "WHERE PROD_ID = :ID",
                   {{"ID", productId}});
}

// Runs the satellite's own stored procedure, so its effect is defined by that database.
bool TSlaveDAL::ProcessSlaveProduct(const std::string& slave, int productId) {
    return Exec("ProcessProduct", "CALL " + Quote(slave) + ".ProcessProduct(:ID)",
                {{"ID", productId}});
}

// Same pattern as CopyProductRows: every delete runs and one failure makes the result false.
// product_stock is removed here even though CopyProductRows does not copy it.
bool TSlaveDAL::DeleteSlaveProduct(const std::string& slave, int productId) {
    const std::string db = Quote(slave);
    bool ok = Exec("DeleteProduct", "DELETE FROM " + db + ".products WHERE ID = :ID",
                   {{"ID", productId}});
    for (const char* table : {"product_prices", "product_stock", "product_dim", "product_istat"})
        ok = Exec("DeleteProduct", "DELETE FROM " + db + "." + table + " WHERE PROD_ID = :ID",
                  {{"ID", productId}})
             && ok;
    return ok;
}

// --- bills of materials and documents ---------------------------------------------------------

std::optional<TSlaveHeaderKeys> TSlaveDAL::LoadHeaderKeys(int headerId) {
    // None means the query failed. A missing header gives keys that are all 0, which callers must
    // tell apart from a real row.
    auto query = NewQuery("LoadHeaderKeys", connection_,
                          "SELECT ID, DOC_ID, DOC_TYPE, BUSINESS_YEAR, LINK_TO_DOC "
                          "FROM doc_headers WHERE ID = :ID");
    query->SetParam("ID", headerId);
    if (!ExecQueryParam(query.get()))
        return std::nullopt;
    TSlaveHeaderKeys keys;
    if (query->Eof())
        return keys;
    // Fields are read as text and parsed with LeadingInt, so a non-numeric value, such as a
    // LINK_TO_DOC that is not a product id, becomes 0.
    keys.Id = LeadingInt(query->AsText("ID"));
    keys.DocId = LeadingInt(query->AsText("DOC_ID"));
    keys.DocType = LeadingInt(query->AsText("DOC_TYPE"));
    keys.BusinessYear = LeadingInt(query->AsText("BUSINESS_YEAR"));
    keys.LinkedProductId = LeadingInt(query->AsText("LINK_TO_DOC"));
    return keys;
}

// LINK_TO_DOC is compared as text, so the product id is bound as a string. The lowest matching
// satellite id wins.
std::optional<std::pair<int, int>> TSlaveDAL::FindSlaveBom(const std::string& slave, int docType,
                                                           int productId) {
    auto query = NewQuery("FindSlaveBom", connection_,
                          "SELECT ID, DOC_ID FROM " + Quote(slave)
                              + ".doc_headers WHERE DOC_TYPE = :TYPE AND LINK_TO_DOC = :LINK "
                                "ORDER BY ID LIMIT 1");
    query->SetParam("TYPE", docType);
    query->SetParam("LINK", std::to_string(productId));
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::nullopt;
    return std::pair{static_cast<int>(query->AsInt64("ID")),
                     static_cast<int>(query->AsInt64("DOC_ID"))};
}

// Drops both staging tables so that a later CREATE TEMPORARY TABLE of either name does not fail.
void TSlaveDAL::DropBomTables() {
    (void)Exec("CopyBillOfMaterials", "DROP TEMPORARY TABLE IF EXISTS bom_headers", {});
    DropBomItems();
}

void TSlaveDAL::DropBomItems() {
    (void)Exec("CopyBillOfMaterials", "DROP TEMPORARY TABLE IF EXISTS bom_items", {});
}

// bom_items is created without a prior drop, so DropBomTables or DropBomItems must run first. The
// chain stops at the first failing statement.
bool TSlaveDAL::CopyBomItemsTo(const std::string& slave, int headerId, int targetId) {
    const std::string items = Quote(slave) + ".doc_items";
    return Exec("CopyBillOfMaterials",
                "CREATE TEMPORARY TABLE bom_items SELECT * FROM doc_items WHERE HEADER_ID = :ID",
                {{"ID", headerId}})
           && Exec("CopyBillOfMaterials", "UPDATE bom_items SET HEADER_ID = :TARGET",
                   {{"TARGET", targetId}})
           && Exec("CopyBillOfMaterials", "DELETE FROM " + items + " WHERE HEADER_ID = :TARGET",
                   {{"TARGET", targetId}})
           && Exec("CopyBillOfMaterials", "REPLACE INTO " + items + " SELECT * FROM bom_items", {});
}

// Both numbers are redrawn on each attempt because another writer may have taken them since the
// last try.
int TSlaveDAL::InsertHeaderWithNextIds(const std::string& slave, const std::string& headers,
                                       const std::string& items, int docType, int year,
                                       const std::string& user) {
    const std::string db = Quote(slave);
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        // Example: if the satellite's highest header id is 40 and the highest number of this type
        // and year is 17, the copy becomes header 41, number 18. An empty set gives 1 through
        // COALESCE.
        const auto newId = Number(
            "NextHeaderId", "SELECT COALESCE(MAX(ID), 0) + 1 FROM " + db + ".doc_headers", {});
        const auto newDocId =
            Number("NextDocId",
                   "SELECT COALESCE(MAX(DOC_ID), 0) + 1 FROM " + db
                       + ".doc_headers WHERE DOC_TYPE = :TYPE AND BUSINESS_YEAR = :YEAR",
                   {{"TYPE", docType}}, {{"YEAR", std::to_string(year)}});
        // A failed read of either number ends the copy at once, without a retry.
        if (!newId || !newDocId)
            return 0;
        if (!Exec("CopyDocument",
                  "UPDATE " + headers
                      + " SET ID = :ID, DOC_ID = :DOC_ID, DOC_TYPE = :TYPE, "
                        "BUSINESS_YEAR = :YEAR, USER_ENTRY = :USER",
                  {{"ID", *newId}, {"DOC_ID", *newDocId}, {"TYPE", docType}},
                  {{"YEAR", std::to_string(year)}, {"USER", user}}))
            return 0;
        auto insert = NewQuery("CopyDocument", connection_,
                               "INSERT INTO " + db + ".doc_headers SELECT * FROM " + headers);
        // The items' HEADER_ID is pointed at the new header only after the header insert succeeds;
        // inserting the items is left to the caller.
        if (ExecQueryParam(insert.get())) {
            if (!Exec("CopyDocument", "UPDATE " + items + " SET HEADER_ID = :ID", {{"ID", *newId}}))
                return 0;
            return static_cast<int>(*newId);
        }
        // Only a duplicate key is worth retrying with fresh numbers; any other error returns 0.
        if (insert->LastErrorKind() != TDbErrorKind::DuplicateKey)
            return 0;
    }
    return 0;
}

// The staging tables are created without dropping first, so DropBomTables must have run before
// this call.
int TSlaveDAL::CopyBomToNew(const std::string& slave, const TSlaveHeaderKeys& keys) {
    if (!Exec("CopyBillOfMaterials",
              "CREATE TEMPORARY TABLE bom_headers SELECT * FROM doc_headers WHERE ID = :ID",
              {{"ID", keys.Id}})
        || !Exec("CopyBillOfMaterials",
                 "CREATE TEMPORARY TABLE bom_items SELECT * FROM doc_items WHERE HEADER_ID = :ID",
                 {{"ID", keys.Id}}))
        return 0;
    const int newId = InsertHeaderWithNextIds(slave, "bom_headers", "bom_items", keys.DocType,
                                              keys.BusinessYear, "System");
    // A failed item insert is only logged: the new header id is still returned, so the satellite
    // may hold a header without items.
    if (newId > 0
        && !Exec("CopyBillOfMaterials",
                 "INSERT INTO " + Quote(slave) + ".doc_items SELECT * FROM bom_items", {}))
        LogMessage(4, "(Slave BoM) Items of document " + std::to_string(newId) + " not copied to "
                          + slave);
    (void)Exec("CopyBillOfMaterials", "DROP TEMPORARY TABLE IF EXISTS bom_headers", {});
    return newId;
}

bool TSlaveDAL::SetSlaveProductBom(const std::string& slave, int productId, int headerId) {
    return Exec("CopyBillOfMaterials",
                "UPDATE " + Quote(slave) + ".products SET BOM = :BOM WHERE ID = :ID",
                {{"BOM", headerId}, {"ID", productId}});
}

// PRODUCT_ID > 0 leaves out item lines without a product. A failed query gives an empty list,
// which looks the same as nothing missing.
std::vector<int> TSlaveDAL::MissingBomProducts(const std::string& slave) {
    auto query = NewQuery("CopyBillOfMaterials", connection_,
                          "SELECT DISTINCT i.PRODUCT_ID FROM bom_items i WHERE i.PRODUCT_ID > 0 "
                          "AND NOT EXISTS (SELECT 1 FROM "
                              + Quote(slave)
                              + ".products p WHERE p.ID = i.PRODUCT_ID) ORDER BY i.PRODUCT_ID");
    std::vector<int> missing;
    if (!ExecQueryParam(query.get()))
        return missing;
    for (query->First(); !query->Eof(); query->Next())
        missing.push_back(static_cast<int>(query->AsInt64(std::size_t{0})));
    return missing;
}

int TSlaveDAL::CopyDocument(const std::string& slave, int headerId, int targetType, int targetYear,
                            const std::string& user) {
    // Both staging tables are dropped before and after the copy, so a leftover table neither
    // blocks CREATE nor outlives the call.
    const auto drop = [this] {
        (void)Exec("CopyDocumentToSlave", "DROP TEMPORARY TABLE IF EXISTS tmp_headers", {});
        (void)Exec("CopyDocumentToSlave", "DROP TEMPORARY TABLE IF EXISTS tmp_items", {});
    };
    drop();
    int newId = 0;
    if (Exec("CopyDocumentToSlave",
             "CREATE TEMPORARY TABLE tmp_headers SELECT * FROM doc_headers WHERE ID = :ID",
             {{"ID", headerId}})
        && Exec("CopyDocumentToSlave",
                "CREATE TEMPORARY TABLE tmp_items SELECT * FROM doc_items WHERE HEADER_ID = :ID",
                {{"ID", headerId}})) {
        newId = InsertHeaderWithNextIds(slave, "tmp_headers", "tmp_items", targetType, targetYear,
                                        user);
        // A negative result means the header was written but its items were not: a header 41 whose
        // items fail gives -41.
        if (newId > 0
            && !Exec("CopyDocumentToSlave",
                     "INSERT INTO " + Quote(slave) + ".doc_items SELECT * FROM tmp_items", {}))
            newId = -newId; // the header is there, its items are not
    }
    drop();
    return newId;
}

// Passes the header id to the satellite's stored procedure together with two fixed arguments.
bool TSlaveDAL::RecalcSlaveDocStock(const std::string& slave, int headerId) {
    return Exec("RecalcDocStock",
                "CALL " + Quote(slave) + ".RecalcDocStock(:ID, \"0\", \"2000-01-01\")",
                {{"ID", headerId}});
}

// --- users ------------------------------------------------------------------------------------

bool TSlaveDAL::CopyUser(const std::string& slave, const std::string& login) {
    // The roles are copied only if the user row copy succeeded. Both REPLACE, so a repeated copy
    // overwrites the same rows.
    const std::string db = Quote(slave);
    return Exec("CopyUser",
                "REPLACE INTO " + db + ".users SELECT * FROM users WHERE LOGIN = :LOGIN", {},
                {{"LOGIN", login}})
           && Exec("CopyUser",
                   "REPLACE INTO " + db
                       + ".user_roles SELECT * FROM user_roles WHERE login = :LOGIN",
                   {}, {{"LOGIN", login}});
}

// The join matches on LOGIN, so a login missing in the satellite finds no row and changes nothing.
bool TSlaveDAL::CopyUserPassword(const std::string& slave, const std::string& login) {
    return Exec("CopyUserPassword",
                "UPDATE " + Quote(slave)
                    + ".users s JOIN users u ON u.LOGIN = s.LOGIN SET s.PASS = u.PASS "
                      "WHERE s.LOGIN = :LOGIN",
                {}, {{"LOGIN", login}});
}

// Same join as CopyUserPassword, copying only the ACTIVE flag.
bool TSlaveDAL::CopyUserActive(const std::string& slave, const std::string& login) {
    return Exec("ToggleActiveUser",
                "UPDATE " + Quote(slave)
                    + ".users s JOIN users u ON u.LOGIN = s.LOGIN SET s.ACTIVE = u.ACTIVE "
                      "WHERE s.LOGIN = :LOGIN",
                {}, {{"LOGIN", login}});
}

// A failed count reads as used, so a user is never deleted on a failed check.
bool TSlaveDAL::CheckUserUsed(const std::string& slave, const std::string& login) {
    return Number("CheckUserUsed",
                  "SELECT COUNT(*) FROM " + Quote(slave) + ".doc_headers WHERE USER_ENTRY = :LOGIN",
                  {}, {{"LOGIN", login}})
               .value_or(1)
           > 0;
}

// Both deletes always run, as separate statements, and the result is true only if both succeeded.
bool TSlaveDAL::DeleteUser(const std::string& slave, const std::string& login) {
    const std::string db = Quote(slave);
    const bool users = Exec("DeleteUser", "DELETE FROM " + db + ".users WHERE LOGIN = :LOGIN", {},
                            {{"LOGIN", login}});
    const bool roles = Exec("DeleteUser", "DELETE FROM " + db + ".user_roles WHERE login = :LOGIN",
                            {}, {{"LOGIN", login}});
    return users && roles;
}

} // namespace vesk
