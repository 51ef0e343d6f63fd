#pragma once

// The software supplier as the tax authority knows it: sent with every business premises
// registration and in the fiscal settings text. Configuration of the build.

#include <string>

namespace vesk {

struct TSoftwareSupplier {
    std::string TaxNumber; ///< the eight digits, without the country prefix
    std::string Name;
    std::string Address;

    bool operator==(const TSoftwareSupplier&) const = default;
};

} // namespace vesk
