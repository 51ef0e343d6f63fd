// The floor plan, the open orders and the issued documents on the demo database, driven by
// taps and drags as the operator would, and drawn for the documentation (always into a
// scratch folder; with VESK_WRITE_DOCS=1 into docs/screenshots/).

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "journal/TPosManager.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "pos/TDocListDialogPrompts.h"
#include "pos/TPosOrderActions.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmDocList.h"
#include "pos/TfrmOpenOrders.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosFinish.h"
#include "pos/TfrmPosSelectSource.h"
#include "pos/TfrmTools.h"
#include "sale/CheckoutPromptsScript.h"
#include "sale/TCheckoutServices.h"
#include "sale/TDocListServices.h"
#include "sale/TFloorPlanServices.h"
#include "sale/TOrderDesk.h"
#include "sale/TTillCloseServices.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

namespace vesk {
namespace {

// This is the order document type used throughout. The settings, the floor plan and the till's
// actions all get this id, and the SQL checks compare DOC_TYPE with 3.
constexpr int kOrderType = 3;

class OrderScreensTest : public test::SaleScreenTest {
protected:
    void SetUp() override {
        test::SaleScreenTest::SetUp();
        // The server's default source type is set to the same id, so it agrees with every part
        // built below.
        appSettings_.Server.DefaultSourceDocTypeId = kOrderType;
        // The payments read the owner from the settings root when they record one.
        appSettings_.OwnerId = 2;
        // These are raw pointers to managers held by the root. Both service sets built below are
        // given them.
        partners_ = root_->Partners();
        payments_ = root_->Payments();
        journal_ = root_->Pos();
        TDocListServices::TParts parts;
        parts.Documents = documents_;
        parts.Tables = tableManager_;
        parts.Partners = partners_;
        parts.Payments = payments_;
        parts.Journal = journal_;
        parts.Settings = &appSettings_;
        // Operator is a callback, and here it always answers admin.
        parts.Operator = [] { return std::string("admin"); };
        lists_ = std::make_unique<TDocListServices>(std::move(parts));
        plan_ = std::make_unique<TFloorPlanServices>(*journal_, *documents_, kOrderType);
        // The dialog prompts wrap the fixture's prompts_, so answers set on prompts_ also reach
        // the floor-plan and list dialogs. The drag test below relies on this.
        dialogPrompts_ = std::make_unique<TDocListDialogPrompts>(nullptr, prompts_, nullptr);
    }

    /// A stored document of the type with the products, one of each.
    int Stored(int type, const std::vector<int>& products, const std::string& link = {},
               const std::string& name = {}) {
        // Saves a document of the type with quantity 1 of each product id, and link and name set
        // on the header. It returns Save's result, which the tests use as the new id and expect to
        // be above 0. NotesEx is the name later shown in the open-orders grid.
        auto document = documents_->New(type, documents_->DefaultPartnerId());
        document->Link = link;
        document->NotesEx = name;
        for (const int id : products)
            (void)document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), environment_->LoadProduct(id), 1.0, 1.0, 0.0));
        // Totals are recalculated before saving, so the stored header agrees with its items.
        document->RecalcDocValues();
        return documents_->Save(document.get(), false, false);
    }
    // When the query gives no value this returns "?", so a failed lookup shows up as a mismatched
    // expectation.
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("?"); }

    /// The sale screen of an operator with the till's order actions, till close and the
    /// screens of the tools pop-up; what those screens were asked to do is counted.
    struct TTill {
        // Members are built in declaration order, which the initialiser list follows. Thus
        // checkout, its settings and checkoutPrompts exist before desk takes them, and screen
        // exists before actions takes its address; reordering the members would hand out
        // references to unbuilt objects.
        TTill(OrderScreensTest& test, const TPosRights& rights, TSaleSettings settings,
              bool powerUser)
            : checkout(test.CheckoutParts())
            , checkoutSettings(CheckoutSettings())
            , desk(checkout, checkoutPrompts, checkoutSettings)
            , tillClose(*test.journal_, *test.tableManager_, nullptr, TTillCloseSettings{})
            , screen(nullptr, *test.services_, std::move(settings),
                     {QStringLiteral("Ana"), false, powerUser}, &test.prompts_)
            , actions({&screen, &desk, test.lists_.get(), test.plan_.get(),
                       test.dialogPrompts_.get(), &test.prompts_, kOrderType},
                      rights) {
            // The screen is wired only after every member exists. The two screen callbacks just
            // count how often the settings and the theme editor are opened, and the theme one
            // reports success.
            screen.SetCheckout(checkout, checkoutSettings, &checkoutPrompts);
            screen.SetOrderDesk(&desk);
            screen.SetTillClose(tillClose, TTillCloseSettings{});
            screen.SetOrderActions(actions);
            screen.SetScreens({[this] { ++settingsOpened; },
                               [this] {
                                   ++themeOpened;
                                   return true;
                               }});
            // A fixed size keeps the grabs and the tile positions the same on every run.
            screen.resize(1280, 800);
            screen.show();
        }
        static TCheckoutSettings CheckoutSettings() {
            TCheckoutSettings settings;
            settings.OrderDocTypeId = kOrderType;
            settings.Sources = TPosSourceMode::psmTables;
            return settings;
        }
        /// "Orodja", then the pop-up's tile; false when the tile was disabled.
        bool ToolsTile(const char* name) {
            // Finds the tile by object name in the pop-up. A missing or disabled tile hides the
            // pop-up again so the next case starts closed; an enabled tile is clicked, which runs
            // its action.
            screen.ShowTools();
            auto* tile = screen.ToolsPopup()->findChild<TTouchTile*>(QString::fromLatin1(name));
            if (!tile || !tile->isEnabled()) {
                screen.ToolsPopup()->hide();
                return false;
            }
            QTest::mouseClick(tile, Qt::LeftButton);
            return true;
        }
        void Scan(const char* code) {
            // Types the code into the input and presses Return, as a barcode scanner would.
            QTest::keyClicks(screen.Input(), QString::fromLatin1(code));
            QTest::keyClick(screen.Input(), Qt::Key_Return);
        }

        TCheckoutServices checkout;
        TCheckoutSettings checkoutSettings;
        test::TCheckoutPromptsScript checkoutPrompts;
        TOrderDesk desk;
        TTillCloseServices tillClose;
        TfrmPOS screen;
        TPosOrderActions actions;
        // These counters are raised by the screen callbacks set in the constructor and read by the
        // tools test.
        int settingsOpened = 0;
        int themeOpened = 0;
    };

    TCheckoutServices::TParts CheckoutParts() {
        // These are the same parts as the list services get, except for the journal.
        TCheckoutServices::TParts parts;
        parts.Documents = documents_;
        parts.Tables = tableManager_;
        parts.Partners = partners_;
        parts.Payments = payments_;
        parts.Settings = &appSettings_;
        parts.Operator = [] { return std::string("admin"); };
        return parts;
    }

    // The root's managers.
    TPartnerManager* partners_ = nullptr;
    TPartnerPaymentManager* payments_ = nullptr;
    TPosManager* journal_ = nullptr;
    std::unique_ptr<TDocListServices> lists_;
    std::unique_ptr<TFloorPlanServices> plan_;
    std::unique_ptr<TDocListDialogPrompts> dialogPrompts_;
    // admin_ sets both flags of the first part and leaves the rights settings at their default,
    // which forbids nothing.
    TPosRights admin_{{true, true}, {}};
};

TEST_F(OrderScreensTest, FloorPlanPlacesTablesChoosesOneAndPullsBackADraggedTile) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    // One stored order linked to SOURCE:2 makes table 2 occupied. Its tile therefore shows an
    // amount in EUR, while table 1 stays free.
    ASSERT_GT(Stored(kOrderType, {1, 2, 3}, "SOURCE:2", "Novakovi"), 0);
    TfrmPosSelectSource dialog(nullptr, *plan_, *dialogPrompts_, admin_, kOrderType);
    dialog.resize(1280, 800);
    dialog.show();
    dialog.ReadPlan();
    // Pending events are processed so the tiles are laid out before their geometry is checked.
    QApplication::processEvents();

    // Miza 4 is stored at 5 % / 30 %, 14 % wide.
    TTouchTile* table4 = dialog.TileOf(4);
    ASSERT_NE(table4, nullptr);
    const QSize plan = dialog.Plan()->size();
    // Tile position and width are fractions of the plan's size, rounded: on a plan 1000 wide, x is
    // 50 and the width is 140.
    EXPECT_EQ(table4->x(), qRound(0.05 * plan.width()));
    EXPECT_EQ(table4->width(), qRound(0.14 * plan.width()));
    ASSERT_NE(dialog.TileOf(2), nullptr);
    EXPECT_TRUE(dialog.TileOf(2)->SubCaption().contains(QStringLiteral(" EUR")));
    EXPECT_TRUE(dialog.TileOf(1)->SubCaption().isEmpty()) << "a free table shows its name only";

    const QImage picture = dialog.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "floor-plan.png").string())));
    EXPECT_EQ(picture.size(), QSize(1280, 800));

    // Edit mode: Miza 4 dragged past the left edge; "Ne" puts it back at the edge.
    dialog.SetEditMode(true);
    // The answer is set before the drag, because dropping a tile outside the plan asks the delete
    // question and "Ne" keeps the table.
    prompts_.ConfirmAnswer = false;
    const QPoint grip = table4->rect().center();
    QTest::mousePress(table4, Qt::LeftButton, Qt::NoModifier, grip);
    // The pointer moves left by the tile's x plus 40, so a tile at x 50 follows it to -40, past
    // the edge. A hand-built event is sent so that it carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(table4->x() + 40, 0)),
                     QPointF(table4->mapToGlobal(grip - QPoint(table4->x() + 40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table4, &move);
    EXPECT_LT(table4->x(), 0) << "the tile follows the pointer";
    QTest::mouseRelease(table4, Qt::LeftButton, Qt::NoModifier, grip);
    // Exactly one question is asked, the one about deleting the source.
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_EQ(prompts_.Messages[0], QStringLiteral("Želiš brisati vir?"));
    // After "Ne" the tile snaps to x 0, and the stored X reads 0.00, so the clamped place was
    // saved.
    EXPECT_EQ(table4->x(), 0);
    EXPECT_EQ(Value("SELECT ROUND(X, 2) FROM pos_sources WHERE ID = 4"), "0.00");

    // Out of edit mode a tap chooses the table.
    dialog.SetEditMode(false);
    // With edit mode off, a tap closes the dialog with table 2 as its result.
    QTest::mouseClick(dialog.TileOf(2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), 2);
    EXPECT_EQ(dialog.ResultDescription(), QStringLiteral("Miza 2"));
}

TEST_F(OrderScreensTest, OpenOrdersAreFilteredAndChosen) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    // Two of the four names contain "Terasa", so the filter below must leave exactly those two
    // rows.
    for (const char* name : {"Terasa: Kovač", "Šank: Horvat", "Terasa: Zupan", "Vrt: Krajnc"})
        ASSERT_GT(Stored(kOrderType, {1, 2}, {}, name), 0);
    TfrmOpenOrders dialog(nullptr, *lists_, *dialogPrompts_, admin_);
    dialog.resize(1100, 700);
    dialog.show();
    dialog.ReadList();
    QApplication::processEvents();
    // At least four rows are expected, since the list may hold other orders as well.
    EXPECT_GE(dialog.Grid()->rowCount(), 4);

    const QImage picture = dialog.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "open-orders.png").string())));

    QTest::keyClicks(dialog.Filter(), QStringLiteral("Terasa"));
    // ReadList runs again after typing, so the grid reflects the filter.
    dialog.ReadList();
    ASSERT_EQ(dialog.Grid()->rowCount(), 2);
    dialog.Grid()->selectRow(1);
    Tap(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The returned id's NOTES_EX must equal column 2 of the selected row, which ties the grid row
    // to the document the dialog hands back.
    EXPECT_EQ(
        Value("SELECT NOTES_EX FROM doc_headers WHERE ID = " + std::to_string(dialog.Result())),
        dialog.Grid()->item(1, 2)->text().toStdString());
}

TEST_F(OrderScreensTest, IssuedDocumentsListTheOperatorsReceipts) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    // Two receipts of type 1 are stored, and the first one's id is kept for the lookup below.
    const int first = Stored(1, {1, 2});
    ASSERT_GT(first, 0);
    ASSERT_GT(Stored(1, {3}), 0);
    // This clerk's settings forbid storno and reprint but not the list, so the customer tile stays
    // on while storno and reprint are off.
    const TPosRights clerk({false, false}, {true, true, false});
    TfrmDocList dialog(nullptr, *lists_, *dialogPrompts_, clerk);
    dialog.resize(1100, 700);
    dialog.show();
    dialog.ReadList();
    QApplication::processEvents();
    ASSERT_GE(dialog.Grid()->rowCount(), 2);
    bool listed = false;
    // Every row is searched for the first receipt's DOC_UNIQ, since the test does not fix the row
    // order.
    for (int row = 0; row < dialog.Grid()->rowCount(); ++row)
        listed = listed
                 || dialog.Grid()->item(row, 0)->text().toStdString()
                        == Value("SELECT DOC_UNIQ FROM view_headers WHERE ID = "
                                 + std::to_string(first));
    EXPECT_TRUE(listed);
    EXPECT_TRUE(dialog.findChild<TTouchTile*>(QStringLiteral("btnCustomer"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<TTouchTile*>(QStringLiteral("btnStorno"))->isEnabled())
        << "NoStorno holds for the list as for the sale screen";
    EXPECT_FALSE(dialog.findChild<TTouchTile*>(QStringLiteral("btnReprint"))->isEnabled());

    const QImage picture = dialog.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "issued-documents.png").string())));
}

// The sale screen with table service: a table chosen on the floor plan, an item scanned,
// the order saved, the table opened again with its item, and billed.
TEST_F(OrderScreensTest, SaleScreenOpensATableSavesItsOrderAndBillsIt) {
    TCheckoutServices::TParts parts;
    parts.Documents = documents_;
    parts.Tables = tableManager_;
    parts.Partners = partners_;
    parts.Payments = payments_;
    parts.Settings = &appSettings_;
    parts.Operator = [] { return std::string("admin"); };
    // The checkout here is wired by hand rather than through TTill, so this screen has no till
    // close and no tools screens.
    TCheckoutServices checkout(std::move(parts));
    TCheckoutSettings checkoutSettings;
    checkoutSettings.OrderDocTypeId = kOrderType;
    checkoutSettings.Sources = TPosSourceMode::psmTables;
    test::TCheckoutPromptsScript checkoutPrompts;
    TOrderDesk desk(checkout, checkoutPrompts, checkoutSettings);
    settings_.OrderDocTypeId = kOrderType;
    TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Admin"), true, true},
                   &prompts_);
    screen.SetCheckout(checkout, checkoutSettings, &checkoutPrompts);
    screen.SetOrderDesk(&desk);
    screen.resize(1280, 800);
    screen.show();
    TPosOrderActions actions(
        {&screen, &desk, lists_.get(), plan_.get(), dialogPrompts_.get(), &prompts_, kOrderType},
        admin_);
    screen.SetOrderActions(actions);
    // tapTable gives a script for the floor-plan dialog: it reads the plan, taps the table's tile
    // and returns the dialog's result for the prompts to hand back.
    const auto tapTable = [](int sourceId) {
        return [sourceId](QDialog& dialog) {
            auto& plan = dynamic_cast<TfrmPosSelectSource&>(dialog);
            plan.ReadPlan();
            QTest::mouseClick(plan.TileOf(sourceId), Qt::LeftButton);
            return plan.result();
        };
    };

    // Source 9 is the table whose caption the next check expects.
    prompts_.RunScript = tapTable(9);
    Tap(screen, "btnTables");
    EXPECT_EQ(actions.SourceCaption(), "Terasa 2");
    // Choosing a table switches the receipt to an order document.
    EXPECT_EQ(screen.Session().Document().Document().DocTypeId(), kOrderType);
    QTest::keyClicks(screen.Input(), QStringLiteral("3837001000015"));
    QTest::keyClick(screen.Input(), Qt::Key_Return);
    ASSERT_EQ(screen.BillList()->rowCount(), 1);
    Tap(screen, "btnSave");
    // The saved order is found by its link to the table. COALESCE turns a missing row into 0, so
    // stoi still gets a number and the assert below reports the failure.
    const int order = std::stoi(
        Value("SELECT COALESCE(MAX(ID), 0) FROM doc_headers WHERE LINK_TO_DOC = 'SOURCE:9'"));
    ASSERT_GT(order, 0);
    // PARAM6 holds the table's caption next to the type and link.
    EXPECT_EQ(Value("SELECT CONCAT(DOC_TYPE, '/', LINK_TO_DOC, '/', PARAM6) FROM doc_headers "
                    "WHERE ID = "
                    + std::to_string(order)),
              "3/SOURCE:9/Terasa 2");
    EXPECT_EQ(screen.BillList()->rowCount(), 0) << "a new receipt after the order is saved";

    prompts_.RunScript = tapTable(9);
    Tap(screen, "btnTables");
    // Choosing the same table again loads the saved order with its single item.
    EXPECT_EQ(screen.Session().Document().Document().Uniq, order);
    ASSERT_EQ(screen.BillList()->rowCount(), 1);

    // Confirms and Picks queue the answers for the checkout's confirmation and its payment choice.
    checkoutPrompts.Confirms = {true};
    checkoutPrompts.Picks = {{TPaymentAnswer::Ok, 1}};
    Tap(screen, "btnMakeBill");
    // The bill is the newest type 1 document with an id above the order's.
    const int bill = std::stoi(Value("SELECT COALESCE(MAX(ID), 0) FROM doc_headers WHERE "
                                     "DOC_TYPE = 1 AND ID > "
                                     + std::to_string(order)));
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = " + std::to_string(bill)),
              "1");
    // Billing moves the item from the order to the bill, leaving the order with no items.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = " + std::to_string(order)),
              "0")
        << "the table is free again";
    EXPECT_EQ(screen.BillList()->rowCount(), 0);
    EXPECT_TRUE(actions.SourceCaption().empty());

    // The bill cancelled by its number, typed after the year and type.
    prompts_.Amounts = {Money(
        std::stoll(Value("SELECT DOC_ID FROM doc_headers WHERE ID = " + std::to_string(bill))))};
    prompts_.ConfirmAnswer = true;
    EXPECT_TRUE(actions.StornoByNumber());
    ASSERT_FALSE(prompts_.AmountQuestions.isEmpty());
    EXPECT_TRUE(prompts_.AmountQuestions.back().endsWith(QStringLiteral("-01-")))
        << prompts_.AmountQuestions.back().toStdString();
    EXPECT_EQ(Value("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(bill)), "2");
}

// Each tile of the tools pop-up runs the till's own action: the receipt number for storno and
// reprint, the issued documents, the till close, the settings and the theme editor; what the
// operator may not do, or not with a sale on the screen, stays disabled.
TEST_F(OrderScreensTest, ToolsTilesRunTheTillsActions) {
    struct TCase {
        const char* Name;
        const char* Tile;
        bool PowerUser;
        TPosRightsSettings Settings;
        bool SaleOnScreen;
        const char* Opened; ///< what ran; empty when the tile was disabled
    };
    // open sets no flag, and closed sets all three of NoStorno, NoReprint and HidePosStatus.
    const TPosRightsSettings open{};
    const TPosRightsSettings closed{true, true, true};
    const TCase cases[] = {
        {"storno asks the number", "btnStorno", false, open, false, "number Storno "},
        {"reprint asks the number", "btnReprint", false, open, false, "number Tiskaj dokument"},
        {"issued documents list", "btnIssuedDocuments", false, open, false, "vesk::TfrmDocList"},
        {"till close", "btnDailyClose", false, open, false, "vesk::TfrmPosFinish"},
        {"settings", "btnSettings", true, open, false, "settings"},
        {"theme editor", "btnEditTheme", true, open, false, "theme"},
        {"NoStorno holds for a clerk", "btnStorno", false, closed, false, ""},
        {"NoReprint holds for a clerk", "btnReprint", false, closed, false, ""},
        {"HidePosStatus hides the list", "btnIssuedDocuments", false, closed, false, ""},
        {"power users pass the settings", "btnStorno", true, closed, false, "number Storno "},
        {"settings are not for a clerk", "btnSettings", false, open, false, ""},
        {"the theme is not for a clerk", "btnEditTheme", false, open, false, ""},
        {"no storno with a sale open", "btnStorno", true, open, true, ""},
        {"no till close with a sale open", "btnDailyClose", true, open, true, ""},
        {"no theme with a sale open", "btnEditTheme", true, open, true, ""},
    };
    // Each case builds a fresh till, so nothing carries over from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaleSettings settings = settings_;
        settings.OrderDocTypeId = kOrderType;
        // The rights settings are copied into the sale settings as well as into the rights.
        settings.NoStorno = c.Settings.NoStorno;
        settings.NoReprint = c.Settings.NoReprint;
        settings.HidePosStatus = c.Settings.HidePosStatus;
        // The power-user flag goes both into the rights and into the screen's operator.
        TTill till(*this, TPosRights({false, c.PowerUser}, c.Settings), settings, c.PowerUser);
        // A scanned item puts a sale on the screen, and the cases expect storno, till close and
        // the theme to be disabled then.
        if (c.SaleOnScreen)
            till.Scan("3837001000015");
        QStringList opened;
        prompts_.AmountQuestions.clear();
        // A single empty answer to the number question makes storno and reprint stop right after
        // asking.
        prompts_.Amounts = {std::nullopt};
        // Each dialog shown is recorded by its class name and rejected, so it closes at once.
        prompts_.RunScript = [&opened](QDialog& dialog) {
            opened << QString::fromLatin1(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        };
        const bool enabled = till.ToolsTile(c.Tile);
        // A number question is recorded by its text before " / ". For example, "Storno / ..."
        // gives "number Storno " with its trailing space, as the cases expect.
        for (const auto& question : prompts_.AmountQuestions)
            opened << QStringLiteral("number ") + question.section(QStringLiteral(" / "), 0, 0);
        if (till.settingsOpened > 0)
            opened << QStringLiteral("settings");
        if (till.themeOpened > 0)
            opened << QStringLiteral("theme");
        // A non-empty Opened means the tile had to be enabled.
        EXPECT_EQ(enabled, *c.Opened != 0);
        EXPECT_EQ(opened.join(QStringLiteral(", ")), QString::fromUtf8(c.Opened));
        // Amounts is emptied so no unused answer carries over into the next case.
        prompts_.Amounts.clear();
    }
}

// "Popravi zadnji račun" brings back the bill just issued after the question, refuses a locked
// one, and "Opusti dok." asks before it drops what is on the screen.
TEST_F(OrderScreensTest, TheLastBillIsCorrectedAndADiscardIsAsked) {
    TSaleSettings settings = settings_;
    settings.OrderDocTypeId = kOrderType;
    TTill till(*this, admin_, settings, true);
    auto* editLast = till.screen.findChild<TTouchTile*>(QStringLiteral("btnEditLast"));
    ASSERT_NE(editLast, nullptr);
    // The tile stays disabled until a bill has been issued.
    EXPECT_FALSE(editLast->isEnabled()) << "nothing issued yet";

    till.Scan("3837001000015");
    till.checkoutPrompts.Confirms = {true};
    till.checkoutPrompts.Picks = {{TPaymentAnswer::Ok, 1}};
    // FinishSale returns the new bill's id, which the screen remembers as its last document.
    const int bill = till.screen.FinishSale();
    ASSERT_GT(bill, 0);
    EXPECT_EQ(till.screen.LastDocUniq(), bill);
    EXPECT_TRUE(editLast->isEnabled());
    EXPECT_TRUE(till.screen.isVisible()) << "no log-off without LogoutOnBill";

    // Declined: the screen keeps its new receipt.
    prompts_.Messages.clear();
    prompts_.ConfirmAnswer = false;
    Tap(till.screen, "btnEditLast");
    EXPECT_EQ(prompts_.Messages,
              QStringList{QStringLiteral("Želiš popraviti zadnji izdani račun?")});
    // A Uniq of 0 means the screen holds a new, unsaved receipt.
    EXPECT_EQ(till.screen.Session().Document().Document().Uniq, 0);

    prompts_.ConfirmAnswer = true;
    Tap(till.screen, "btnEditLast");
    EXPECT_EQ(till.screen.Session().Document().Document().Uniq, bill);
    EXPECT_EQ(till.screen.BillList()->rowCount(), 1);

    // "Opusti dok.": "Ne" keeps the bill on the screen, "Da" drops it.
    prompts_.Messages.clear();
    prompts_.ConfirmAnswer = false;
    Tap(till.screen, "btnDiscard");
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_TRUE(prompts_.Messages[0].startsWith(
        QStringLiteral("Dokument se bo zaprl, spremembe se ne bodo shranile.")));
    EXPECT_EQ(till.screen.BillList()->rowCount(), 1);
    prompts_.ConfirmAnswer = true;
    Tap(till.screen, "btnDiscard");
    EXPECT_EQ(till.screen.BillList()->rowCount(), 0);
    EXPECT_EQ(till.screen.Session().Document().Document().Uniq, 0);

    // Closed meanwhile by the daily close: it stays as it is.
    ASSERT_TRUE(sql_->Exec("UPDATE doc_headers SET STATUS = 5 WHERE ID = " + std::to_string(bill)));
    prompts_.Messages.clear();
    Tap(till.screen, "btnEditLast");
    EXPECT_EQ(prompts_.Messages.last(), QStringLiteral("Dokument je zaklenjen"));
    EXPECT_EQ(till.screen.Session().Document().Document().Uniq, 0);

    // Deleted by the back office.
    ASSERT_TRUE(sql_->Exec("UPDATE doc_headers SET STATUS = 4 WHERE ID = " + std::to_string(bill)));
    ASSERT_TRUE(sql_->Exec("DELETE FROM doc_items WHERE HEADER_ID = " + std::to_string(bill)));
    ASSERT_TRUE(sql_->Exec("DELETE FROM doc_headers WHERE ID = " + std::to_string(bill)));
    // The screen still remembers the bill's id, so the tap goes through and reports that the
    // document no longer exists.
    Tap(till.screen, "btnEditLast");
    EXPECT_EQ(prompts_.Messages.last(), QStringLiteral("Dokument ne obstaja"));
}

// On a table's order the table's name is in view, and an operator without the right may take
// back only what was added since the order was last saved.
TEST_F(OrderScreensTest, ATablesOrderShowsItsNameAndKeepsItsSavedRows) {
    TSaleSettings settings = settings_;
    settings.OrderDocTypeId = kOrderType;
    settings.AllowDiscounts = false;
    // This clerk has no rights, and discounts are off.
    TTill till(*this, TPosRights({false, false}, {}), settings, false);
    const auto tapTable = [](QDialog& dialog) {
        auto& plan = dynamic_cast<TfrmPosSelectSource&>(dialog);
        plan.ReadPlan();
        QTest::mouseClick(plan.TileOf(7), Qt::LeftButton);
        return plan.result();
    };
    prompts_.RunScript = tapTable;
    EXPECT_TRUE(till.screen.SourceText().isEmpty());
    Tap(till.screen, "btnTables");
    const QString table = till.screen.SourceText();
    EXPECT_FALSE(table.isEmpty());
    till.Scan("3837001000015");
    // On a table, FinishSale saves the order instead of billing it, and the screen then shows no
    // table.
    ASSERT_GT(till.screen.FinishSale(), 0);
    EXPECT_TRUE(till.screen.SourceText().isEmpty()) << "a new receipt after the order is saved";

    prompts_.RunScript = tapTable;
    Tap(till.screen, "btnTables");
    EXPECT_EQ(till.screen.SourceText(), table);
    // A second item is scanned after the saved one, so row 0 is saved and row 1 is new.
    till.Scan("3837001000596");
    ASSERT_EQ(till.screen.BillList()->rowCount(), 2);
    auto* remove = till.screen.findChild<TTouchTile*>(QStringLiteral("btnDelete"));
    ASSERT_NE(remove, nullptr);
    // Selecting row 0, the saved item, leaves the delete tile disabled.
    QTest::mouseClick(
        till.screen.BillList()->viewport(), Qt::LeftButton, {},
        till.screen.BillList()->visualRect(till.screen.BillList()->model()->index(0, 0)).center());
    EXPECT_FALSE(remove->isEnabled()) << "the saved row stays";
    // Selecting row 1, the new item, enables the delete tile.
    QTest::mouseClick(
        till.screen.BillList()->viewport(), Qt::LeftButton, {},
        till.screen.BillList()->visualRect(till.screen.BillList()->model()->index(1, 0)).center());
    EXPECT_TRUE(remove->isEnabled()) << "the row just added may go";
    Tap(till.screen, "btnDelete");
    EXPECT_EQ(till.screen.BillList()->rowCount(), 1);
}

// With "Odjava po izpisu računa" the operator is logged off after a bill, with "Odjava po
// izpisu naročila" after an order is saved; never the other way round.
TEST_F(OrderScreensTest, LogOffAfterABillOrAnOrderFollowsItsSetting) {
    struct TCase {
        const char* Name;
        bool LogoutOnBill;
        bool LogoutOnOrder;
        bool OnTable;
        bool LoggedOff;
    };
    // Each setting is tried both in the situation it covers and in the other one.
    const TCase cases[] = {
        {"bill, set", true, false, false, true},
        {"bill, order setting only", false, true, false, false},
        {"order, set", false, true, true, true},
        {"order, bill setting only", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSaleSettings settings = settings_;
        settings.OrderDocTypeId = kOrderType;
        settings.LogoutOnBill = c.LogoutOnBill;
        settings.LogoutOnOrder = c.LogoutOnOrder;
        TTill till(*this, admin_, settings, true);
        // On a table the sale finishes as a saved order; otherwise it finishes as a bill.
        if (c.OnTable) {
            prompts_.RunScript = [](QDialog& dialog) {
                auto& plan = dynamic_cast<TfrmPosSelectSource&>(dialog);
                plan.ReadPlan();
                QTest::mouseClick(plan.TileOf(8), Qt::LeftButton);
                return plan.result();
            };
            Tap(till.screen, "btnTables");
            ASSERT_EQ(till.screen.Session().Document().Document().DocTypeId(), kOrderType);
        }
        till.Scan("3837001000015");
        till.checkoutPrompts.Confirms = {true};
        till.checkoutPrompts.Picks = {{TPaymentAnswer::Ok, 1}};
        ASSERT_GT(till.screen.FinishSale(), 0);
        // Log-off shows as the screen hidden with its dialog result set to Accepted.
        EXPECT_EQ(!till.screen.isVisible(), c.LoggedOff);
        EXPECT_EQ(till.screen.result() == QDialog::Accepted, c.LoggedOff);
    }
}

} // namespace
} // namespace vesk
