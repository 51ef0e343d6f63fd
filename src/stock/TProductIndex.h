#pragma once

#include "data/Money.h"
#include "stock/StockTypes.h"
#include "stock/TProductIndexRow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// A product list query answered from the index.
struct TProductIndexQuery {
    std::string Text;
    TStockFilterMode Filter;
    int CategoryId = 0; ///< above 0: only that category
    int ExcludeId = 0;  ///< above 0: never this product
    bool OrderByName = false;
    std::size_t Limit = 1000;
    /// Digits are looked for in the extra bar codes too (`PROD_SEARCH_EAN` not "0");
    /// otherwise only in the main one.
    bool ExtraCodes = true;
};

/// An in-memory index of every product for the till's searches and scans. A text search
/// answers what the list's SQL search would (the text anywhere in the name, codes, names of
/// manufacturer, supplier and category, description, location, lot and parameters, letter case
/// ignored; for digits also the id and the bar codes) without a round trip to the server.
///
/// Texts of three letters or more are looked up by their letter triples and confirmed on the
/// product's text; shorter ones are confirmed product by product until the limit is reached.
/// The index is built once and never changed: a fresh one replaces it.
class TProductIndex {
public:
    /// Products in ascending id order make results come in id order, as the server's do.
    explicit TProductIndex(std::vector<TProductIndexRow> rows);
    ~TProductIndex();
    TProductIndex(const TProductIndex&) = delete;
    TProductIndex& operator=(const TProductIndex&) = delete;

    [[nodiscard]] std::size_t Size() const { return entries_.size(); }
    /// Bytes held by the index, for the till's memory report.
    [[nodiscard]] std::size_t MemoryBytes() const;

    /// The product of a main or extra bar code; nullopt when none or when several products
    /// share it (the database decides those).
    [[nodiscard]] std::optional<int> IdByCode(std::string_view code) const;

    /// Positions of matching products, at most `query.Limit`, in id order (by name with
    /// `OrderByName`). `more` tells whether the limit cut the list.
    [[nodiscard]] std::vector<std::uint32_t> Search(const TProductIndexQuery& query,
                                                    bool* more = nullptr) const;

    [[nodiscard]] int Id(std::uint32_t position) const { return entries_[position].Id; }
    [[nodiscard]] std::string_view Name(std::uint32_t position) const;
    [[nodiscard]] std::string_view EAN(std::uint32_t position) const;
    [[nodiscard]] std::string_view Manufacturer(std::uint32_t position) const;
    [[nodiscard]] double Stock(std::uint32_t position) const { return entries_[position].Stock; }
    [[nodiscard]] Money PriceRetailWithTax(std::uint32_t position) const {
        return Money::FromRaw(entries_[position].PriceRaw);
    }

    /// Letter case folded as the search compares it (ASCII and the Latin letters of
    /// Slovenian and its neighbours).
    [[nodiscard]] static std::string Fold(std::string_view text);

private:
    struct TSpan {
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
    };
    struct TEntry {
        int Id = 0;
        int TypeId = 0;
        int BillOfMaterials = 0;
        std::uint32_t NameRank = 0;
        double Stock = 0;
        double KonsigFrom = 0;
        double KonsigTo = 0;
        std::int64_t PriceRaw = 0;
        TSpan Name, EAN, Manufacturer; ///< in the display arena
        TSpan Text;                    ///< folded searched text
        TSpan Codes;                   ///< folded bar codes, searched for digits only
        std::uint8_t Flags = 0;
    };
    struct TCode {
        TSpan Code;
        int Id = 0;
    };

    [[nodiscard]] std::string_view Display(TSpan span) const;
    [[nodiscard]] std::string_view Folded(TSpan span) const;
    [[nodiscard]] bool Passes(const TEntry& entry, const TProductIndexQuery& query) const;
    [[nodiscard]] bool Contains(const TEntry& entry, std::string_view folded, bool digits,
                                bool extraCodes) const;
    void BuildTrigrams();
    void BuildCodes(const std::vector<TProductIndexRow>& rows);
    void BuildNameRanks();
    [[nodiscard]] std::optional<std::uint32_t> PositionOfId(int id) const;

    std::vector<TEntry> entries_;
    std::string display_;
    std::string folded_;
    std::vector<TCode> codes_; ///< sorted by code
    // Trigram postings in compressed rows: keys sorted, offsets into one postings array.
    std::vector<std::uint32_t> trigramKeys_;
    std::vector<std::uint32_t> trigramStarts_;
    std::vector<std::uint32_t> postings_;
};

} // namespace vesk
