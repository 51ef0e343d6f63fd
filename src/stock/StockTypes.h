#pragma once

// Small value types of the product lists and the stock modes.

#include <cstdint>
#include <initializer_list>

namespace vesk {

/// Filters of a product list; `TStockFilterMode` is a set of them.
enum class TStockFilters {
    fOnStock,
    fServices,
    fMaterial,
    fMostUsed,
    fLessUsed,
    fKonsigFrom,
    fKonsigTo,
    fActive,
    fBelowMinimal,
    fBelowZero,
    fOnlyPublic,
    fCompex,
    fBills,
    fCustomView,
};

/// A set of `TStockFilters`; bit n stands for member n.
class TStockFilterMode {
public:
    constexpr TStockFilterMode() = default;
    constexpr TStockFilterMode(std::initializer_list<TStockFilters> filters) {
        for (const auto filter : filters)
            bits_ |= Bit(filter);
    }
    [[nodiscard]] constexpr bool Has(TStockFilters filter) const {
        return (bits_ & Bit(filter)) != 0;
    }
    constexpr void Add(TStockFilters filter) { bits_ |= Bit(filter); }
    [[nodiscard]] constexpr std::uint32_t Bits() const { return bits_; }

private:
    static constexpr std::uint32_t Bit(TStockFilters filter) {
        return std::uint32_t{1} << static_cast<unsigned>(filter);
    }
    std::uint32_t bits_ = 0;
};

enum class TStockManagerMode { smmNormal = 0, smmInventory = 1 };

/// How the processing pipeline values purchases.
enum class TStockValueMode {
    svmVelmora,
    svmPovprecneCeneDrsece,
    svmPovprecneCeneTehtane,
    svmFifo,
};

} // namespace vesk
