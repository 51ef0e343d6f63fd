/*
 * Adapts the partner, register, table and document managers to the partner entry's service
 * interface. Every manager comes in through TParts and may be null, in which case the services
 * that need it return nothing.
 */
#pragma once

#include "sale/IPartnerEntryServices.h"

#include <functional>

namespace vesk {

class TDocManager;
class TPartnerManager;
class TRegisterLookup;
class TTableManager;

/// The partner entry's services over the till's managers.
class TPartnerEntryServices : public IPartnerEntryServices {
public:
    /// None is owned. `Register` may be null (no company register configured).
    struct TParts {
        TPartnerManager* Partners = nullptr;
        TRegisterLookup* Register = nullptr;
        TTableManager* Tables = nullptr;
        // Preferred source of the default partner id; without it the partner manager's default
        // partner is loaded.
        TDocManager* Documents = nullptr;
        // Returned unchanged by BillPartnerGroup.
        std::string BillPartGroup;
        // Sent as the application title with each logged event.
        std::string ApplicationTitle = "VeskPOS";
        // Asked for the operator's name each time an event is logged; may be left empty.
        std::function<std::string()> Operator;
    };

    explicit TPartnerEntryServices(TParts parts);

    [[nodiscard]] std::unique_ptr<TPartner> Load(int id) override;
    [[nodiscard]] std::unique_ptr<TPartner> LoadByTaxNumber(const std::string& taxId) override;
    [[nodiscard]] std::vector<std::unique_ptr<TPartner>>
    SearchRegister(const std::string& taxId) override;
    [[nodiscard]] std::unique_ptr<TPartner> NewPartner(const std::string& countryCode) override;
    [[nodiscard]] int Save(TPartner& partner) override;
    void LogEvent(int eventId, const std::string& text, int eventType) override;
    [[nodiscard]] int DefaultPartnerId() override;
    [[nodiscard]] std::string BillPartnerGroup() override { return parts_.BillPartGroup; }
    [[nodiscard]] std::vector<TPartnerListRow> Partners(const std::string& filter,
                                                        const std::string& group) override;
    [[nodiscard]] std::vector<TCountryRow> Countries() override;
    [[nodiscard]] std::vector<TZipRow> Zips(int countryId) override;

private:
    TParts parts_;
};

} // namespace vesk
