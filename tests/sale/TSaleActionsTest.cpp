// Which actions of the sale screen may run, for the situations that decide it.

#include "sale/TSaleActions.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

// Describes one rule: Given changes the default inputs, Check reads the state flags the rule
// concerns, and Expected is the value Check must return.
struct TActionCase {
    const char* Name;
    std::function<void(TSaleActionInputs&)> Given;
    // Checks that join flags with && expect true, and those that join with || expect false, so
    // every flag named must agree.
    std::function<bool(const TSaleActionState&)> Check;
    bool Expected;
};

class SaleActions : public ::testing::TestWithParam<TActionCase> {};

// Each row starts from default inputs, so a row sets only what differs. The rows imply the
// defaults are an empty receipt that is not an order, with discounts and editing allowed and no
// power user.
TEST_P(SaleActions, Rule) {
    const TActionCase& c = GetParam();
    TSaleActionInputs inputs;
    c.Given(inputs);
    EXPECT_EQ(c.Check(TSaleActions::Compute(inputs)), c.Expected);
}

using S = TSaleActionState;
using I = TSaleActionInputs;

// Each row's name becomes its test's name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleActions,
    ::testing::Values(
        TActionCase{"LogOffOnEmptyReceipt", [](I&) {}, [](const S& s) { return s.LogOff; }, true},
        TActionCase{"NoLogOffWithRows", [](I& i) { i.HasRows = true; },
                    [](const S& s) { return s.LogOff; }, false},
        TActionCase{"NoLogOffOnOrder", [](I& i) { i.IsOrder = true; },
                    [](const S& s) { return s.LogOff; }, false},
        TActionCase{"QuantityNeedsRows", [](I&) {}, [](const S& s) { return s.Quantity; }, false},
        TActionCase{"DiscountsWithRows", [](I& i) { i.HasRows = true; },
                    [](const S& s) { return s.Discounts; }, true},
        TActionCase{"NoDiscountsWhenNotAllowed",
                    [](I& i) {
                        i.HasRows = true;
                        // Without the discount right, rows alone do not enable discounts.
                        i.AllowDiscounts = false;
                    },
                    [](const S& s) { return s.Discounts; }, false},
        TActionCase{"PowerUserDiscountsAnyway",
                    [](I& i) {
                        i.HasRows = true;
                        i.AllowDiscounts = false;
                        // A power user gets discounts despite that setting.
                        i.IsPowerUser = true;
                    },
                    [](const S& s) { return s.Discounts; }, true},
        TActionCase{"DividerHiddenWithoutProduct", [](I& i) { i.HasRows = true; },
                    [](const S& s) { return s.DividerVisible; }, false},
        TActionCase{"DividerShownAndEnabled",
                    [](I& i) {
                        i.HasRows = true;
                        // HasDivider both shows and enables the divider; rows alone leave it
                        // hidden.
                        i.HasDivider = true;
                    },
                    [](const S& s) { return s.DividerVisible && s.Divider; }, true},
        TActionCase{"DailyCloseOnlyWhenEmpty", [](I& i) { i.HasRows = true; },
                    [](const S& s) { return s.DailyClose; }, false},
        TActionCase{"SaveAnEmptyOrder", [](I& i) { i.IsOrder = true; },
                    [](const S& s) { return s.Save && s.Discard; }, true},
        TActionCase{"NoSaveOfAnEmptyReceipt", [](I&) {}, [](const S& s) { return s.Save; }, false},
        TActionCase{"EditByNumberForPowerUsers", [](I& i) { i.IsPowerUser = true; },
                    [](const S& s) { return s.EditByNumber && s.EditTheme; }, true},
        TActionCase{"NoEditOfNoEditTypes",
                    [](I& i) {
                        i.IsPowerUser = true;
                        // EditLast also needs HasLastDocument, which is set here so only CanEdit
                        // decides.
                        i.HasLastDocument = true;
                        // CanEdit false blocks both editing paths, even for a power user with a
                        // last document.
                        i.CanEdit = false;
                    },
                    [](const S& s) { return s.EditByNumber || s.EditLast; }, false},
        TActionCase{"EditLastNeedsASavedDocument", [](I&) {}, [](const S& s) { return s.EditLast; },
                    false},
        TActionCase{"StornoForbidden", [](I& i) { i.NoStorno = true; },
                    [](const S& s) { return s.Storno; }, false},
        TActionCase{"StornoForbiddenButPowerUser",
                    [](I& i) {
                        i.NoStorno = true;
                        // The power-user flag overrides NoStorno.
                        i.IsPowerUser = true;
                    },
                    [](const S& s) { return s.Storno; }, true},
        TActionCase{"ReprintForbidden", [](I& i) { i.NoReprint = true; },
                    [](const S& s) { return s.Reprint; }, false},
        TActionCase{"MakeBillFromOrder",
                    [](I& i) {
                        i.HasRows = true;
                        // An order with rows can become a bill and may be paid in part.
                        i.IsOrder = true;
                    },
                    [](const S& s) { return s.MakeBill && s.PartialPaymentVisible; }, true},
        TActionCase{"MoveToOrderWhenSet",
                    [](I& i) {
                        i.HasRows = true;
                        // With ShowMoveToOrder set and rows present, moving to an order is shown.
                        i.ShowMoveToOrder = true;
                    },
                    [](const S& s) { return s.MoveToOrderVisible; }, true},
        TActionCase{"SaveIntoOtherOnOrders",
                    [](I& i) {
                        i.HasRows = true;
                        i.IsOrder = true;
                        // Saving into another document type is shown for an order with rows when
                        // CreateCustomDoc is set.
                        i.CreateCustomDoc = true;
                    },
                    [](const S& s) { return s.SaveIntoOtherVisible; }, true},
        TActionCase{"ChooseTableOnlyWhenEmpty", [](I& i) { i.HasRows = true; },
                    [](const S& s) { return s.ChooseTable; }, false},
        TActionCase{"OrderRowsSentAlreadyStay",
                    [](I& i) {
                        i.HasRows = true;
                        // While working on an order, a row that is not new cannot be deleted.
                        i.WorkingOnOrder = true;
                    },
                    [](const S& s) { return s.DeleteRow; }, false},
        TActionCase{"OrderRowsJustAddedGo",
                    [](I& i) {
                        i.HasRows = true;
                        i.WorkingOnOrder = true;
                        // A new current row may still be deleted.
                        i.CurrentRowIsNew = true;
                    },
                    [](const S& s) { return s.DeleteRow; }, true},
        TActionCase{"PowerUserDeletesSentOrderRows",
                    [](I& i) {
                        i.HasRows = true;
                        i.WorkingOnOrder = true;
                        // A power user may delete rows already on the order.
                        i.IsPowerUser = true;
                    },
                    [](const S& s) { return s.DeleteRow; }, true},
        TActionCase{"OrderWithoutDiscountRight",
                    [](I& i) {
                        i.HasRows = true;
                        i.WorkingOnOrder = true;
                        // On an order without the discount right, adding items, changing
                        // quantities and discounts are all off.
                        i.AllowDiscounts = false;
                    },
                    [](const S& s) { return s.AddItem || s.Quantity || s.Discounts; }, false}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace vesk
