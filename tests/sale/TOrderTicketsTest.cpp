/*
 * Checks how TOrderTickets::Split turns an order into one ticket per printer. Order builds an
 * unsaved in-memory order whose type holds the given stored properties, loadBom serves a menu's
 * components by id, and Describe flattens the resulting tickets into printer-and-item strings for
 * comparison. The three rule fields are the first printer, the second printer and whether only new
 * items count. Each case also checks that splitting leaves the order's own items in place.
 */
#include "sale/TOrderTickets.h"

#include "documents/TDocType.h"
#include "documents/TDocument.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk::test {
namespace {

struct TItemSpec {
    std::string Name;
    std::string TypeParams;
    bool IsNew = true;
    int Bom = 0;
    double Qty = 1;
};

// Each spec becomes an item whose product carries the spec's name and type parameters, the text
// the cases mark with PRINT_SEC.
std::unique_ptr<TDocument> Order(const std::vector<TItemSpec>& items,
                                 const std::string& properties = {}) {
    auto order = std::make_unique<TDocument>();
    auto type = std::make_unique<TDocType>();
    type->Id = 9;
    type->SetStoredProperties(properties);
    order->SetDocType(std::move(type));
    for (const auto& spec : items) {
        auto item = std::make_unique<TDocItem>(order.get());
        item->Description = spec.Name;
        item->Qty = spec.Qty;
        item->BillOfMaterials = spec.Bom;
        TDocItemProduct product;
        product.ItemName = spec.Name;
        product.TypeParams = spec.TypeParams;
        item->Product = product;
        (void)order->AddSpecification(std::move(item));
        order->Item(order->ItemCount() - 1).IsNew = spec.IsNew;
    }
    return order;
}

/// Printer and item names (with quantities above 1) of each ticket.
std::vector<std::string> Describe(const std::vector<TOrderTicket>& tickets) {
    std::vector<std::string> lines;
    for (const auto& ticket : tickets) {
        std::string line = ticket.Printer + ":";
        for (const auto& item : ticket.Document->Specification()) {
            line += " " + item->Description;
            // Quantities other than 1 show as their whole part, so two menus read Menix2.
            if (item->Qty != 1)
                line += "x" + std::to_string(static_cast<int>(item->Qty));
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(TOrderTicketsTest, KitchenAndBarGetTheirItems) {
    const std::map<int, std::unique_ptr<TDocument>> boms = [] {
        std::map<int, std::unique_ptr<TDocument>> made;
        made[70] = Order({{"Juha", ""}, {"Sok", "PRINT_SEC"}});
        return made;
    }();
    // Unknown ids give nullptr; known ones give a clone, so each call gets its own document and
    // the map stays unchanged.
    const TOrderTickets::TBomLoader loadBom = [&](int id) -> std::unique_ptr<TDocument> {
        const auto found = boms.find(id);
        return found == boms.end() ? nullptr : found->second->Clone();
    };
    struct TCase {
        const char* Name;
        std::vector<TItemSpec> Items;
        TOrderTickets::TRules Rules;
        std::string Properties;
        std::vector<std::string> Tickets;
    };
    // In the menu case two menus with bill of materials 70 print the menu itself to the kitchen
    // and its PRINT_SEC component Sok to the bar, multiplied to 2; Juha, not marked, gets no line
    // of its own.
    const std::vector<TCase> cases = {
        {"no bar items: the whole order to the kitchen",
         {{"Golaž", ""}, {"Kruh", ""}},
         {"kuhinja", "sank", false},
         "",
         {"kuhinja: Golaž Kruh"}},
        {"bar items split off",
         {{"Golaž", ""}, {"Pivo", "PRINT_SEC"}, {"Kava", "X, PRINT_SEC"}},
         {"kuhinja", "sank", false},
         "",
         {"kuhinja: Golaž", "sank: Pivo Kava"}},
        {"only bar items and no second printer: the first prints them",
         {{"Pivo", "PRINT_SEC"}},
         {"kuhinja", "", false},
         "",
         {"kuhinja: Pivo"}},
        {"only the items added since the order was opened",
         {{"Golaž", "", false}, {"Pivo", "PRINT_SEC", false}, {"Kava", "PRINT_SEC", true}},
         {"kuhinja", "sank", true},
         "",
         {"sank: Kava"}},
        {"a menu sends its drinks to the bar, as many as menus",
         {{"Meni", "", true, 70, 2}},
         {"kuhinja", "sank", false},
         "",
         {"kuhinja: Menix2", "sank: Sokx2"}},
        {"an order type that prints nothing",
         {{"Golaž", ""}},
         {"kuhinja", "sank", false},
         "NO_PRINT",
         {}},
        {"no order printer set", {{"Golaž", ""}}, {"", "sank", false}, "", {}},
    };
    for (const auto& c : cases) {
        const auto order = Order(c.Items, c.Properties);
        EXPECT_EQ(Describe(TOrderTickets::Split(*order, c.Rules, loadBom)), c.Tickets) << c.Name;
        // The count confirms that no rows, such as a menu's components, were added to the order
        // itself.
        EXPECT_EQ(order->ItemCount(), c.Items.size()) << c.Name << ": the order itself is kept";
    }
}

} // namespace
} // namespace vesk::test
