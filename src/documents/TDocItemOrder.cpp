#include "documents/TDocItemOrder.h"

#include "documents/TDocument.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

// Case-insensitive three-way comparison of ASCII letters; other bytes compare as they are.
int CompareText(const std::string& a, const std::string& b) {
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const int left = std::toupper(static_cast<unsigned char>(a[i]));
        const int right = std::toupper(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

void TDocItemOrder::Sort(TDocument& document, TDocSortField field) {
    // The back office compared rounded quantity differences, which treats 1 and 1.4 as equal
    // and 1.4 and 1.8 as equal but not 1 and 1.8: no ordering at all, and a sort fed with
    // it may scramble or overrun the list. A stable sort on the exact keys keeps the
    // direction and leaves equal items in their order.
    auto items = document.TakeSpecification();
    const auto before = [field](const std::unique_ptr<TDocItem>& a,
                                const std::unique_ptr<TDocItem>& b) {
        switch (field) {
        case TDocSortField::srtQty:
            return a->Qty > b->Qty;
        case TDocSortField::srtService:
            return a->IsService && !b->IsService;
        case TDocSortField::srtSN:
            return CompareText(a->SerialNumber, b->SerialNumber) > 0;
        }
        return false;
    };
    std::stable_sort(items.begin(), items.end(), before);
    document.SetSpecification(std::move(items));
}

} // namespace vesk
