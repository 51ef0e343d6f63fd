#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk {

class TDbConnection;

/// The stored routines of the shared database, each called with the arguments its callers
/// pass, bound as parameters. The routines belong to the back office; this is the one place
/// that knows how they are called. A failing call is logged by the query layer and comes
/// back as false / nullopt; nothing raises.
class TDbRoutines {
public:
    /// `connection` is not owned and must outlive the object.
    explicit TDbRoutines(TDbConnection& connection);

    /// `GetNextDocFursId`: the next fiscal invoice number of the premises and device in the
    /// business year; nullopt when the call failed or returned no row.
    [[nodiscard]] std::optional<std::int64_t> GetNextDocFursId(const std::string& businessYear,
                                                               const std::string& premises,
                                                               const std::string& device);
    /// `VelmoraSendSms`: queues a text message.
    [[nodiscard]] bool VelmoraSendSms(const std::string& phoneNumber, const std::string& text);
    /// `SaveDocVersion`: a numbered copy of the stored header and its items.
    [[nodiscard]] bool SaveDocVersion(std::int64_t headerId);
    /// `ArchiveYear` / `DearchiveYear`: moves the year's documents to the archive and back.
    [[nodiscard]] bool ArchiveYear(const std::string& businessYear);
    [[nodiscard]] bool DearchiveYear(const std::string& businessYear);
    /// `ProcessPartner`: the back office's follow-up of a saved partner.
    [[nodiscard]] bool ProcessPartner(std::int64_t partnerId);
    /// `RecalcDocPayments`: the header's paid sum follows its payments; `paymentMode` is 1
    /// after a payment was deleted.
    [[nodiscard]] bool RecalcDocPayments(std::int64_t headerId, std::int64_t paymentMode);
    /// `RecalcDocStock`: stock of the document's products, with the consignment flag passed
    /// as "1"/"0" and the date of the last inventory as SQL date text ("" for none).
    [[nodiscard]] bool RecalcDocStock(std::int64_t docUniq, bool consignment,
                                      const std::string& lastInventoryDate);
    /// `RemoveDocFromStock`: the document's lines leave the stock; consignment as 1/0.
    [[nodiscard]] bool RemoveDocFromStock(std::int64_t docUniq, bool consignment);
    /// `GetProductStock(product, 0)`: the product's stock quantity; nullopt on failure.
    [[nodiscard]] std::optional<double> GetProductStock(std::int64_t productId);
    /// `ProcessProduct`: completes a saved product's price, stock and statistics rows.
    [[nodiscard]] bool ProcessProduct(std::int64_t productId);
    /// `UpdateProductsSupplier` / `UpdateProductsSupplierEx`: the document's partner becomes
    /// its products' supplier (and `location` their storage location).
    [[nodiscard]] bool UpdateProductsSupplier(std::int64_t docUniq);
    [[nodiscard]] bool UpdateProductsSupplierEx(std::int64_t docUniq, const std::string& location);
    /// `ProcessDoc`: the back office's follow-up of a saved document.
    [[nodiscard]] bool ProcessDoc(std::int64_t docUniq);

private:
    TDbConnection& connection_;
};

} // namespace vesk
