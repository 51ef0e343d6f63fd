#pragma once

#include <string>

namespace vesk {

/// The fields of a business partner that a document carries and prints. The partner
/// record itself belongs to the partner subsystem; its loader copies these fields in. The
/// company's own record takes the same shape for the payment code.
struct TDocPartner {
    int Id = 0;
    std::string PartnerName;
    std::string Address;
    std::string Zip;
    std::string City;
    std::string Country;
    std::string TaxId;
    std::string BankAccount;
};

} // namespace vesk
