/*
 * Checks how TDocItemOrder::Sort reorders a document's lines: by quantity descending, services
 * before goods, or serial number descending with case ignored. Lines with equal keys keep their
 * entry order.
 */
#include "documents/TDocItemOrder.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

std::vector<std::string> Descriptions(const TDocument& document) {
    std::vector<std::string> texts;
    for (const auto& item : document.Specification()) {
        texts.push_back(item->Description);
    }
    return texts;
}

// Each line gets a one-letter description from 'a' on, in entry order, so Descriptions shows the
// sorted order as a list of letters.
std::unique_ptr<TDocument> MakeLines(const std::vector<double>& quantities) {
    auto document = std::make_unique<TDocument>();
    char name = 'a';
    for (const double quantity : quantities) {
        auto item = std::make_unique<TDocItem>(document.get());
        item->Qty = quantity;
        item->Description = std::string(1, name++);
        document->AddSpecification(std::move(item));
    }
    return document;
}

TEST(TDocItemOrderTest, LargerQuantitiesFirstAndEqualOnesKeepTheirOrder) {
    // 1 and 1.4 and 1.8 are each less than a half apart from a neighbour: the old
    // comparison called them equal in a chain that is not an ordering.
    auto document = MakeLines({1.0, 1.4, 1.8, 5, 1.4, 1.0});
    // Trace: 5 (d), 1.8 (c), the two 1.4s in entry order b then e, then the two 1.0s a then f.
    TDocItemOrder::Sort(*document, TDocSortField::srtQty);
    EXPECT_EQ(Descriptions(*document), (std::vector<std::string>{"d", "c", "b", "e", "a", "f"}));
}

TEST(TDocItemOrderTest, QuantitySortHoldsOnALongListOfNearlyEqualQuantities) {
    std::vector<double> quantities;
    for (int i = 0; i < 200; ++i) {
        // 37 and 200 share no factor, so i * 37 % 200 takes each value 0..199 once and all 200
        // quantities differ by at least 0.01.
        quantities.push_back(1.0 + (i * 37 % 200) * 0.01); // 1.00 .. 2.99, shuffled
    }
    auto document = MakeLines(quantities);
    TDocItemOrder::Sort(*document, TDocSortField::srtQty);
    ASSERT_EQ(document->ItemCount(), 200u);
    for (std::size_t i = 1; i < document->ItemCount(); ++i) {
        EXPECT_GE(document->Item(i - 1).Qty, document->Item(i).Qty) << "position " << i;
    }
}

TEST(TDocItemOrderTest, ServicesBeforeGoodsStably) {
    auto document = MakeLines({1, 2, 3, 4});
    document->Item(1).IsService = true;
    document->Item(3).IsService = true;
    TDocItemOrder::Sort(*document, TDocSortField::srtService);
    // b and d are the services and come first, then the goods a and c, each group in entry order.
    EXPECT_EQ(Descriptions(*document), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(TDocItemOrderTest, SerialNumbersDescendingWithoutRegardToCase) {
    auto document = MakeLines({1, 2, 3, 4});
    const char* serials[] = {"abc", "ABD", "Abc", "b"};
    for (std::size_t i = 0; i < 4; ++i) {
        document->Item(i).SerialNumber = serials[i];
    }
    TDocItemOrder::Sort(*document, TDocSortField::srtSN);
    // With case ignored, "b" > "abd" > "abc" = "abc", giving d, b, then the equal a and c in entry
    // order.
    EXPECT_EQ(Descriptions(*document), (std::vector<std::string>{"d", "b", "a", "c"}));
}

} // namespace
} // namespace vesk
