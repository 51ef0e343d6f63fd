#include "sale/TOrderDesk.h"

#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/ICheckoutServices.h"
#include "sale/TOrderClaim.h"
#include "sale/TOrderVersion.h"

#include <utility>

namespace vesk {
namespace {

std::string SourceLink(int sourceId) {
    return "SOURCE:" + std::to_string(sourceId);
}

} // namespace

TOrderDesk::TOrderDesk(ICheckoutServices& services, ICheckoutPrompts& prompts,
                       const TCheckoutSettings& settings)
    : services_(services)
    , prompts_(prompts)
    , settings_(settings) {}

void TOrderDesk::Remember(int headerId) {
    const auto stored = headerId > 0 ? services_.LoadDocument(headerId) : nullptr;
    version_ = stored ? TOrderVersion::Of(*stored) : std::string();
}

std::unique_ptr<TDocument> TOrderDesk::OpenTable(int sourceId, const std::string& description) {
    if (settings_.OrderDocTypeId < 1) {
        LogMessage(TLogLevel::Error, "AppSettings.Server.DefaultSourceDocTypeId < 1!");
        return nullptr;
    }
    auto order = services_.LoadByLink(settings_.OrderDocTypeId, SourceLink(sourceId));
    if (!order) {
        order = services_.NewDocument(settings_.OrderDocTypeId);
        if (!order)
            return nullptr;
        order->Link = SourceLink(sourceId);
    }
    order->Param6 = description;
    Remember(order->Uniq);
    return order;
}

std::unique_ptr<TDocument> TOrderDesk::OpenOrder(int headerId) {
    auto order = services_.LoadDocument(headerId);
    Remember(order ? order->Uniq : 0);
    return order;
}

std::unique_ptr<TDocument> TOrderDesk::MoveToOrder(const TDocument& current, int sourceId,
                                                   const std::string& description) {
    auto order = OpenTable(sourceId, description);
    if (!order)
        return nullptr;
    // Onto the table's stored order, or onto its new one: the sale on the screen becomes the
    // table's order with the sale's partner and notes.
    if (order->Uniq <= 0) {
        order->Partner = current.Partner;
        order->Notes = current.Notes;
        order->NotesEx = current.NotesEx;
    }
    for (const auto& item : current.Specification()) {
        auto copy = item->Clone(order.get());
        // The kitchen and the bar ticket are told apart by the product.
        copy->Product = item->Product;
        (void)order->AddSpecification(std::move(copy));
    }
    order->Param6 = description;
    order->RecalcDocValues();
    return order;
}

TCheckoutResult TOrderDesk::SaveOrder(TDocument& order) {
    TCheckoutResult result;
    AdoptStoredTableOrder(order, result);
    TOrderClaim claim(services_);
    if (order.Uniq > 0) {
        if (!claim.Take(order.Uniq)) {
            result.Errors.emplace_back(
                "Naročilo pravkar zaključuje druga blagajna. Poskusi znova čez nekaj trenutkov.");
            return result;
        }
        auto stored = services_.LoadDocument(order.Uniq);
        if (stored && TOrderVersion::Of(*stored) != version_) {
            // Another till saved the order since this one read it: its rows stay, this
            // till's new rows are added to them.
            auto rows = stored->TakeSpecification();
            for (auto& item : order.TakeSpecification())
                if (item->IsNew)
                    rows.push_back(std::move(item));
            order.SetSpecification(std::move(rows));
            order.RecalcDocValues();
            result.Warnings.emplace_back("Naročilo je medtem dopolnila druga blagajna; njene "
                                         "postavke so ohranjene.");
            LogMessage(TLogLevel::Info, "(SaveOrder) Order ID=" + std::to_string(order.Uniq)
                                            + " was changed on another till; rows merged");
        }
    }
    TSaleCheckout checkout(services_, prompts_, settings_);
    checkout.StampNewOrderItems(order);
    auto saved = checkout.Finish(order, true);
    saved.Warnings.insert(saved.Warnings.begin(), result.Warnings.begin(), result.Warnings.end());
    if (!saved.Saved())
        return saved;
    // What was saved is no longer new: the next tickets carry only what is added after.
    for (std::size_t i = 0; i < order.ItemCount(); ++i)
        order.Item(i).IsNew = false;
    Remember(saved.Uniq);
    return saved;
}

void TOrderDesk::AdoptStoredTableOrder(TDocument& order, TCheckoutResult& result) {
    if (order.Uniq > 0 || settings_.OrderDocTypeId < 1 || order.Link.rfind("SOURCE:", 0) != 0)
        return;
    auto stored = services_.LoadByLink(settings_.OrderDocTypeId, order.Link);
    if (!stored)
        return;
    // Two tills opened the free table at once and the other saved first: a table keeps one
    // order, so this till's rows join it.
    auto rows = stored->TakeSpecification();
    for (auto& item : order.TakeSpecification())
        rows.push_back(std::move(item));
    stored->SetSpecification(std::move(rows));
    stored->Param6 = order.Param6;
    stored->RecalcDocValues();
    order = std::move(*stored);
    // The stored rows as they are now: the merge below finds nothing more to take.
    Remember(order.Uniq);
    result.Warnings.emplace_back("Naročilo je medtem dopolnila druga blagajna; njene "
                                 "postavke so ohranjene.");
}

void TOrderDesk::AfterBilling(TDocument& order, TBillingResult& result) {
    if (result.ReloadedOrder) {
        Remember(result.ReloadedOrder->Uniq);
        return;
    }
    Remember(order.Uniq);
}

TBillingResult TOrderDesk::Bill(TDocument& order, TOrderBilling::TOptions options) {
    options.StoredVersion = version_;
    TOrderBilling billing(services_, prompts_, settings_);
    auto result = billing.OrderToDocument(order, options);
    AfterBilling(order, result);
    return result;
}

TBillingResult TOrderDesk::PayPart(TDocument& order) {
    TOrderBilling billing(services_, prompts_, settings_);
    auto result = billing.PayPart(order, version_);
    AfterBilling(order, result);
    return result;
}

} // namespace vesk
