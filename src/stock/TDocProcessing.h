#pragma once

// The processing that runs around every document save: prices carried into the products,
// price-change records applied when their day has come, the price-level adjustment, stock
// moved, production sheets and stock changes built from bills of materials, and after the
// commit the registration with the tax authority, the links back to the source document and
// the lines for other databases.

#include "documents/IDocProcessing.h"

#include <functional>
#include <memory>
#include <string>

namespace vesk {

class IDocEnvironment;
class TDataset;
class TDocManager;
class TDocument;
class TFursResender;
class TStockItem;
class TStockManager;
class TTableManager;

/// What the stages take from the settings.
struct TDocProcessingSettings {
    /// The company's own partner (owner of internal documents).
    int CompanyPartnerId = 1;
    /// The schema the till works on; lines for other databases never go back to it.
    std::string SchemaName;
    /// Where a missing bill of materials is reported by SMS; empty sends none. The root
    /// takes it from the database variable "BOM_SMS_PHONE" when it is not given.
    std::string MissingBomSmsPhone;
    /// Folder of the files attached to documents ("VESKBOX_" parameters); empty copies none.
    std::string BoxFolder;
};

class TDocProcessing final : public IDocProcessing {
public:
    /// Hands a document for another database to the messaging layer: the topic and the
    /// document. False when it could not be sent.
    using TMultiDbSender = std::function<bool(
        const std::string& topic, const std::string& targetSchema, TDocument& document)>;

    /// Moves the partner payments of document `fromHeaderId` to the document that uses it
    /// (id and number). False when one could not be saved.
    using TPaymentMover =
        std::function<bool(int fromHeaderId, int toHeaderId, const std::string& toNumber)>;

    /// None is owned; all must outlive the processing.
    TDocProcessing(TDocManager& documents, IDocEnvironment& environment, TStockManager& stock,
                   TTableManager& tables, TDocProcessingSettings settings);

    /// Registration with the tax authority after the save; without it nothing is registered.
    void SetFiscal(TFursResender* fiscal) { fiscal_ = fiscal; }
    void SetMultiDbSender(TMultiDbSender sender) { multiDbSender_ = std::move(sender); }
    /// Without it payments never follow a document (MOVE_PAY).
    void SetPaymentMover(TPaymentMover mover) { paymentMover_ = std::move(mover); }
    /// "Today" for price-change records; the machine's clock unless a test pins it.
    void SetClock(std::function<double()> daysNow) { daysNow_ = std::move(daysNow); }

    [[nodiscard]] bool PreProcessing(TDocument& document) override;
    [[nodiscard]] bool StockProcessing(TDocument& document) override;
    [[nodiscard]] bool ExtraProcessing(TDocument& document) override;
    [[nodiscard]] bool PostProcessing(TDocument& document, bool rebuild, bool wasNew) override;
    [[nodiscard]] bool ClearAllStocks(bool konsig) override;
    [[nodiscard]] bool InvalidateStocks(const TDocument& document) override;

    /// Carries the document's prices into its products. False when a product could not be
    /// saved (the save is then rolled back).
    [[nodiscard]] bool CalculateDocPrices(TDocument& document);
    /// Builds (or rebuilds, or removes) the price-level adjustment of an input document.
    [[nodiscard]] bool CreateDocNivelacija(TDocument& document);

    /// True for a name that can be both a database name and an MQTT topic level: letters,
    /// digits, "_" and "$", at most 64 characters.
    [[nodiscard]] static bool IsValidSchemaName(const std::string& name);
    /// True for "year-type-number" with year and type at least 1 and number at least 0.
    [[nodiscard]] static bool IsDocReference(const std::string& link);

private:
    /// The linked document of `typeId` rebuilt from scratch: a stored one is deleted (its
    /// stock taken back) and a new one made, so no stale row id survives. Null on failure.
    [[nodiscard]] std::unique_ptr<TDocument> FreshLinked(int typeId, const TDocument& source);
    [[nodiscard]] bool CreateProductionSheet(TDocument& document);
    [[nodiscard]] bool CreateStockChange(TDocument& document);
    [[nodiscard]] bool ApplyPriceChangeRecord(TDocument& document);
    [[nodiscard]] bool MovePayments(const TDocument& document);
    void TrackSource(TDocument& document);
    void CopyBoxFiles(const TDocument& document);
    void SendMultiDb(const TDocument& document);
    [[nodiscard]] bool RegisterFiscal(TDocument& document);
    [[nodiscard]] int VariableInt(const std::string& name, int defaultValue);
    /// Header id of the business year's last inventory result; 0 when none.
    [[nodiscard]] int LastInventoryDoc();
    [[nodiscard]] double Today() const;
    [[nodiscard]] bool MovesStock(const TDocument& document) const;

    TDocManager& documents_;
    IDocEnvironment& environment_;
    TStockManager& stock_;
    TTableManager& tables_;
    TDocProcessingSettings settings_;
    TFursResender* fiscal_ = nullptr;
    TMultiDbSender multiDbSender_;
    TPaymentMover paymentMover_;
    std::function<double()> daysNow_;
    int nestedBuild_ = 0; // depth of documents built from bills of materials
};

} // namespace vesk
