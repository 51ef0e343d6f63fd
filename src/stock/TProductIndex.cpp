/*
 * Builds an immutable in-memory product index from rows and answers text, bar-code and id lookups
 * from it. The constructor sorts the rows by id. It copies the shown texts into one display string
 * and the case-folded searched texts into another, and each entry keeps offset and length spans
 * into them. It then builds a code table sorted by code, compressed trigram posting lists and a
 * name rank per entry. Search folds the query, takes candidates from the rarest trigram or from a
 * full scan, confirms each one by substring on the folded text, and filters it with Passes.
 */
#include "stock/TProductIndex.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace vesk {
namespace {

// Bits packed into TEntry::Flags, so four booleans take one byte; Passes tests them with masks.
enum TEntryFlag : std::uint8_t {
    kActive = 1,
    kService = 2,
    kPublic = 4,
    kBill = 8,
};

// Lowers one code point from ASCII, Latin-1 or Latin Extended-A; any other code point is returned
// unchanged.
char32_t LowerCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c + 32;
    }
    // Latin-1: À..Þ except ×.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 32;
    }
    // Latin Extended-A pairs (Č/č, Š/š, Ž/ž, Ć/ć, Đ/đ, Ł/ł ...).
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        // In these ranges the capital is the even code point and the small letter the odd one
        // after it. Setting bit 0 lowers a capital and leaves a small letter as it is: Č U+010C
        // becomes U+010D č.
        return c | 1U;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        // Here the pairs start on an odd code point, so only an odd capital moves up by one: Ž
        // U+017D becomes U+017E ž, while ž stays.
        return (c & 1U) ? c + 1 : c;
    }
    return c;
}

// Encodes a code point as one to four UTF-8 bytes by its size. The letters LowerCodePoint lowers
// stay below 0x800, so a lowered two-byte letter is written back as two bytes.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Packs three bytes starting at `at` into a 24-bit key with the first byte highest: "abc" gives
// 0x616263. The caller must keep at + 2 inside the text.
std::uint32_t Trigram(std::string_view text, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << 16)
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 1])) << 8)
           | static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 2]));
}

// False on empty text, so an empty query never counts as a number.
bool IsDigits(std::string_view text) {
    return !text.empty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts reserved capacity, not used size, so the memory report includes slack.
template <typename T> std::size_t Bytes(const std::vector<T>& vector) {
    return vector.capacity() * sizeof(T);
}

} // namespace

// Decodes UTF-8 one sequence at a time, taking the sequence length from the lead byte, and writes
// each lowered code point back as UTF-8.
std::string TProductIndex::Fold(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            folded += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 32 : lead);
            ++i;
            continue;
        }
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A continuation byte met in lead position (length 1), or a sequence cut off by the end of
        // the text, is copied byte for byte instead of being decoded.
        if (i + length > text.size() || length == 1) {
            folded += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The lead byte keeps 5, 4 or 3 payload bits and each following byte adds 6. C4 8C gives
        // (0x04 << 6) | 0x0C = 0x10C, which is Č.
        char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        AppendUtf8(folded, LowerCodePoint(c));
        i += length;
    }
    return folded;
}

TProductIndex::TProductIndex(std::vector<TProductIndexRow> rows) {
    // Sorting by id lets PositionOfId binary-search entries_ and puts every posting list, and so
    // every unordered result, in id order.
    std::sort(rows.begin(), rows.end(),
              [](const TProductIndexRow& a, const TProductIndexRow& b) { return a.Id < b.Id; });
    entries_.reserve(rows.size());
    // Appends a text to the display arena and returns its place there as 32-bit offset and length.
    const auto addDisplay = [this](std::string_view text) {
        TSpan span{static_cast<std::uint32_t>(display_.size()),
                   static_cast<std::uint32_t>(text.size())};
        display_ += text;
        return span;
    };
    for (const TProductIndexRow& row : rows) {
        TEntry entry;
        entry.Id = row.Id;
        entry.TypeId = row.TypeId;
        entry.BillOfMaterials = row.BillOfMaterials;
        entry.Stock = row.Stock;
        entry.KonsigFrom = row.StockKonsigFrom;
        entry.KonsigTo = row.StockKonsigTo;
        entry.PriceRaw = row.PriceRetailWithTax.Raw();
        entry.Flags =
            static_cast<std::uint8_t>((row.Active ? kActive : 0) | (row.IsService ? kService : 0)
                                      | (row.IsPublic ? kPublic : 0) | (row.IsBill ? kBill : 0));
        entry.Name = addDisplay(row.Name);
        entry.EAN = addDisplay(row.EAN);
        entry.Manufacturer = addDisplay(row.Manufacturer);

        // The searched columns, one per line: a text never spans two of them.
        std::string text = row.Name;
        const auto add = [&text](std::string_view column) {
            if (!column.empty()) {
                text += '\n';
                text += column;
            }
        };
        add(row.SupplierCode);
        add(row.Manufacturer);
        add(row.Partner);
        add(row.Description);
        add(row.TypeDescription);
        add(row.Location);
        add(row.LotNumber);
        for (const std::string& param : row.Params) {
            add(param);
        }
        const std::string folded = Fold(text);
        entry.Text = {static_cast<std::uint32_t>(folded_.size()),
                      static_cast<std::uint32_t>(folded.size())};
        folded_ += folded;
        // The main code is written even when empty, so the first line break ends it and Contains
        // can cut there; each extra code follows its own break.
        std::string codes = row.EAN;
        for (const std::string& extra : row.ExtraEans) {
            codes += '\n';
            codes += extra;
        }
        const std::string foldedCodes = Fold(codes);
        entry.Codes = {static_cast<std::uint32_t>(folded_.size()),
                       static_cast<std::uint32_t>(foldedCodes.size())};
        folded_ += foldedCodes;
        entries_.push_back(entry);
    }
    // BuildCodes appends to display_ again and shrinks it once more.
    display_.shrink_to_fit();
    folded_.shrink_to_fit();
    // BuildTrigrams reads the Text and Codes spans set above and BuildNameRanks the Name spans.
    // BuildCodes takes the rows because the entries do not keep the extra codes.
    BuildCodes(rows);
    BuildTrigrams();
    BuildNameRanks();
}

TProductIndex::~TProductIndex() = default;

// Fills codes_, sorted by code for IdByCode's binary search, and copies each distinct code into
// the display arena once.
void TProductIndex::BuildCodes(const std::vector<TProductIndexRow>& rows) {
    // The codes point into the display arena (main codes) or a copy of the extra ones.
    std::vector<std::pair<std::string, int>> all;
    for (const TProductIndexRow& row : rows) {
        if (!row.EAN.empty()) {
            all.emplace_back(row.EAN, row.Id);
        }
        for (const std::string& extra : row.ExtraEans) {
            if (!extra.empty()) {
                all.emplace_back(extra, row.Id);
            }
        }
    }
    // Sorting the pairs puts equal codes next to each other, ordered by id, so a single pass over
    // neighbours finds the duplicates.
    std::sort(all.begin(), all.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A code is stored only once. If another product has it too, its id becomes 0: a code from
        // ids 5, 9 and 12 gives one entry with Id 5, set to 0 at 9, which stays 0 at 12. The same
        // id listed twice keeps its id.
        if (!codes_.empty() && Display(codes_.back().Code) == all[i].first) {
            if (codes_.back().Id != all[i].second) {
                codes_.back().Id = 0; // shared by several products
            }
            continue;
        }
        TSpan span{static_cast<std::uint32_t>(display_.size()),
                   static_cast<std::uint32_t>(all[i].first.size())};
        display_ += all[i].first;
        codes_.push_back({span, all[i].second});
    }
    codes_.shrink_to_fit();
    display_.shrink_to_fit();
}

// Builds compressed rows: trigramKeys_ sorted, and trigramStarts_ one longer than it, so the
// positions of key i lie in postings_ from starts[i] up to starts[i + 1].
void TProductIndex::BuildTrigrams() {
    // Two passes over the texts: count the products of each trigram, then fill the postings,
    // so no list of (trigram, product) pairs is ever held.
    std::vector<std::uint32_t> keys;
    // Collects the distinct trigrams of one entry into keys. Text and Codes are read separately,
    // so no trigram joins the end of one to the start of the other; a text under three bytes gives
    // none.
    const auto trigramsOf = [&](const TEntry& entry) {
        keys.clear();
        for (const TSpan span : {entry.Text, entry.Codes}) {
            const std::string_view text = Folded(span);
            for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
                keys.push_back(Trigram(text, at));
            }
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts; // key, count
    {
        std::vector<std::uint32_t> all;
        for (const TEntry& entry : entries_) {
            trigramsOf(entry);
            all.insert(all.end(), keys.begin(), keys.end());
            // Past 4,194,304 pending keys the buffer is sorted, counted into runs and cleared, so
            // one key can get several count pairs; the step below sums them.
            if (all.size() > (1U << 22)) {
                std::sort(all.begin(), all.end());
                for (std::size_t i = 0; i < all.size();) {
                    std::size_t j = i;
                    while (j < all.size() && all[j] == all[i]) {
                        ++j;
                    }
                    counts.emplace_back(all[i], static_cast<std::uint32_t>(j - i));
                    i = j;
                }
                all.clear();
            }
        }
        std::sort(all.begin(), all.end());
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i;
            while (j < all.size() && all[j] == all[i]) {
                ++j;
            }
            counts.emplace_back(all[i], static_cast<std::uint32_t>(j - i));
            i = j;
        }
    }
    // After sorting, the pairs of one key lie together; their sum is the key's posting count and
    // the running total is its start offset. For example (k,3),(k,2),(m,4) give keys k, m and
    // starts 0, 5, 9.
    std::sort(counts.begin(), counts.end());
    trigramKeys_.clear();
    trigramStarts_.clear();
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < counts.size();) {
        std::uint32_t sum = 0;
        std::size_t j = i;
        while (j < counts.size() && counts[j].first == counts[i].first) {
            sum += counts[j].second;
            ++j;
        }
        trigramKeys_.push_back(counts[i].first);
        trigramStarts_.push_back(total);
        total += sum;
        i = j;
    }
    // The closing total lets Search read the end of the last key's list as trigramStarts_[index +
    // 1].
    trigramStarts_.push_back(total);
    counts.clear();
    counts.shrink_to_fit();
    postings_.assign(total, 0);
    // One write cursor per key, starting at the offset of that key's list.
    std::vector<std::uint32_t> fill(trigramStarts_.begin(), trigramStarts_.end() - 1);
    // Positions rise in this loop, so each posting list comes out ascending. Every key is found by
    // lower_bound because the first pass counted the same keys.
    for (std::uint32_t position = 0; position < entries_.size(); ++position) {
        trigramsOf(entries_[position]);
        for (const std::uint32_t key : keys) {
            const auto slot = static_cast<std::size_t>(
                std::lower_bound(trigramKeys_.begin(), trigramKeys_.end(), key)
                - trigramKeys_.begin());
            postings_[fill[slot]++] = position;
        }
    }
    trigramKeys_.shrink_to_fit();
    trigramStarts_.shrink_to_fit();
}

// Ranks entries by folded name, compared as bytes. stable_sort keeps equal names in position (id)
// order, and a name-ordered search only compares ranks, so it never folds names.
void TProductIndex::BuildNameRanks() {
    std::vector<std::uint32_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0U);
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const TEntry& entry : entries_) {
        names.push_back(Fold(Display(entry.Name)));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) {
        entries_[order[rank]].NameRank = rank;
    }
}

std::size_t TProductIndex::MemoryBytes() const {
    // An estimate: the object itself plus the capacity of each buffer it owns.
    return sizeof(*this) + Bytes(entries_) + display_.capacity() + folded_.capacity()
           + Bytes(codes_) + Bytes(trigramKeys_) + Bytes(trigramStarts_) + Bytes(postings_);
}

std::string_view TProductIndex::Display(TSpan span) const {
    return std::string_view(display_).substr(span.Offset, span.Length);
}

std::string_view TProductIndex::Folded(TSpan span) const {
    return std::string_view(folded_).substr(span.Offset, span.Length);
}

std::string_view TProductIndex::Name(std::uint32_t position) const {
    return Display(entries_[position].Name);
}

std::string_view TProductIndex::EAN(std::uint32_t position) const {
    return Display(entries_[position].EAN);
}

std::string_view TProductIndex::Manufacturer(std::uint32_t position) const {
    return Display(entries_[position].Manufacturer);
}

std::optional<int> TProductIndex::IdByCode(std::string_view code) const {
    // Binary search over the codes sorted by their raw bytes. The code must match exactly, with no
    // case folding.
    const auto found = std::lower_bound(
        codes_.begin(), codes_.end(), code,
        [this](const TCode& entry, std::string_view value) { return Display(entry.Code) < value; });
    // A code shared by several products has Id 0 and gives nullopt, just like an unknown code.
    if (found == codes_.end() || Display(found->Code) != code || found->Id == 0) {
        return std::nullopt;
    }
    return found->Id;
}

std::optional<std::uint32_t> TProductIndex::PositionOfId(int id) const {
    // Relies on the constructor having sorted entries_ by id.
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), id,
                         [](const TEntry& entry, int value) { return entry.Id < value; });
    if (found == entries_.end() || found->Id != id) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(found - entries_.begin());
}

bool TProductIndex::Passes(const TEntry& entry, const TProductIndexQuery& query) const {
    using enum TStockFilters;
    const TStockFilterMode mode = query.Filter;
    // Category and excluded product are checked first. Then come alternatives, any one of which
    // admits the product, and after them conditions every product must meet.
    if (query.CategoryId > 0 && entry.TypeId != query.CategoryId) {
        return false;
    }
    if (query.ExcludeId > 0 && entry.Id == query.ExcludeId) {
        return false;
    }
    const bool service = (entry.Flags & kService) != 0;
    // Alternatives, any of which admits the product (as the list's SQL joins them with Or).
    bool anyAsked = false;
    bool anyMet = false;
    const auto alternative = [&](bool met) {
        anyAsked = true;
        anyMet = anyMet || met;
    };
    if (mode.Has(fOnStock)) {
        // With fOnStock and fServices, a product passes if it has stock, is a service, or has a
        // bill of materials.
        if (mode.Has(fServices)) {
            alternative(entry.Stock > 0 || service || entry.BillOfMaterials != 0);
        } else if (mode.Has(fBelowZero)) {
            alternative(entry.Stock != 0 || entry.BillOfMaterials != 0);
        } else {
            alternative(entry.Stock > 0 && !service);
        }
    }
    // When fServices and fMaterial are both set, neither alternative is added, so the product kind
    // does not narrow the list.
    if (mode.Has(fServices) && !mode.Has(fMaterial)) {
        alternative(service);
    }
    if (mode.Has(fMaterial) && !mode.Has(fServices)) {
        alternative(!service);
    }
    if (mode.Has(fKonsigFrom)) {
        alternative(entry.KonsigFrom > 0);
    }
    if (mode.Has(fKonsigTo)) {
        alternative(entry.KonsigTo > 0);
    }
    if (mode.Has(fCompex)) {
        alternative(entry.BillOfMaterials > 0);
    }
    if (anyAsked && !anyMet) {
        return false;
    }
    // With both consignment filters, services are left out even when one of the consignment
    // alternatives admitted them.
    if (mode.Has(fKonsigFrom) && mode.Has(fKonsigTo) && service) {
        return false;
    }
    // A bill product shows only when fBills is set, and any other product only when it is not.
    if (mode.Has(fBills) != ((entry.Flags & kBill) != 0)) {
        return false;
    }
    if (mode.Has(fActive) && !(entry.Flags & kActive)) {
        return false;
    }
    if (mode.Has(fOnlyPublic) && !(entry.Flags & kPublic)) {
        return false;
    }
    // fBelowZero alone keeps only products with stock below zero; together with fOnStock it widens
    // the stock alternative above instead.
    if (mode.Has(fBelowZero) && !mode.Has(fOnStock) && !(entry.Stock < 0)) {
        return false;
    }
    return true;
}

bool TProductIndex::Contains(const TEntry& entry, std::string_view folded, bool digits,
                             bool extraCodes) const {
    // The searched text is tried first; the codes only when the query is all digits.
    if (Folded(entry.Text).find(folded) != std::string_view::npos)
        return true;
    if (!digits)
        return false;
    // The main code comes first, the extra ones after line breaks.
    std::string_view codes = Folded(entry.Codes);
    // Without extra codes there is no line break, find returns npos, and substr keeps the whole
    // main code.
    if (!extraCodes)
        codes = codes.substr(0, codes.find('\n'));
    return codes.find(folded) != std::string_view::npos;
}

std::vector<std::uint32_t> TProductIndex::Search(const TProductIndexQuery& query,
                                                 bool* more) const {
    const std::string folded = Fold(query.Text);
    const bool digits = IsDigits(folded);
    // With a name order every match is needed before the first ones are known.
    const std::size_t wanted = query.OrderByName ? entries_.size() : query.Limit + 1;
    std::vector<std::uint32_t> found;
    const auto consider = [&](std::uint32_t position) {
        const TEntry& entry = entries_[position];
        if ((folded.empty() || Contains(entry, folded, digits, query.ExtraCodes))
            && Passes(entry, query)) {
            found.push_back(position);
        }
    };

    std::optional<std::uint32_t> byId;
    if (digits) {
        int id = 0;
        // from_chars fails on a number too large for int, and then there is no id match. Leading
        // zeros are read, so "0042" looks up id 42.
        const auto [end, error] = std::from_chars(folded.data(), folded.data() + folded.size(), id);
        if (error == std::errc() && end == folded.data() + folded.size()) {
            byId = PositionOfId(id);
        }
    }

    // The count is in folded bytes: "č" is two bytes, so it takes the scan path.
    if (folded.size() >= 3) {
        // The rarest trigram of the text gives the fewest products to confirm.
        const std::uint32_t* first = nullptr;
        const std::uint32_t* last = nullptr;
        for (std::size_t at = 0; at + 3 <= folded.size(); ++at) {
            const auto key = Trigram(folded, at);
            const auto slot = std::lower_bound(trigramKeys_.begin(), trigramKeys_.end(), key);
            // A trigram that no product has means no product can contain the text, so no candidate
            // is considered.
            if (slot == trigramKeys_.end() || *slot != key) {
                first = last = nullptr;
                break;
            }
            const auto index = static_cast<std::size_t>(slot - trigramKeys_.begin());
            const std::uint32_t* begin = postings_.data() + trigramStarts_[index];
            const std::uint32_t* end = postings_.data() + trigramStarts_[index + 1];
            if (!first || end - begin < last - first) {
                first = begin;
                last = end;
            }
        }
        // Posting lists are ascending, so found stays in position order. Contains confirms each
        // candidate because having all the trigrams does not mean having them in a row.
        for (const std::uint32_t* it = first; it && it != last && found.size() < wanted; ++it) {
            consider(*it);
        }
    } else {
        // Short queries, the empty one included, scan entries in position order until `wanted`
        // matches are found.
        for (std::uint32_t position = 0; position < entries_.size() && found.size() < wanted;
             ++position) {
            consider(position);
        }
    }
    // A number also names the product with that id, whatever its texts hold.
    if (byId && Passes(entries_[*byId], query)) {
        // lower_bound keeps found in position order. The insertion can push found past Limit, and
        // `more` then reports the cut.
        const auto at = std::lower_bound(found.begin(), found.end(), *byId);
        if (at == found.end() || *at != *byId) {
            found.insert(at, *byId);
        }
    }

    if (query.OrderByName) {
        // NameRank was computed at build time, so no name is folded here.
        std::sort(found.begin(), found.end(), [this](std::uint32_t a, std::uint32_t b) {
            return entries_[a].NameRank < entries_[b].NameRank;
        });
    }
    if (more) {
        *more = found.size() > query.Limit;
    }
    // Under name order, this cut happens only after sorting, so the first names by rank are kept.
    if (found.size() > query.Limit) {
        found.resize(query.Limit);
    }
    return found;
}

} // namespace vesk
