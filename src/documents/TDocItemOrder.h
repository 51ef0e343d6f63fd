#pragma once

namespace vesk {

class TDocument;

/// Keys items can be sorted by.
enum class TDocSortField { srtQty, srtService, srtSN };

/// Sorts the items of a document in place:
/// - srtQty: larger quantities first;
/// - srtService: services before goods;
/// - srtSN: serial numbers descending, without regard to letter case.
/// Items that compare equal keep their order. Item numbers are left as they are.
class TDocItemOrder {
public:
    static void Sort(TDocument& document, TDocSortField field);
};

} // namespace vesk
