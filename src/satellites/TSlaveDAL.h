#pragma once

#include "satellites/TDocTypeSlave.h"
#include "satellites/TSlaveDb.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDataset;
class TDbConnection;

/// The header values a bill-of-materials or document copy starts from; text that is not a
/// number reads as 0.
struct TSlaveHeaderKeys {
    int Id = 0;
    int DocId = 0;
    int DocType = 0;
    int BusinessYear = 0;
    int LinkedProductId = 0; ///< LINK_TO_DOC: the product a bill of materials belongs to
};

/// The SQL of the satellite copies. A satellite is reached on the one shared connection by
/// qualifying its tables with its database name; that name and the partner search columns
/// come from configuration, so they are used only after the server confirmed them
/// (`DbExists`, `PartnerColumnExists`) and always as quoted identifiers. Every value is a
/// bound parameter. Failed statements are logged by the query layer and reported as false /
/// 0 / none.
class TSlaveDAL {
public:
    /// `connection` is not owned. The list of active satellites is read at its first use, so
    /// a till that never saves a product or partner never asks for it.
    explicit TSlaveDAL(TDbConnection* connection);

    [[nodiscard]] TDbConnection* Connection() const { return connection_; }
    [[nodiscard]] const std::vector<std::unique_ptr<TSlaveDb>>& SlaveDbList2() {
        EnsureList();
        return list_;
    }
    [[nodiscard]] bool Active() {
        EnsureList();
        return !list_.empty();
    }
    /// Drops and reloads the satellite list.
    void ReloadList();

    // --- look-ups ----------------------------------------------------------------------------
    [[nodiscard]] bool DbExists(const std::string& name);
    /// True when `column` is a column of `partners` in the working database and in `slave`.
    [[nodiscard]] bool PartnerColumnExists(const std::string& slave, const std::string& column);
    [[nodiscard]] std::unique_ptr<TDataset> ViewSlaveList(bool showInactive);
    [[nodiscard]] std::string GetDbParams(const std::string& name);
    [[nodiscard]] std::vector<TDocTypeSlave> GetDocumentTransfersSlave(int docType);
    [[nodiscard]] std::optional<TDocTypeSlave> LoadDocTypeSlave(int docType);
    /// The value of a working database variable; empty when missing.
    [[nodiscard]] std::string Variable(const std::string& name);

    // --- partners ----------------------------------------------------------------------------
    /// The text of a (confirmed) `partners` column for a working partner; empty when none.
    [[nodiscard]] std::string PartnerColumnValue(const std::string& column, int partnerId);
    /// Id of the first satellite partner whose column holds `value`; 0 when none.
    [[nodiscard]] int FindSlavePartner(const std::string& slave, const std::string& column,
                                       const std::string& value);
    /// The satellite's highest partner id + 1 (an empty table gives 1); 0 on failure.
    [[nodiscard]] int NextSlavePartnerId(const std::string& slave);
    /// Copies the working partner row into the satellite as `targetId` with the owner
    /// "System": replacing the satellite row of a found partner, or inserting a new one
    /// (`isNew`), in which case a taken id is drawn again. The id written; 0 on failure.
    [[nodiscard]] int CopyPartnerRow(const std::string& slave, int partnerId, int targetId,
                                     bool isNew);
    [[nodiscard]] bool SlavePartnerInUse(const std::string& slave, int slavePartnerId);
    [[nodiscard]] bool DeleteSlavePartner(const std::string& slave, int slavePartnerId);

    // --- products ----------------------------------------------------------------------------
    [[nodiscard]] bool SlaveProductExists(const std::string& slave, int productId);
    /// Copies the products row and its prices, dimensions and statistics rows, replacing.
    [[nodiscard]] bool CopyProductRows(const std::string& slave, int productId);
    /// The satellite product's supplier becomes the company (variable OWNER_ID).
    [[nodiscard]] bool SetSlaveSupplierToOwner(const std::string& slave, int productId);
    [[nodiscard]] bool SetSlaveSupplier(const std::string& slave, int productId, int partnerId);
    /// Adds the stock row with zero quantities when the satellite has none; an existing row
    /// is kept as it is.
    [[nodiscard]] bool CopyStockRowIfMissing(const std::string& slave, int productId);
    [[nodiscard]] bool ProcessSlaveProduct(const std::string& slave, int productId);
    [[nodiscard]] bool DeleteSlaveProduct(const std::string& slave, int productId);

    // --- bills of materials and documents --------------------------------------------------
    [[nodiscard]] std::optional<TSlaveHeaderKeys> LoadHeaderKeys(int headerId);
    /// Id and number of the satellite bill of materials of that type for the product.
    [[nodiscard]] std::optional<std::pair<int, int>> FindSlaveBom(const std::string& slave,
                                                                  int docType, int productId);
    void DropBomTables();
    /// Replaces the items of satellite header `targetId` with the working header's items;
    /// `bom_items` holds them afterwards.
    [[nodiscard]] bool CopyBomItemsTo(const std::string& slave, int headerId, int targetId);
    /// Copies the working header and items as a new satellite document (next id, next number
    /// of its type and year, entered by "System"); `bom_items` holds the items afterwards.
    /// The new header id; 0 on failure.
    [[nodiscard]] int CopyBomToNew(const std::string& slave, const TSlaveHeaderKeys& keys);
    [[nodiscard]] bool SetSlaveProductBom(const std::string& slave, int productId, int headerId);
    /// Products named by `bom_items` that the satellite lacks, in id order.
    [[nodiscard]] std::vector<int> MissingBomProducts(const std::string& slave);
    void DropBomItems();
    /// Copies a working document into the satellite as a new one of `targetType` in
    /// `targetYear`, entered by `user`; the new header id, 0 when the header was not written.
    [[nodiscard]] int CopyDocument(const std::string& slave, int headerId, int targetType,
                                   int targetYear, const std::string& user);
    [[nodiscard]] bool RecalcSlaveDocStock(const std::string& slave, int headerId);

    // --- users -------------------------------------------------------------------------------
    [[nodiscard]] bool CopyUser(const std::string& slave, const std::string& login);
    [[nodiscard]] bool CopyUserPassword(const std::string& slave, const std::string& login);
    [[nodiscard]] bool CopyUserActive(const std::string& slave, const std::string& login);
    [[nodiscard]] bool CheckUserUsed(const std::string& slave, const std::string& login);
    [[nodiscard]] bool DeleteUser(const std::string& slave, const std::string& login);

    /// `name` as a quoted identifier (backticks, inner backticks doubled).
    [[nodiscard]] static std::string Quote(const std::string& name);

private:
    void EnsureList() {
        if (!listLoaded_)
            LoadList();
    }
    void LoadList();
    [[nodiscard]] bool Exec(const char* name, const std::string& sql,
                            const std::vector<std::pair<const char*, std::int64_t>>& numbers,
                            const std::vector<std::pair<const char*, std::string>>& texts = {});
    [[nodiscard]] std::optional<std::int64_t>
    Number(const char* name, const std::string& sql,
           const std::vector<std::pair<const char*, std::int64_t>>& numbers,
           const std::vector<std::pair<const char*, std::string>>& texts = {});
    /// Renumbers the one row of temporary `headers` (and its items in `items`) as the
    /// satellite's next header and document number, inserts both and retries with fresh
    /// numbers when another writer took them. The new header id; 0 when the header failed.
    [[nodiscard]] int InsertHeaderWithNextIds(const std::string& slave, const std::string& headers,
                                              const std::string& items, int docType, int year,
                                              const std::string& user);

    TDbConnection* connection_;
    std::vector<std::unique_ptr<TSlaveDb>> list_;
    bool listLoaded_ = false;
};

} // namespace vesk
