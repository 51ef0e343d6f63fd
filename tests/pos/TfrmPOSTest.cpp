// The sale screen driven as an operator would, on the demo database: scans, typed numbers,
// the searching list, quantities, prices, discounts, the divider and a product out of stock.
// Totals, VAT per rate and the customer display are checked against amounts worked out by
// hand from the demo prices.

#include "pos/TfrmPOS.h"

#include "SaleScreenFixture.h"
#include "data/TDataset.h"
#include "pos/TProductListModel.h"
#include "pos/TProductTilePage.h"
#include "pos/TfrmPosButtons.h"
#include "pos/TfrmPosSearchProduct.h"
#include "pos/TfrmPosSelectProduct.h"
#include "pos/TfrmPosSelectProductCat.h"
#include "sale/TSettingsSwitch.h"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>

#include <functional>

namespace vesk {
namespace {

// Two decimals with halves to even, the same rounding the expected bases and VAT amounts in the
// cases are given in.
Money Eur(double amount) {
    return Money::FromDouble(amount, 2, RoundingMode::TiesToEven);
}

constexpr const char* kEspresso = "3837001000015";    // 1,60, 22 %
constexpr const char* kCroissant = "3837001000596";   // Rogljiček z nugatom 1,80, 9,5 %
// Product 27 is put out of stock at the start of every case; this is the barcode the out-of-stock
// case scans for it.
constexpr const char* kEnergyDrink = "3837001000275"; // set out of stock below

// One expected row of the document's VAT summary: the rate in percent, then the net base and the
// VAT in euros, compared after rounding to cents.
struct TTax {
    double Rate;
    double Base;
    double Vat;
};

// One scripted sale. Steps drive the screen through the fixture and the scripted prompts, and the
// rest is what must hold afterwards. Taxes are in the order the totals list them, Rows is the bill
// list's row count, and LastDisplay is the text of the last pair of customer display lines.
struct TScreenCase {
    const char* Name;
    std::function<void(test::SaleScreenTest&, TfrmPOS&, test::TScriptedPrompts&)> Steps;
    const char* TotalText;
    std::vector<TTax> Taxes;
    int Rows;
    std::vector<std::string> LastDisplay; ///< LINE1, LINE2 of the last display lines
};

// The static helpers let the case lambdas scan and tap without a fixture instance.
class TfrmPOSTest : public test::SaleScreenTest, public ::testing::WithParamInterface<TScreenCase> {
public:
    static void Scan(TfrmPOS& screen, const char* code) {
        QTest::keyClicks(screen.Input(), QString::fromLatin1(code));
        QTest::keyClick(screen.Input(), Qt::Key_Return);
    }
    // Taps the tile with the given object name through the dialog fixture's helper.
    static void Tap(TfrmPOS& screen, const char* name) { PosDialogTest::Tap(screen, name); }
};

TEST_P(TfrmPOSTest, TotalsVatAndDisplay) {
    const TScreenCase& c = GetParam();
    // Runs before the screen is built, so the stock the screen sees already includes this change.
    ASSERT_TRUE(sql_->Exec("UPDATE product_stock SET STOCK = 0 WHERE PROD_ID = 27"));
    // Product 900 is the bill divider: a zero-priced product at 22 %. ON DUPLICATE KEY UPDATE NAME
    // = NAME and REPLACE let the setup run again on a database that already holds it.
    ASSERT_TRUE(sql_->Exec("INSERT INTO products (ID, IS_ACTIVE, NAME, EAN, EM, SELL_FACTOR, "
                           "IS_SERVICE, BOM, TYPE_ID) VALUES (900, '1', '----------', "
                           "'2900000009000', 'kos', 1, '1', 0, 9) "
                           "ON DUPLICATE KEY UPDATE NAME = NAME"));
    ASSERT_TRUE(sql_->Exec("REPLACE INTO product_prices (PROD_ID, PRICE_RETAIL, TAX, TAX_IN) "
                           "VALUES (900, 0, 22, 22)"));
    // The divider tile inserts product 900. SearchId is set for the case that types "3" as a
    // product number.
    settings_.ItemDividerId = 900;
    settings_.SearchId = true;
    settings_.UseDisplay = true; // the demo database has USE_DISPLAY=0
    TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Ana Blagajna"), false, false},
                   &prompts_);
    screen.resize(1280, 800);
    screen.show();
    // The steps run on the shown screen, so key clicks and taps reach real widgets.
    c.Steps(*this, screen, prompts_);

    EXPECT_EQ(screen.TotalText().toStdString(), c.TotalText);
    // The VAT summary is read from the session's document, not from the screen. SCOPED_TRACE
    // labels any failure with its rate.
    const TSaleTotals& totals = screen.Session().Document().Totals();
    ASSERT_EQ(totals.Taxes.size(), c.Taxes.size());
    for (std::size_t i = 0; i < c.Taxes.size(); ++i) {
        SCOPED_TRACE(c.Taxes[i].Rate);
        EXPECT_EQ(totals.Taxes[i].Rate, c.Taxes[i].Rate);
        EXPECT_EQ(totals.Taxes[i].Base, Eur(c.Taxes[i].Base));
        EXPECT_EQ(totals.Taxes[i].Tax, Eur(c.Taxes[i].Vat));
    }
    EXPECT_EQ(screen.BillList()->rowCount(), c.Rows);
    // The display receives name–value pairs. The last write must hold exactly two, LINE1 and
    // LINE2.
    ASSERT_FALSE(services_->Display.empty());
    const auto& last = services_->Display.back();
    ASSERT_EQ(last.size(), 2U);
    EXPECT_EQ(last[0].second, c.LastDisplay[0]);
    EXPECT_EQ(last[1].second, c.LastDisplay[1]);
}

using T = test::SaleScreenTest;
using P = test::TScriptedPrompts;

// Each case becomes its own test, named after its Name field. Bases and VAT are worked out from
// gross prices divided by 1,22 or 1,095 and rounded to cents.
INSTANTIATE_TEST_SUITE_P(
    DemoCafe, TfrmPOSTest,
    ::testing::Values(TScreenCase{"ScansMergeIntoOneRow",
                                  [](T&, TfrmPOS& s, P&) {
                                      // Two scans of one barcode merge into one row. Trace: 3,20 /
                                      // 1,22 = 2,623 → 2,62 net, 0,58 VAT; 1,80 / 1,095 = 1,644 →
                                      // 1,64 net, 0,16 VAT; total 5,00. The display shows the last
                                      // line scanned.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kCroissant);
                                  },
                                  "5,00 €",
                                  {{22, 2.62, 0.58}, {9.5, 1.64, 0.16}},
                                  2,
                                  {"Rogljiček z nugatom", "1 x 1.80 EUR"}},
                      // Kapučino by its number: 1,8033 net → 2,20.
                      TScreenCase{"TypedProductNumber",
                                  [](T&, TfrmPOS& s, P&) { TfrmPOSTest::Scan(s, "3"); },
                                  "2,20 €",
                                  {{22, 1.80, 0.40}},
                                  1,
                                  {"Kapučino", "1 x 2.20 EUR"}},
                      // Kremšnita from the searching list: 3,5616 net → 3,90.
                      TScreenCase{"SearchAndPick",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The script answers the search dialog that F3 opens. The
                                      // filter is filled with insert because keyClicks cannot type
                                      // "š". The single row matched is picked, and its result is
                                      // returned as the dialog's.
                                      p.RunScript = [](QDialog& dialog) {
                                          auto& search = static_cast<TfrmPosSearchProduct&>(dialog);
                                          search.Filter()->insert(
                                              QStringLiteral("kremš")); // QTest types ASCII only
                                          EXPECT_EQ(search.Model()->rowCount(), 1);
                                          search.Pick();
                                          return search.result();
                                      };
                                      QTest::keyClick(s.Input(), Qt::Key_F3);
                                  },
                                  "3,90 €",
                                  {{9.5, 3.56, 0.34}},
                                  1,
                                  {"Kremšnita", "1 x 3.90 EUR"}},
                      // Three espressos: 3,9345 net → 4,80.
                      TScreenCase{"Quantity",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The quantity prompt answers 3 for the current row, giving
                                      // 4,80. The display still shows the scan's "1 x 1.60", so it
                                      // is not rewritten when the quantity changes.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      p.Quantities.push_back(3);
                                      TfrmPOSTest::Tap(s, "btnQty");
                                  },
                                  "4,80 €",
                                  {{22, 3.93, 0.87}},
                                  1,
                                  {"Espresso", "1 x 1.60 EUR"}},
                      // 10,00 for three: 2,7322 net each, 8,1966 → 10,00.
                      TScreenCase{"LineAmount",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The price prompt opens with the line's current amount,
                                      // 4,80, recorded in AmountStarts. The answer 10,00 is the
                                      // amount of the whole line, not a unit price: 10,00 / 1,22 =
                                      // 8,197 → 8,20 net, 1,80 VAT.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      p.Quantities.push_back(3);
                                      TfrmPOSTest::Tap(s, "btnQty");
                                      p.Amounts.push_back(Eur(10));
                                      TfrmPOSTest::Tap(s, "btnPrice");
                                      EXPECT_EQ(p.AmountStarts.back(), Eur(4.80));
                                  },
                                  "10,00 €",
                                  {{22, 8.20, 1.80}},
                                  1,
                                  {"Espresso", "1 x 1.60 EUR"}},
                      // 20 %: 1,0492 net, 2,0984 → 2,56.
                      TScreenCase{"DiscountPercent",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // Two espressos, 3,20, less 20 % is 2,56. The percentage is
                                      // passed as a plain Money of 20, not as euros.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      p.Amounts.push_back(Money(20));
                                      TfrmPOSTest::Tap(s, "btnDiscountPercent");
                                  },
                                  "2,56 €",
                                  {{22, 2.10, 0.46}},
                                  1,
                                  {"Espresso", "2 x 1.60 EUR"}},
                      // 0,50 of 3,20 = 15,625 %: 1,1066 net, 2,2132 → 2,70.
                      TScreenCase{"DiscountInMoney",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The line discount is typed in money and the total becomes
                                      // 3,20 − 0,50 = 2,70.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      p.Amounts.push_back(Eur(0.5));
                                      TfrmPOSTest::Tap(s, "btnDiscountEur");
                                  },
                                  "2,70 €",
                                  {{22, 2.21, 0.49}},
                                  1,
                                  {"Espresso", "2 x 1.60 EUR"}},
                      TScreenCase{"DocumentDiscountPercentF10",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // F10 takes 10 % off every line. Trace: espressos 2,88 /
                                      // 1,22 = 2,361 → 2,36 net, 0,52 VAT; croissant 1,62 / 1,095
                                      // = 1,479 → 1,48 net, 0,14 VAT; total 4,50.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kCroissant);
                                      p.Amounts.push_back(Money(10));
                                      QTest::keyClick(s.Input(), Qt::Key_F10);
                                  },
                                  "4,50 €",
                                  {{22, 2.36, 0.52}, {9.5, 1.48, 0.14}},
                                  2,
                                  {"Rogljiček z nugatom", "1 x 1.80 EUR"}},
                      // 1,00 of 5,00 is 20 %, whatever document discount stood before.
                      TScreenCase{"DocumentDiscountInMoneyF9",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // F9 replaces the earlier 10 % with 20 %. Trace: espressos
                                      // 2,56 → 2,10 net, 0,46 VAT; croissant 1,44 / 1,095 = 1,315
                                      // → 1,32 net, 0,12 VAT; total 4,00.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kCroissant);
                                      p.Amounts.push_back(Money(10));
                                      QTest::keyClick(s.Input(), Qt::Key_F10);
                                      p.Amounts.push_back(Eur(1));
                                      QTest::keyClick(s.Input(), Qt::Key_F9);
                                  },
                                  "4,00 €",
                                  {{22, 2.10, 0.46}, {9.5, 1.32, 0.12}},
                                  2,
                                  {"Rogljiček z nugatom", "1 x 1.80 EUR"}},
                      TScreenCase{"DividerBetweenRows",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The divider becomes row 1, between the espresso and the
                                      // croissant. At zero price it adds nothing to the 22 % base,
                                      // so the total stays 1,60 + 1,80.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Tap(s, "btnDivider");
                                      TfrmPOSTest::Scan(s, kCroissant);
                                      // The divider's amount cannot be set: no division by its
                                      // quantity 0.
                                      s.Session().SetCurrentRow(1);
                                      p.Amounts.push_back(Eur(5));
                                      TfrmPOSTest::Tap(s, "btnPrice");
                                      EXPECT_EQ(p.Messages.size(), 1);
                                  },
                                  "3,40 €",
                                  {{22, 1.31, 0.29}, {9.5, 1.64, 0.16}},
                                  3,
                                  {"Rogljiček z nugatom", "1 x 1.80 EUR"}},
                      TScreenCase{"OutOfStockIsRefused",
                                  [](T&, TfrmPOS& s, P& p) {
                                      // The second scan is refused with a message, so only the
                                      // espresso row stays and the total is 1,60.
                                      TfrmPOSTest::Scan(s, kEspresso);
                                      TfrmPOSTest::Scan(s, kEnergyDrink);
                                      ASSERT_EQ(p.Messages.size(), 1);
                                      EXPECT_EQ(p.Messages[0],
                                                QStringLiteral("Artikla ni na zalogi."));
                                  },
                                  "1,60 €",
                                  {{22, 1.31, 0.29}},
                                  1,
                                  {"Espresso", "1 x 1.60 EUR"}}),
    [](const auto& row) { return std::string(row.param.Name); });

using TfrmPOSScreenTest = test::SaleScreenTest;

// Only an administrator reshapes the rows of the bill list and of the searching list.
TEST_F(TfrmPOSScreenTest, RowTemplatesAreForAdministrators) {
    // The answer every template editor gets. An empty EditedTitles means no editor was opened.
    prompts_.TextAnswer = QStringLiteral("<#NAME> <#QTY>");
    TfrmPOS cashier(nullptr, *services_, settings_, {QStringLiteral("Ana"), false, false},
                    &prompts_);
    // The operator built with false as its second flag is not offered the editor.
    cashier.EditBillTemplate();
    EXPECT_TRUE(prompts_.EditedTitles.isEmpty());

    // A search list built with false before the prompts does not open its editor either.
    TfrmPosSearchProduct list(nullptr, *services_, QString(), false, true, "", false, &prompts_);
    list.EditTemplates();
    EXPECT_TRUE(prompts_.EditedTitles.isEmpty());

    // Built with true as its second flag, the operator gets the editor, and the answer is stored
    // in the server settings.
    TfrmPOS admin(nullptr, *services_, settings_, {QStringLiteral("Admin"), true, false},
                  &prompts_);
    admin.EditBillTemplate();
    ASSERT_EQ(prompts_.EditedTitles.size(), 1);
    EXPECT_EQ(prompts_.EditedTitles[0], QStringLiteral("Oblikuj format vrstice"));
    EXPECT_EQ(appSettings_.Server.ScreenBillTemplate, "<#NAME> <#QTY>");
    admin.show();
    // The stored template shapes the next row: "<#NAME> <#QTY>" renders as "Espresso 1" in a label
    // set as the cell widget.
    TfrmPOSTest::Scan(admin, kEspresso);
    auto* label = qobject_cast<QLabel*>(admin.BillList()->cellWidget(0, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Espresso 1"));

    // "Col1=<#NAME>!" sets the list's column 1 to the name followed by "!", and the model rebuilds
    // at once.
    prompts_.TextAnswer = QStringLiteral("Col1=<#NAME>!");
    TfrmPosSearchProduct adminList(nullptr, *services_, QStringLiteral("espresso"), false, true, "",
                                   true, &prompts_);
    adminList.EditTemplates();
    EXPECT_EQ(appSettings_.Server.ScreenSearchTemplate, "Col1=<#NAME>!");
    EXPECT_EQ(adminList.Model()->CellText(0, 1), QStringLiteral("Espresso!"));
}

// The searching list pages by screenfuls and shows the templates' fields.
TEST_F(TfrmPOSScreenTest, SearchingListShowsAndPages) {
    // The list is shown at a fixed size so that PageRows, the rows in one screenful, does not
    // change between runs.
    TfrmPosSearchProduct list(nullptr, *services_, QString(), false, false, "", false, &prompts_);
    list.resize(900, 700);
    list.show();
    list.Filter()->insert(QStringLiteral("čaj")); // QTest types ASCII only
    using enum TStockFilters;
    // The same search run directly on the stock view, with the filters the list is expected to
    // use, gives the expected row count.
    const auto fromSql = stock_->View("čaj", {fServices, fMaterial, fActive, fOnlyPublic}, {},
                                      false, 0, TStockOrder::Id);
    ASSERT_NE(fromSql, nullptr);
    ASSERT_GT(fromSql->RowCount(), 5U) << "teas by name and by their category";
    ASSERT_EQ(static_cast<std::size_t>(list.Model()->rowCount()), fromSql->RowCount());
    EXPECT_EQ(list.Model()->CellText(0, 0), QStringLiteral("3837001000107"));
    EXPECT_TRUE(list.Model()->CellText(0, 2).contains(QStringLiteral("PC: 1,80")))
        << list.Model()->CellText(0, 2).toStdString();
    list.List()->setCurrentIndex(list.Model()->index(0, 0));
    const int page = list.PageRows();
    // PageDown moves one screenful, but never past the last row; PageUp goes back to row 0.
    list.PageDown();
    EXPECT_EQ(list.List()->currentIndex().row(), std::min(page, list.Model()->rowCount() - 1));
    list.PageUp();
    EXPECT_EQ(list.List()->currentIndex().row(), 0);
    // "xyz" is typed after "čaj", so nothing matches and OK is disabled.
    QTest::keyClicks(list.Filter(), QStringLiteral("xyz"));
    EXPECT_EQ(list.Model()->rowCount(), 0);
    EXPECT_FALSE(list.findChild<TTouchTile*>(QStringLiteral("btnOk"))->isEnabled());
}

// The panel browses categories: top level, a category with its subcategory in its own colour
// and its products, the back tile, and a product tap rings it up.
TEST_F(TfrmPOSScreenTest, ProductPanelBrowsesAndRingsUp) {
    settings_.DirectSearch = true;
    settings_.SearchCategory = true;
    TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Ana"), false, false},
                   &prompts_);
    screen.resize(1280, 800);
    screen.show();
    TfrmPosButtons* panel = screen.ButtonsPanel();
    ASSERT_NE(panel, nullptr);
    // After Reset the panel shows only category tiles, the top level.
    panel->Reset();
    ASSERT_FALSE(panel->Tiles().empty());
    for (TTouchTile* tile : panel->Tiles()) {
        EXPECT_EQ(tile->objectName(), QStringLiteral("tileCategory"));
    }
    // Category 1 lists the back tile first, then its subcategory, then its products, the first of
    // which has tag 1.
    panel->GetProducts(1); // Topli napitki, with the subcategory Čaji
    const auto& tiles = panel->Tiles();
    ASSERT_GE(tiles.size(), 3U);
    EXPECT_EQ(tiles[0]->objectName(), QStringLiteral("tileBack"));
    EXPECT_EQ(tiles[1]->objectName(), QStringLiteral("tileCategory"));
    EXPECT_EQ(tiles[1]->Color(), 8454016U) << "Čaji in their own colour";
    EXPECT_EQ(tiles[2]->objectName(), QStringLiteral("tileProduct"));
    EXPECT_EQ(tiles[2]->property("tag").toInt(), 1);
    // Two taps on one product merge into a single line with quantity 2.
    QTest::mouseClick(tiles[2], Qt::LeftButton);
    QTest::mouseClick(tiles[2], Qt::LeftButton);
    ASSERT_EQ(screen.Session().Document().LineCount(), 1U);
    EXPECT_EQ(screen.Session().Document().Lines()[0].Qty, 2);
    // The back tile of a top category returns to level 0.
    QTest::mouseClick(panel->Tiles()[0], Qt::LeftButton);
    EXPECT_EQ(panel->LastCategoryId(), 0) << "back from a top category to the top level";
}

// The product panel docks right (whole columns of tiles) or at the bottom (whole rows): it
// opens with the size stored for the workstation, its tiles stay inside it, and a splitter
// dragged by the operator stores the columns or rows that fit now.
TEST_F(TfrmPOSScreenTest, ProductPanelKeepsItsSizeInTilesDockedEitherWay) {
    // Stored is the tile count in the settings. The test reads the panel's size in tiles as 60 + 6
    // pixels per row or 100 + 7 pixels per column.
    struct TCase {
        const char* Name;
        int Align;
        int Stored;
        int Dragged; ///< the panel's width or height after the drag, in pixels
        int Expected;
    };
    // Traces: 550 / 107 = 5 columns, 300 / 66 = 4 rows, 170 / 66 = 2 rows. An align value other
    // than the right one docks at the bottom.
    const TCase cases[] = {
        {"docked right, columns", kPanelAlignRight, 3, 550, 5},
        {"docked at the bottom, rows", kPanelAlignBottom, 2, 300, 4},
        {"any other number docks at the bottom", 0, 1, 170, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool bottom = c.Align != kPanelAlignRight;
        settings_.DirectSearch = true;
        settings_.SearchCategory = true;
        settings_.DirectSearchAlign = c.Align;
        settings_.DirectSearchSize = c.Stored;
        settings_.CustomButtonWidth = 100;
        settings_.CustomButtonHeight = 60;
        TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Ana"), false, false},
                       &prompts_);
        screen.resize(1280, 800);
        screen.show();
        QApplication::processEvents();
        auto* splitter = screen.findChild<QSplitter*>();
        ASSERT_NE(splitter, nullptr);
        TfrmPosButtons* panel = screen.ButtonsPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->DockedBottom(), bottom);
        const QRect bill(screen.BillList()->mapTo(&screen, QPoint(0, 0)),
                         screen.BillList()->size());
        const QRect dock(panel->mapTo(&screen, QPoint(0, 0)), panel->size());
        // At the bottom the grid has as many rows as were stored; docked right it has 10 rows.
        if (bottom) {
            EXPECT_EQ(panel->height() / (60 + 6), c.Stored) << panel->height();
            EXPECT_GE(dock.top(), bill.bottom()) << "under the bill list";
            EXPECT_TRUE(dock.left() <= bill.left() && dock.right() >= bill.right())
                << "across the screen, under the whole bill list";
            EXPECT_EQ(panel->ButtonsY(), c.Stored) << "as many rows as the panel holds";
        } else {
            EXPECT_EQ(panel->width() / (100 + 7), c.Stored) << panel->width();
            EXPECT_GE(dock.left(), bill.right()) << "beside the bill list";
            EXPECT_EQ(panel->ButtonsY(), 10);
        }

        // Category mode shows the top categories first; every tile lies inside the panel
        // and clear of "Kategorije".
        panel->GetProducts(1);
        ASSERT_FALSE(panel->Tiles().empty());
        const auto* categories = panel->findChild<TTouchTile*>(QStringLiteral("btnCategories"));
        ASSERT_NE(categories, nullptr);
        ASSERT_TRUE(categories->isVisible());
        const QRect kategorije(categories->mapTo(panel, QPoint(0, 0)), categories->size());
        for (const TTouchTile* tile : panel->Tiles()) {
            const QRect at(tile->mapTo(panel, QPoint(0, 0)), tile->size());
            EXPECT_TRUE(panel->rect().contains(at)) << at.x() << "," << at.y();
            EXPECT_FALSE(at.intersects(kategorije)) << at.x() << "," << at.y();
        }

        // The splitter splits the 800-pixel height when the panel is at the bottom and the
        // 1280-pixel width when it is on the right; the panel is the second pane.
        if (bottom) {
            splitter->setSizes({800 - c.Dragged, c.Dragged});
        } else {
            splitter->setSizes({1280 - c.Dragged, c.Dragged});
        }
        QApplication::processEvents();
        // setSizes does not emit splitterMoved, so the signal a drag would send is emitted by
        // hand. This makes the screen store the tiles that now fit.
        emit splitter->splitterMoved(splitter->handle(1)->pos().x(), 1);
        EXPECT_EQ(appSettings_.Session.DirectSearchSize, c.Expected);
        EXPECT_EQ(bottom ? panel->ButtonsY() : panel->ButtonsX(), c.Expected)
            << "the grid follows the drag";
    }
}

// The settings screen turns the panel on, off or to the other edge while the sale screen
// stays open.
TEST_F(TfrmPOSScreenTest, SettingsDockThePanelAgain) {
    settings_.DirectSearch = false;
    TfrmPOS screen(nullptr, *services_, settings_, {QStringLiteral("Ana"), false, false},
                   &prompts_);
    screen.resize(1280, 800);
    screen.show();
    EXPECT_EQ(screen.ButtonsPanel(), nullptr);
    // With no custom tile size the test reads 72 + 6 pixels per row and 112 + 7 pixels per column.
    // A bottom panel puts the splitter vertical.
    screen.SetButtonsPanel(true, kPanelAlignBottom, 2, true);
    QApplication::processEvents();
    ASSERT_NE(screen.ButtonsPanel(), nullptr);
    EXPECT_TRUE(screen.ButtonsPanel()->DockedBottom());
    EXPECT_EQ(screen.ButtonsPanel()->height() / (72 + 6), 2);
    EXPECT_EQ(screen.findChild<QSplitter*>()->orientation(), Qt::Vertical);
    // Moving the panel to the other edge replaces it; only one panel may remain a child of the
    // screen.
    screen.SetButtonsPanel(true, kPanelAlignRight, 3, true);
    QApplication::processEvents();
    ASSERT_NE(screen.ButtonsPanel(), nullptr);
    EXPECT_FALSE(screen.ButtonsPanel()->DockedBottom());
    EXPECT_EQ(screen.ButtonsPanel()->width() / (112 + 7), 3);
    EXPECT_EQ(screen.findChildren<TfrmPosButtons*>().size(), 1) << "the old panel is gone";
    // Turning the panel off leaves no panel and no stray child.
    screen.SetButtonsPanel(false, kPanelAlignRight, 3, true);
    EXPECT_EQ(screen.ButtonsPanel(), nullptr);
    EXPECT_TRUE(screen.findChildren<TfrmPosButtons*>().isEmpty());
}

// The two tile selectors: a filter with one page of tiles, and categories then products.
TEST_F(TfrmPOSScreenTest, TileSelectorsPickProducts) {
    // The filter "pivo" lists the beers on stock, sorted by name. Each tap emits ProductPicked,
    // and in multi-select mode the dialog stays open with Cancel reading "Zapri".
    TfrmPosSelectProduct select(nullptr, *services_, QStringLiteral("pivo"), true, true, true);
    select.show();
    std::vector<int> picked;
    QObject::connect(&select, &TfrmPosSelectProduct::ProductPicked,
                     [&](int id) { picked.push_back(id); });
    const auto& tiles = select.Page()->Tiles();
    ASSERT_GE(tiles.size(), 4U) << "the beers on stock";
    EXPECT_EQ(tiles[0]->text(), QStringLiteral("Brezalkoholno pivo 0,33 l")) << "by name";
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    QTest::mouseClick(select.Page()->Tiles()[1], Qt::LeftButton);
    EXPECT_EQ(picked.size(), 2U);
    EXPECT_TRUE(select.isVisible()) << "multi-select stays open";
    EXPECT_EQ(select.findChild<TTouchTile*>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Zapri"));

    // Built with category 0, the selector starts on the categories. A category tap shows its
    // products, and a product tap accepts with that product's id, 1 for Espresso.
    TfrmPosSelectProductCat categories(nullptr, *services_, 0, false, false);
    categories.show();
    ASSERT_TRUE(categories.ShowingCategories());
    const auto& categoryTiles = categories.Page()->Tiles();
    ASSERT_FALSE(categoryTiles.empty());
    EXPECT_EQ(categoryTiles[0]->text(), QStringLiteral("Topli napitki"));
    QTest::mouseClick(categoryTiles[0], Qt::LeftButton);
    EXPECT_FALSE(categories.ShowingCategories());
    EXPECT_EQ(categories.LastCatId(), 1);
    ASSERT_FALSE(categories.Page()->Tiles().empty());
    QTest::mouseClick(categories.Page()->Tiles()[0], Qt::LeftButton);
    EXPECT_EQ(categories.Result(), 1) << "Espresso";
    EXPECT_EQ(categories.result(), QDialog::Accepted);
}

} // namespace
} // namespace vesk
