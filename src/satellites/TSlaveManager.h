#pragma once

#include "satellites/TDocTypeSlave.h"
#include "satellites/TSlaveDAL.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vesk {

class ISlaveNotifier;
class TDataset;
class TDbConnection;
class TPartner;
class TPartnerManager;
class TStockItem;
class TStockManager;
class TTableManager;

/// Pushes master data into the satellite databases right after each save in the working
/// database: products with their prices and bills of materials, partners and operators.
/// Each satellite's configuration decides what it receives. Nothing is returned to the
/// callers' rules: every operation logs what it did, and the bool results only say whether
/// every statement ran (the satellite copiers pass that on). Used from one thread.
class TSlaveManager {
public:
    /// Loads the satellite list once. `connection` and `tables` are not owned.
    TSlaveManager(TDbConnection* connection, TTableManager& tables);
    ~TSlaveManager();
    TSlaveManager(const TSlaveManager&) = delete;
    TSlaveManager& operator=(const TSlaveManager&) = delete;

    /// Not owned; the managers are created after this one. Without the stock manager no
    /// product is copied, without the partner manager no partner.
    void SetStockManager(TStockManager* stock) { stock_ = stock; }
    void SetPartnerManager(TPartnerManager* partners) { partners_ = partners; }
    /// Not owned; null sends nothing.
    void SetNotifier(ISlaveNotifier* notifier) { notifier_ = notifier; }

    [[nodiscard]] bool Active() const { return dal_->Active(); }
    [[nodiscard]] TSlaveDAL& DAL() { return *dal_; }

    bool CopyProduct(int productId);
    bool DeleteProduct(int productId);
    bool CopyPartner(int partnerId);
    bool DeletePartner(int partnerId);
    bool CopyUser(const std::string& login);
    bool CopyUserPassword(const std::string& login);
    bool DeleteUser(const std::string& login);
    bool ToggleActiveUser(const std::string& login);
    bool CopyBillOfMaterials(int headerId);
    /// Copies a working document into `satellite` as a new document of `targetType`.
    bool CopyDocumentToSlave(const std::string& satellite, int headerId, int targetType,
                             const std::string& userName);

    [[nodiscard]] std::vector<TDocTypeSlave> GetDocumentTransfersSlave(int docType);
    [[nodiscard]] std::unique_ptr<TDataset> ViewSlaveList(bool showInactive);
    [[nodiscard]] std::string GetDbParams(const std::string& satellite);
    [[nodiscard]] bool DbExists(const std::string& satellite);

private:
    /// The satellite exists on the server (a missing one is logged and skipped).
    [[nodiscard]] bool Reachable(const TSlaveDb& slave);
    [[nodiscard]] static bool PassesProductFilter(const TSlaveDb& slave, const TStockItem& product);
    [[nodiscard]] static bool PassesPartnerFilter(const TSlaveDb& slave, const TPartner& partner,
                                                  int foundId);
    /// The satellite's id of the working partner by the configured search columns; 0.
    [[nodiscard]] int FindSlavePartnerId(const TSlaveDb& slave, int partnerId);
    bool CopyProductInto(const TSlaveDb& slave, const TStockItem& product);
    bool CopyBomInto(const TSlaveDb& slave, int headerId);
    void TableLog(int eventId, const std::string& text, const std::string& appName, int eventType);

    std::unique_ptr<TSlaveDAL> dal_;
    TTableManager& tables_;
    TStockManager* stock_ = nullptr;
    TPartnerManager* partners_ = nullptr;
    ISlaveNotifier* notifier_ = nullptr;
    /// Bills of materials being copied, so a bill that reaches itself through its components
    /// is not copied again inside its own copy.
    std::set<int> bomsInProgress_;
};

} // namespace vesk
