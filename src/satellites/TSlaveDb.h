#pragma once

#include <string>
#include <vector>

namespace vesk {

/// One satellite database: a further database of the same schema on the same server that
/// receives copies of products, partners, users and bills of materials. A row of
/// `type_slave_db`.
class TSlaveDb {
public:
    std::string DbName;
    /// The option entries, upper-cased.
    std::vector<std::string> Params;
    bool Active = false;
    std::string CopyProducts = "ALL";
    std::string CopyUsers = "ALL";
    std::string CopyDocuments = "BILL_OF_MATERIALS";
    std::string CopyPartners = "ALL";

    /// Upper-cases `text` and splits it into entries at commas and blanks; text inside double
    /// quotes stays one entry (without its quotes).
    void SetParamsText(const std::string& text);

    /// A copied product gets the company itself as its supplier.
    [[nodiscard]] bool HideSupplier() const;
    /// Copies of products and partners are announced to the satellite's own programs.
    [[nodiscard]] bool CascadeUpdateProduct() const;
    /// The `partners` columns by which a partner is found in the satellite, in order:
    /// the value of PARTNER_FIELDS split at ";", or TAX_ID alone when that names none.
    [[nodiscard]] std::vector<std::string> PartnerFindFields() const;

private:
    [[nodiscard]] bool HasParam(const std::string& entry) const;
};

} // namespace vesk
