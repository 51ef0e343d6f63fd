// Who may cancel, reprint, delete an order, see the issued documents and arrange the floor
// plan: one table of users and settings, checked at every place that offers the action, so
// no list or pop-up allows what the sale screen forbids.

#include "sale/TPosRights.h"

#include "SaleFakes.h"
#include "sale/IDocListPrompts.h"
#include "sale/IFloorPlanServices.h"
#include "sale/TFloorPlan.h"
#include "sale/TIssuedDocuments.h"
#include "sale/TOpenOrders.h"
#include "sale/TReceiptByNumber.h"
#include "sale/TSaleActions.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

/// One issued document, one open order and one table; records what reached it.
class TOneOfEach : public IDocListServices, public IFloorPlanServices {
public:
    // Row 0, id 7, is the document that Storno(0) and Reprint(0) below act on.
    std::vector<TIssuedDocRow> IssuedDocuments() override {
        return {{7, "2026-01-00007", "", Money::FromRaw(10000)}};
    }
    // Every load returns a fresh document from MakeDocument, whatever id or number is asked for.
    std::unique_ptr<TDocument> LoadHeader(int) override { return MakeDocument(); }
    std::unique_ptr<TDocument> LoadDocument(int) override { return MakeDocument(); }
    std::unique_ptr<TDocument> LoadByNumber(int, int, int, bool) override { return MakeDocument(); }
    int BusinessYear() override { return 2026; }
    int SaveHeader(TDocument&) override { return 7; }
    std::optional<TDocPartner> Partner(int) override { return TDocPartner{}; }
    int DefaultPartnerId() override { return 1; }
    std::vector<TDocPaymentRow> DocumentPayments(int) override { return {}; }
    std::vector<TPayment> PaymentModes() override { return {}; }
    bool ChangePaymentMode(int, const TPayment&) override { return false; }
    // Counts each cancellation, so the test can tell a refused action from one that reached the
    // services.
    int Storno(int) override {
        ++Cancelled;
        return 8;
    }
    void LogEvent(int, const std::string&, int) override {}
    // Counts prints; the expectation below adds one for each storno and one for each reprint.
    bool Print(TDocument&, bool) override {
        ++Printed;
        return true;
    }
    std::vector<TOpenOrderRow> OpenOrders(const std::string&) override {
        // This is the only open order, at index 0 for Delete(0).
        return {{9, "2026-03-00009", Money(), "Janez"}};
    }
    int NewOrder(const std::string&) override { return 10; }
    bool DeleteOrder(int) override {
        ++Deleted;
        return true;
    }
    std::vector<TPlanSourceRow> Sources() override {
        TPlanSourceRow row;
        row.Source = Table();
        return {row};
    }
    std::optional<TPosSource> LoadSource(int) override { return Table(); }
    int SaveSource(TPosSource&) override { return 1; }
    bool DeleteSource(int) override { return true; }

    // Id 1 is the source that Release(1, ...) moves in edit mode.
    static TPosSource Table() {
        TPosSource table;
        table.Id = 1;
        table.Description = "Miza 1";
        return table;
    }

    // Each counter starts at zero and rises by one per call that reached the service.
    int Cancelled = 0;
    int Printed = 0;
    int Deleted = 0;
};

/// Says yes to everything and counts the questions.
class TYes : public IDocListPrompts {
public:
    // The pre-increment counts the question and, starting from zero, yields true.
    bool Confirm(const std::string&) override { return ++Questions > 0; }
    void Message(const std::string&) override {}
    std::optional<int> ChooseCustomer(const std::string&) override { return 1; }
    std::optional<std::size_t> ChooseDocumentPayment(const std::vector<TDocPaymentRow>&) override {
        return 0;
    }
    std::optional<int> ChoosePaymentMode(const std::vector<TPayment>&, int,
                                         const std::string&) override {
        return 1;
    }
    // Answers every text question with a new name and counts it like a confirmation.
    std::optional<std::string> EditText(const std::string&, const std::string&) override {
        ++Questions;
        return "Nova miza";
    }
    int Questions = 0;
};

// Holds the expected outcome of each of the five rights for one user and one set of settings.
struct TRightsCase {
    const char* Name;
    TPosRightsUser User;
    TPosRightsSettings Settings;
    bool Storno, Reprint, StatusViews, DeleteOrder, EditSources;
};

// The first flag is the administrator's and the second the power user's, as the rows below and
// their names show.
constexpr TPosRightsUser kClerk{false, false};
constexpr TPosRightsUser kPower{false, true};
constexpr TPosRightsUser kAdmin{true, false};
// The three settings in order are NoStorno, NoReprint and HidePosStatus; all are set here.
constexpr TPosRightsSettings kAll{true, true, true};

// Power users and administrators pass all three settings. Only an administrator may delete an
// order, and editing sources needs either role.
const TRightsCase kCases[] = {
    // name                       user    settings            sto    rep    stat   del    edit
    {"clerk, nothing forbidden", kClerk, {}, true, true, true, false, false},
    {"clerk, NoStorno", kClerk, {true, false, false}, false, true, true, false, false},
    {"clerk, NoReprint", kClerk, {false, true, false}, true, false, true, false, false},
    {"clerk, HidePosStatus", kClerk, {false, false, true}, true, true, false, false, false},
    {"power user, all forbidden", kPower, kAll, true, true, true, false, true},
    {"administrator, all forbidden", kAdmin, kAll, true, true, true, true, true},
    {"administrator and power user", {true, true}, {}, true, true, true, true, true},
};

class PosRights : public ::testing::TestWithParam<TRightsCase> {};

// Each row must give the same answer from TPosRights and from every screen that offers the action.
TEST_P(PosRights, EveryEntryPointAgrees) {
    const TRightsCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    const TPosRights rights(c.User, c.Settings);
    EXPECT_EQ(rights.May(TPosRight::Storno), c.Storno);
    EXPECT_EQ(rights.May(TPosRight::Reprint), c.Reprint);
    EXPECT_EQ(rights.May(TPosRight::StatusViews), c.StatusViews);
    EXPECT_EQ(rights.May(TPosRight::DeleteOrder), c.DeleteOrder);
    EXPECT_EQ(rights.May(TPosRight::EditSources), c.EditSources);

    // The sale screen (and the tools pop-up, which runs its actions).
    TSaleActionInputs inputs;
    // The sale screen takes one power-user flag, so an administrator is folded into it here.
    inputs.IsPowerUser = c.User.IsPowerUser || c.User.IsAdministrator;
    inputs.NoStorno = c.Settings.NoStorno;
    inputs.NoReprint = c.Settings.NoReprint;
    inputs.HidePosStatus = c.Settings.HidePosStatus;
    const TSaleActionState screen = TSaleActions::Compute(inputs);
    EXPECT_EQ(screen.Storno, c.Storno) << "sale screen";
    EXPECT_EQ(screen.Reprint, c.Reprint) << "sale screen";
    EXPECT_EQ(screen.DocumentList, c.StatusViews) << "sale screen";

    // The issued documents: the tiles, and the actions themselves when called anyway.
    TOneOfEach services;
    TYes prompts;
    TIssuedDocuments issued(services, prompts, rights);
    issued.Read();
    EXPECT_EQ(issued.CanStorno(), c.Storno) << "issued documents";
    EXPECT_EQ(issued.CanReprint(), c.Reprint) << "issued documents";
    // The action is called even where its tile is disabled; it must then return false without
    // reaching the services.
    EXPECT_EQ(issued.Storno(0), c.Storno);
    EXPECT_EQ(services.Cancelled, c.Storno ? 1 : 0);
    EXPECT_EQ(issued.Reprint(0, false), c.Reprint);
    EXPECT_EQ(services.Printed, (c.Storno ? 1 : 0) + (c.Reprint ? 1 : 0))
        << "the cancelling document is printed too";

    // The sale screen's storno and reprint of a receipt typed by its number.
    TOneOfEach numbered;
    // Uses fresh services so the cancel count starts at zero for this entry point.
    TReceiptByNumber byNumber(numbered, prompts, rights, 1);
    EXPECT_EQ(byNumber.Storno(7), c.Storno) << "by number";
    EXPECT_EQ(numbered.Cancelled, c.Storno ? 1 : 0);
    EXPECT_EQ(byNumber.Reprint(7, false), c.Reprint) << "by number";

    // The open orders.
    TOpenOrders orders(services, prompts, rights);
    orders.Read("");
    EXPECT_EQ(orders.CanDelete(), c.DeleteOrder) << "open orders";
    EXPECT_EQ(orders.Delete(0), c.DeleteOrder);
    EXPECT_EQ(services.Deleted, c.DeleteOrder ? 1 : 0);

    // The floor plan's edit mode.
    TFloorPlan plan(services, prompts, rights, 3);
    plan.Read();
    EXPECT_EQ(plan.MayEdit(), c.EditSources) << "floor plan";
    // Adding a source succeeds only in edit mode.
    EXPECT_EQ(plan.AddSource("clGreen").has_value(), c.EditSources);
    // Moving source 1 to a rectangle inside an 800 by 600 area counts as allowed unless the
    // outcome is Failed.
    EXPECT_EQ(plan.Release(1, {10, 10, 50, 50}, {800, 600}).Outcome
                  != TFloorPlan::TRelease::TOutcome::Failed,
              c.EditSources);
}

// Creates one test instance per row of kCases.
INSTANTIATE_TEST_SUITE_P(Table, PosRights, ::testing::ValuesIn(kCases));

} // namespace
} // namespace vesk::test
