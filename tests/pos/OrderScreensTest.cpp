// The floor plan, the open orders and the issued documents on the demo database, driven by
// taps and drags as the operator would, and drawn for the documentation (always into a
// scratch folder; with VESK_WRITE_DOCS=1 into docs/screenshots/).

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "journal/TDocManagerPosDocuments.h"
#include "journal/TPosManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "pos/TDocListDialogPrompts.h"
#include "pos/TPosOrderActions.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmDocList.h"
#include "pos/TfrmOpenOrders.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosSelectSource.h"
#include "sale/CheckoutPromptsScript.h"
#include "sale/TCheckoutServices.h"
#include "sale/TDocListServices.h"
#include "sale/TFloorPlanServices.h"
#include "sale/TOrderDesk.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

namespace vesk {
namespace {

constexpr int kOrderType = 3;

class OrderScreensTest : public test::SaleScreenTest {
protected:
    void SetUp() override {
        test::SaleScreenTest::SetUp();
        appSettings_.Server.DefaultSourceDocTypeId = kOrderType;
        partners_ = std::make_unique<TPartnerManager>(*connection_, *tableManager_, clock_);
        paymentDocuments_ = std::make_unique<TDocManagerPaymentDocuments>(*documents_);
        appSettings_.OwnerId = 2;
        payments_ = std::make_unique<TPartnerPaymentManager>(
            *connection_, *tableManager_, *partners_, *paymentDocuments_, appSettings_, clock_);
        posDocuments_ = std::make_unique<TDocManagerPosDocuments>(*connection_, *documents_);
        journal_ = std::make_unique<TPosManager>(*connection_, *tableManager_, *posDocuments_,
                                                 nullptr, clock_);
        TDocListServices::TParts parts;
        parts.Documents = documents_;
        parts.Tables = tableManager_;
        parts.Partners = partners_.get();
        parts.Payments = payments_.get();
        parts.Journal = journal_.get();
        parts.Settings = &appSettings_;
        parts.Operator = [] { return std::string("admin"); };
        lists_ = std::make_unique<TDocListServices>(std::move(parts));
        plan_ = std::make_unique<TFloorPlanServices>(*journal_, *documents_, kOrderType);
        dialogPrompts_ = std::make_unique<TDocListDialogPrompts>(nullptr, prompts_, nullptr);
    }

    /// A stored document of the type with the products, one of each.
    int Stored(int type, const std::vector<int>& products, const std::string& link = {},
               const std::string& name = {}) {
        auto document = documents_->New(type, documents_->DefaultPartnerId());
        document->Link = link;
        document->NotesEx = name;
        for (const int id : products)
            (void)document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), environment_->LoadProduct(id), 1.0, 1.0, 0.0));
        document->RecalcDocValues();
        return documents_->Save(document.get(), false, false);
    }
    std::string Value(const std::string& sql) { return sql_->Value(sql).value_or("?"); }

    std::unique_ptr<TPartnerManager> partners_;
    std::unique_ptr<TDocManagerPaymentDocuments> paymentDocuments_;
    std::unique_ptr<TPartnerPaymentManager> payments_;
    std::unique_ptr<TDocManagerPosDocuments> posDocuments_;
    std::unique_ptr<TPosManager> journal_;
    std::unique_ptr<TDocListServices> lists_;
    std::unique_ptr<TFloorPlanServices> plan_;
    std::unique_ptr<TDocListDialogPrompts> dialogPrompts_;
    TPosRights admin_{{true, true}, {}};
};

TEST_F(OrderScreensTest, FloorPlanPlacesTablesChoosesOneAndPullsBackADraggedTile) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    ASSERT_GT(Stored(kOrderType, {1, 2, 3}, "SOURCE:2", "Novakovi"), 0);
    TfrmPosSelectSource dialog(nullptr, *plan_, *dialogPrompts_, admin_, kOrderType);
    dialog.resize(1280, 800);
    dialog.show();
    dialog.ReadPlan();
    QApplication::processEvents();

    // Miza 4 is stored at 5 % / 30 %, 14 % wide.
    TTouchTile* table4 = dialog.TileOf(4);
    ASSERT_NE(table4, nullptr);
    const QSize plan = dialog.Plan()->size();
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
    prompts_.ConfirmAnswer = false;
    const QPoint grip = table4->rect().center();
    QTest::mousePress(table4, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(table4->x() + 40, 0)),
                     QPointF(table4->mapToGlobal(grip - QPoint(table4->x() + 40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table4, &move);
    EXPECT_LT(table4->x(), 0) << "the tile follows the pointer";
    QTest::mouseRelease(table4, Qt::LeftButton, Qt::NoModifier, grip);
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_EQ(prompts_.Messages[0], QStringLiteral("Želiš brisati vir?"));
    EXPECT_EQ(table4->x(), 0);
    EXPECT_EQ(Value("SELECT ROUND(X, 2) FROM pos_sources WHERE ID = 4"), "0.00");

    // Out of edit mode a tap chooses the table.
    dialog.SetEditMode(false);
    QTest::mouseClick(dialog.TileOf(2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), 2);
    EXPECT_EQ(dialog.ResultDescription(), QStringLiteral("Miza 2"));
}

TEST_F(OrderScreensTest, OpenOrdersAreFilteredAndChosen) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    for (const char* name : {"Terasa: Kovač", "Šank: Horvat", "Terasa: Zupan", "Vrt: Krajnc"})
        ASSERT_GT(Stored(kOrderType, {1, 2}, {}, name), 0);
    TfrmOpenOrders dialog(nullptr, *lists_, *dialogPrompts_, admin_);
    dialog.resize(1100, 700);
    dialog.show();
    dialog.ReadList();
    QApplication::processEvents();
    EXPECT_GE(dialog.Grid()->rowCount(), 4);

    const QImage picture = dialog.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "open-orders.png").string())));

    QTest::keyClicks(dialog.Filter(), QStringLiteral("Terasa"));
    dialog.ReadList();
    ASSERT_EQ(dialog.Grid()->rowCount(), 2);
    dialog.Grid()->selectRow(1);
    Tap(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(
        Value("SELECT NOTES_EX FROM doc_headers WHERE ID = " + std::to_string(dialog.Result())),
        dialog.Grid()->item(1, 2)->text().toStdString());
}

TEST_F(OrderScreensTest, IssuedDocumentsListTheOperatorsReceipts) {
    test::TScratchFolder scratch;
    const auto folder = test::DocsFolder(scratch);
    const int first = Stored(1, {1, 2});
    ASSERT_GT(first, 0);
    ASSERT_GT(Stored(1, {3}), 0);
    const TPosRights clerk({false, false}, {true, true, false});
    TfrmDocList dialog(nullptr, *lists_, *dialogPrompts_, clerk);
    dialog.resize(1100, 700);
    dialog.show();
    dialog.ReadList();
    QApplication::processEvents();
    ASSERT_GE(dialog.Grid()->rowCount(), 2);
    bool listed = false;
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
    parts.Partners = partners_.get();
    parts.Payments = payments_.get();
    parts.Settings = &appSettings_;
    parts.Operator = [] { return std::string("admin"); };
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
    const auto tapTable = [](int sourceId) {
        return [sourceId](QDialog& dialog) {
            auto& plan = dynamic_cast<TfrmPosSelectSource&>(dialog);
            plan.ReadPlan();
            QTest::mouseClick(plan.TileOf(sourceId), Qt::LeftButton);
            return plan.result();
        };
    };

    prompts_.RunScript = tapTable(9);
    Tap(screen, "btnTables");
    EXPECT_EQ(actions.SourceCaption(), "Terasa 2");
    EXPECT_EQ(screen.Session().Document().Document().DocTypeId(), kOrderType);
    QTest::keyClicks(screen.Input(), QStringLiteral("3837001000015"));
    QTest::keyClick(screen.Input(), Qt::Key_Return);
    ASSERT_EQ(screen.BillList()->rowCount(), 1);
    Tap(screen, "btnSave");
    const int order = std::stoi(
        Value("SELECT COALESCE(MAX(ID), 0) FROM doc_headers WHERE LINK_TO_DOC = 'SOURCE:9'"));
    ASSERT_GT(order, 0);
    EXPECT_EQ(Value("SELECT CONCAT(DOC_TYPE, '/', LINK_TO_DOC, '/', PARAM6) FROM doc_headers "
                    "WHERE ID = "
                    + std::to_string(order)),
              "3/SOURCE:9/Terasa 2");
    EXPECT_EQ(screen.BillList()->rowCount(), 0) << "a new receipt after the order is saved";

    prompts_.RunScript = tapTable(9);
    Tap(screen, "btnTables");
    EXPECT_EQ(screen.Session().Document().Document().Uniq, order);
    ASSERT_EQ(screen.BillList()->rowCount(), 1);

    checkoutPrompts.Confirms = {true};
    checkoutPrompts.Picks = {{TPaymentAnswer::Ok, 1}};
    Tap(screen, "btnMakeBill");
    const int bill = std::stoi(Value("SELECT COALESCE(MAX(ID), 0) FROM doc_headers WHERE "
                                     "DOC_TYPE = 1 AND ID > "
                                     + std::to_string(order)));
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = " + std::to_string(bill)),
              "1");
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

} // namespace
} // namespace vesk
