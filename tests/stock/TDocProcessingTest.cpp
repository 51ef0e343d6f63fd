/*
 * Tests the document processing wired into a till's document manager, against the demo database.
 * Saving documents of particular types must produce the side documents, stock moves, price
 * changes, locks and cross-database sends those types call for, and a failure in a nested save
 * must roll everything back. SetUp inserts three extra document types and then builds a fresh
 * TProcessingTill. Results are read back with direct SQL on a separate TestSql connection.
 * Documents come from NewDocument, which loads each product and recalculates totals, so tests only
 * recalculate again after changing quantities or prices.
 */
#include "stock/TDocProcessing.h"

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vesk {
namespace {

/// One till whose composition root wires the real processing into its document manager.
struct TProcessingTill {
    // Builds a till on its own database connection and connects its managers with document
    // processing enabled.
    explicit TProcessingTill(const TConnectionParams& params)
        : Connection(params)
        , Root(Settings, Connection, Clock) {
        // A failed connect is recorded rather than thrown, so the fixture can ASSERT on Connected;
        // it is combined with the managers' result below.
        Connected = Connection.Connect();
        TDocProcessingSettings settings;
        settings.CompanyPartnerId = 2;
        // The schema comes from the connection parameters, so the processing is told which
        // database is its own.
        settings.SchemaName = params.Database;
        // Processing is enabled before the user manager, operator and managers are connected;
        // Documents() and Processing() are read only after all of that.
        Root.EnableDocProcessing(settings);
        Root.CreateUserManager(false);
        Root.UseOperator("admin");
        // ConnectManagers is evaluated before the && test, so it always runs; Connected ends true
        // only when both it and the connect succeeded.
        Connected = Root.ConnectManagers() && Connected;
        Documents = Root.Documents();
        Processing = Root.Processing();
    }

    // Creates a document of the given type for a partner, with one line per (product id, quantity)
    // pair, then recalculates its values so a save sees matching totals. An empty list gives a
    // document with no lines.
    std::unique_ptr<TDocument> NewDocument(int type, int partner,
                                           const std::vector<std::pair<int, double>>& items) {
        auto document = Documents->New(type, partner);
        for (const auto& [productId, qty] : items) {
            // Each line belongs to its document and gets the product as the document environment
            // loads it.
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), Root.DocEnvironment()->LoadProduct(productId), qty, 1.0, 0.0));
        }
        document->RecalcDocValues();
        return document;
    }

    TDbConnection Connection;
    bool Connected = false;
    TSystemClock Clock;
    TAppSettings Settings;
    // Declared after Connection, Clock and Settings, so those members are already constructed when
    // the initialiser list hands them to the root.
    TAppRoot Root;
    // The root's.
    TDocManager* Documents = nullptr;
    TDocProcessing* Processing = nullptr;
};

// Fixture on the demo database: each test gets the extra document types, a fresh till and SQL
// helpers that read single values back.
class TDocProcessingTest : public test::DemoDatabaseTest {
protected:
    static constexpr int kBillsType = 120;       // a sale that moves stock by its bills
    static constexpr int kPriceRecordType = 121; // price-change record
    static constexpr int kPurchaseType = 122;    // receipt that sets purchase prices

    void SetUp() override {
        sql = std::make_unique<test::TestSql>(Database().Params());
        ASSERT_TRUE(sql->Connected());
        // INSERT IGNORE keeps the rows unchanged when they already exist, so repeated SetUp calls
        // do not fail. The IDs match the constants above. The PROPERTIES column carries what each
        // test's processing reacts to: DIRECT_DETAIL, PRICE_RETAIL_RECALC and
        // PRICE_PURCHASE_RECALC.
        ASSERT_TRUE(sql->Exec(
            "INSERT IGNORE INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, "
            "STOCK_INFLUENCE, TRANSFER_TO, LEVEL, PROPERTIES, TRANSFER_ALL, IS_ACTIVE, COLOR, "
            "ORDER_IDX) VALUES (120, 'BILLS', 'Račun po normativih', 'O', '-', '0', 0, "
            "'DIRECT_DETAIL', '', '1', '', 0), (121, 'Cene', 'Sprememba cen', '-', '0', '0', 0, "
            "'PRICE_RETAIL_RECALC', '', '1', '', 0), (122, 'Nabava', 'Prevzemnica NC', 'I', "
            "'+', '0', 1, 'PRICE_PURCHASE_RECALC', '', '1', '', 0)"));
        // The till is built only after the types are inserted.
        till = std::make_unique<TProcessingTill>(Database().Params());
        ASSERT_TRUE(till->Connected);
    }

    // A product without a product_stock row parses as NaN through the "nan" fallback, and NaN
    // fails every EXPECT_DOUBLE_EQ.
    double StockOf(int productId) {
        return std::stod(sql->Value("SELECT STOCK FROM product_stock WHERE PROD_ID = "
                                    + std::to_string(productId))
                             .value_or("nan"));
    }
    // A missing value gives -1, which no COUNT can equal; std::stoi throws on text that is not a
    // number.
    int Count(const std::string& query) { return std::stoi(sql->Value(query).value_or("-1")); }
    // Sums the rows of the five document tables, so a failed save can be shown to have left
    // nothing behind in any of them.
    int AllRows() {
        return Count("SELECT (SELECT COUNT(*) FROM doc_headers) + (SELECT COUNT(*) FROM "
                     "doc_items) + (SELECT COUNT(*) FROM doc_params) + (SELECT COUNT(*) FROM "
                     "doc_tax) + (SELECT COUNT(*) FROM doc_stats)");
    }
    // Gives "?" when the query returns no value, which none of the expected texts in these tests
    // equals.
    std::string Text(const std::string& query) { return sql->Value(query).value_or("?"); }

    /// The purchase price of a line without VAT; with VAT it follows from the input rate,
    /// here the product's own.
    static void SetPurchasePrice(TDocItem& item, double price) {
        item.TaxIn = item.Tax;
        // The same price goes into all four purchase fields, so the line has no rebate or cost
        // difference.
        item.PricePurchaseNoTax = Money::FromDouble(price);
        item.PricePurchaseNoTaxRebate = Money::FromDouble(price);
        item.PricePurchaseNoTaxRebateCost = Money::FromDouble(price);
        item.PricePurchaseOriginal = Money::FromDouble(price);
    }

    /// A bill of materials for `productId`: `lines` of components.
    int SaveBill(int productId, const std::vector<std::pair<int, double>>& lines) {
        // A type 61 document for partner 0 is saved as a bill of materials. Its Link holds the
        // product id as text, and Save returns the new document id, which is positive on success.
        auto bill = till->NewDocument(61, 0, lines);
        bill->Link = std::to_string(productId);
        // The first flag is false for a new document; the rewrite in the bills test passes true
        // and gets the same id back.
        return till->Documents->Save(bill.get(), false, false);
    }

    std::unique_ptr<test::TestSql> sql;
    std::unique_ptr<TProcessingTill> till;
};

// A sale of the "BILLS" group moves no stock of its own: its bills of materials become a
// stock-change document that moves the components; a rewrite rebuilds that document.
TEST_F(TDocProcessingTest, BillsMoveStockThroughTheirStockChange) {
    // Product 50 is made of 2 of product 1 and 1 of product 2.
    const int billId = SaveBill(50, {{1, 2}, {2, 1}});
    ASSERT_GT(billId, 0);
    EXPECT_EQ(Text("SELECT BOM FROM products WHERE ID = 50"), std::to_string(billId))
        << "the saved bill is attached to its product";

    // Stocks are taken before the sale, so every check is relative to what the demo data holds.
    const double component1 = StockOf(1), component2 = StockOf(2), composed = StockOf(50);
    auto sale = till->NewDocument(kBillsType, 1, {{50, 3}});
    // The line names its bill and is marked a service; together with the type's DIRECT_DETAIL
    // property, only the components are expected to move.
    sale->Item(0).BillOfMaterials = billId;
    sale->Item(0).IsService = true;
    const int saleId = till->Documents->Save(sale.get(), false, false);
    ASSERT_GT(saleId, 0);
    // 3 pieces × 2 = 6 of product 1 and 3 × 1 = 3 of product 2 leave stock.
    EXPECT_DOUBLE_EQ(StockOf(1), component1 - 6);
    EXPECT_DOUBLE_EQ(StockOf(2), component2 - 3);
    EXPECT_DOUBLE_EQ(StockOf(50), composed);
    // The stock-change document is found as a type 88 header whose LINK_TO_DOC is the sale's
    // unique id.
    const std::string linked = "SELECT COUNT(*) FROM doc_headers WHERE DOC_TYPE = 88 AND "
                               "LINK_TO_DOC = '"
                               + sale->DocUniqId() + "'";
    EXPECT_EQ(Count(linked), 1);

    // Rewritten with one piece: one stock change again, and the stock follows.
    sale->Item(0).Qty = 1;
    // After the change to 1 piece, the components stand 2 and 1 below their starting stock, so the
    // earlier 6 and 3 were given back rather than added to.
    sale->RecalcDocValues();
    // Passing true saves over the existing document and must return the same id. The count below
    // stays 1, so the old stock change was replaced, not joined by a second one.
    ASSERT_EQ(till->Documents->Save(sale.get(), true, false), saleId);
    EXPECT_EQ(Count(linked), 1);
    EXPECT_DOUBLE_EQ(StockOf(1), component1 - 2);
    EXPECT_DOUBLE_EQ(StockOf(2), component2 - 1);

    // A refused row inside the nested save takes the whole sale back with it.
    ASSERT_TRUE(sql->Exec("CREATE TRIGGER refuse BEFORE INSERT ON doc_items FOR EACH ROW IF "
                          "NEW.PRODUCT_ID = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                          "'refused'; END IF"));
    auto second = till->NewDocument(kBillsType, 1, {{50, 2}});
    second->Item(0).BillOfMaterials = billId;
    second->Item(0).IsService = true;
    // Rows are counted before the failing save, to show that the outer sale's header and lines
    // were rolled back too.
    const int before = AllRows();
    const int result = till->Documents->Save(second.get(), false, false);
    // The trigger is dropped before any EXPECT, so a failed expectation cannot leave it behind.
    ASSERT_TRUE(sql->Exec("DROP TRIGGER refuse"));
    // A save that fails in this way returns 0.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AllRows(), before);
    // Stock is still where the rewrite left it.
    EXPECT_DOUBLE_EQ(StockOf(1), component1 - 2);
    // No transaction is left open on the till's connection after the rollback.
    EXPECT_EQ(till->Connection.TransactionDepth(), 0);
}

// A production order becomes a production sheet holding the components of its bills.
TEST_F(TDocProcessingTest, ProductionOrderMakesItsSheet) {
    // Names type 90 as the production sheet; the upsert gives '90' whether or not the variable
    // already exists.
    ASSERT_TRUE(sql->Exec("INSERT INTO vars (`VAR`, `VALUE`) VALUES "
                          "('DEFAULT_DOC_PRODUCTION_SHEET', '90') ON DUPLICATE KEY UPDATE "
                          "`VALUE` = '90'"));
    // Type 123 carries the PRODUCTION_ORDER property and moves no stock ('0').
    ASSERT_TRUE(sql->Exec(
        "INSERT IGNORE INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, STOCK_INFLUENCE, "
        "TRANSFER_TO, LEVEL, PROPERTIES, TRANSFER_ALL, IS_ACTIVE, COLOR, ORDER_IDX) VALUES (123, "
        "'Proizvodnja', 'Delovni nalog', 'O', '0', '0', 5, 'PRODUCTION_ORDER', '', '1', '', 0)"));
    // The fixture's till was built before these two rows existed, so a second till is made after
    // them.
    TProcessingTill production(Database().Params()); // reads the sheet's type
    ASSERT_TRUE(production.Connected);
    // SaveBill uses the fixture's till; the bill is in the shared database, so the production till
    // finds it too.
    const int billId = SaveBill(60, {{3, 2}, {4, 1}});
    ASSERT_GT(billId, 0);
    // 5 pieces of product 60, whose bill holds 2 of product 3 and 1 of product 4.
    auto order = production.NewDocument(123, 2, {{60, 5}});
    order->Item(0).BillOfMaterials = billId;
    ASSERT_GT(production.Documents->Save(order.get(), false, false), 0);
    const auto sheets = sql->Rows("SELECT ID FROM doc_headers WHERE DOC_TYPE = 90 AND LINK_TO_DOC "
                                  "= '"
                                  + order->DocUniqId() + "'");
    ASSERT_EQ(sheets.size(), 1u);
    // sheets[0][0] is the sheet's id; the "0" fallback matches no header.
    const auto lines = sql->Rows("SELECT PRODUCT_ID, QTY FROM doc_items WHERE HEADER_ID = "
                                 + sheets[0][0].value_or("0") + " ORDER BY IDX");
    // Two lines in IDX order: 5 × 2 = 10 of product 3, then 5 × 1 = 5 of product 4.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][0].value_or(""), "3");
    EXPECT_DOUBLE_EQ(std::stod(lines[0][1].value_or("0")), 10);
    EXPECT_EQ(lines[1][0].value_or(""), "4");
    EXPECT_DOUBLE_EQ(std::stod(lines[1][1].value_or("0")), 5);
}

// A price-change record changes prices only once its day has come, and is then closed.
TEST_F(TDocProcessingTest, PriceChangeRecordsApplyOnTheirDay) {
    // Today as a whole day count, so adding 0 or 1 gives the start of today or of tomorrow.
    const auto today = std::floor(TDateTime::Now().Days());
    struct TCase {
        const char* Name;
        double ExpireDays; // from today
        bool Applied;
    };
    // The first case leaves its price unchanged, so each case uses its own product (10, then 11)
    // and the second is checked against a price the first never touched.
    const std::vector<TCase> cases{{"due tomorrow", 1, false}, {"due today", 0, true}};
    int productId = 10;
    for (const auto& c : cases) {
        const auto before = Text("SELECT PRICE_RETAIL FROM product_prices WHERE PROD_ID = "
                                 + std::to_string(productId));
        auto record = till->NewDocument(kPriceRecordType, 2, {{productId, 1}});
        record->Item(0).PriceRetail = 7.25;
        // DateExpire carries the day on which the change is due.
        record->DateExpire = TDateTime(today + c.ExpireDays);
        record->RecalcDocValues();
        const int id = till->Documents->Save(record.get(), false, false);
        ASSERT_GT(id, 0) << c.Name;
        const auto after = Text("SELECT PRICE_RETAIL FROM product_prices WHERE PROD_ID = "
                                + std::to_string(productId));
        const auto status = Text("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(id));
        // A due record changes the price and its status reads 5. A record not yet due leaves the
        // price as it was, and its status reads 1.
        if (c.Applied) {
            EXPECT_EQ(std::stod(after), 7.25) << c.Name;
            EXPECT_EQ(status, "5") << c.Name;
        } else {
            EXPECT_EQ(after, before) << c.Name;
            EXPECT_EQ(status, "1") << c.Name;
        }
        ++productId;
    }
}

// A receipt at a new purchase price revalues what is on stock with an adjustment document
// linked to it; a price that did not change makes none.
TEST_F(TDocProcessingTest, NewPurchasePriceMakesAnAdjustment) {
    const int productId = 20;
    // Fractional days: the first receipt is dated two hours ago and the second one hour ago, so
    // the receipts follow each other in time.
    const double now = TDateTime::Now().Days();
    auto first = till->NewDocument(kPurchaseType, 4, {{productId, 10}});
    first->SetDateDocument(TDateTime(now - 2.0 / 24));
    first->Link = "DOB-1";
    // 10 pieces at 1.00 here, then 5 pieces at 1.20.
    SetPurchasePrice(first->Item(0), 1.00);
    first->RecalcDocValues();
    ASSERT_GT(till->Documents->Save(first.get(), false, false), 0);

    auto second = till->NewDocument(kPurchaseType, 4, {{productId, 5}});
    second->SetDateDocument(TDateTime(now - 1.0 / 24));
    second->Link = "DOB-2";
    SetPurchasePrice(second->Item(0), 1.20);
    second->RecalcDocValues();
    const int secondId = till->Documents->Save(second.get(), false, false);
    ASSERT_GT(secondId, 0);
    // Nivelacija is set on the saved receipt to the id of the adjustment header it produced. The
    // third receipt shows it staying 0 when there is none.
    ASSERT_GT(second->Nivelacija, 0);
    EXPECT_EQ(Text("SELECT LINK_TO_DOC FROM doc_headers WHERE ID = "
                   + std::to_string(second->Nivelacija)),
              second->DocUniqId());
    // The adjustment is a type 89 header, linked back to the receipt by its unique id.
    EXPECT_EQ(
        Text("SELECT DOC_TYPE FROM doc_headers WHERE ID = " + std::to_string(second->Nivelacija)),
        "89");
    const auto line = sql->Rows("SELECT QTY, PRICE_PURCHASE FROM doc_items WHERE HEADER_ID = "
                                + std::to_string(second->Nivelacija));
    ASSERT_EQ(line.size(), 1u);
    // The revalued quantity covers at least the 10 pieces of the first receipt; stock that product
    // 20 already held may add to it.
    EXPECT_GE(std::stod(line[0][0].value_or("0")), 10.0) << "at least what the first receipt "
                                                            "brought in";
    // Revalued by the difference of the two purchase prices as stored.
    const auto price = [&](const TDocument& receipt) {
        return std::stod(Text("SELECT PRICE_PURCHASE FROM doc_items WHERE HEADER_ID = "
                              + std::to_string(receipt.Uniq)));
    };
    EXPECT_GT(price(*second), price(*first));
    // The price is compared with the difference of the stored PRICE_PURCHASE values, not of the
    // 1.20 and 1.00 set above, because the stored price is derived with the input tax.
    EXPECT_NEAR(std::stod(line[0][1].value_or("0")), price(*second) - price(*first), 1e-9);

    // The same price again: no adjustment.
    auto third = till->NewDocument(kPurchaseType, 4, {{productId, 1}});
    third->Link = "DOB-3";
    // Same price as the second receipt, so no adjustment id is set.
    SetPurchasePrice(third->Item(0), 1.20);
    third->RecalcDocValues();
    ASSERT_GT(till->Documents->Save(third.get(), false, false), 0);
    EXPECT_EQ(third->Nivelacija, 0);
}

// An inventory result replaces the stock with what was counted.
TEST_F(TDocProcessingTest, InventoryResultSetsTheCountedStock) {
    // Type 92 counts 4 of product 30 and 0 of product 31; product 32 is left out and must end at
    // 0.
    auto count = till->NewDocument(92, 2, {{30, 4}, {31, 0}});
    ASSERT_GT(till->Documents->Save(count.get(), false, false), 0);
    EXPECT_DOUBLE_EQ(StockOf(30), 4);
    EXPECT_DOUBLE_EQ(StockOf(31), 0);
    EXPECT_DOUBLE_EQ(StockOf(32), 0) << "what was not counted is not on stock";
}

// A document made from an order that closes on use locks the order.
TEST_F(TDocProcessingTest, UsedSourceIsLocked) {
    // A type 3 order, then a type 1 bill whose Link is the order's unique id.
    auto order = till->NewDocument(3, 1, {{1, 1}});
    const int orderId = till->Documents->Save(order.get(), false, false);
    ASSERT_GT(orderId, 0);
    auto bill = till->NewDocument(1, 1, {{1, 1}});
    bill->Link = order->DocUniqId();
    // It failed now and then with -1 (a rule refused the bill); the rule is named if it does.
    ASSERT_GT(till->Documents->Save(bill.get(), false, false), 0)
        << ::testing::PrintToString(bill->Errors);
    // After the bill is saved, the order's status reads 5 and LOCKED reads 1.
    EXPECT_EQ(Text("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(orderId)), "5");
    EXPECT_EQ(Text("SELECT LOCKED FROM doc_headers WHERE ID = " + std::to_string(orderId)), "1");
}

// Lines for other databases go only to names that are database names; never back to the
// own database.
TEST_F(TDocProcessingTest, LinesForOtherDatabasesGoToValidNamesOnly) {
    struct TSent {
        std::string Topic;
        std::size_t Lines;
        std::string Link;
    };
    std::vector<TSent> sent;
    // The sender is replaced, so nothing leaves the test. It records the topic, line count and
    // link of each document it is handed, and reports success.
    till->Processing->SetMultiDbSender(
        [&](const std::string& topic, const std::string&, const TDocument& document) {
            sent.push_back({topic, document.ItemCount(), document.Link});
            return true;
        });
    // Type 108 is made active for this test.
    ASSERT_TRUE(sql->Exec("UPDATE type_document SET IS_ACTIVE = '1' WHERE ID = 108"));
    // Five lines, each aimed at the target in its SerialNumber: two spellings of one valid name,
    // two invalid names and the own database.
    auto document = till->NewDocument(108, 2, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    const std::vector<std::string> targets{"Shop_2", "shop_2", "a/b", "x#", Database().Name()};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        document->Item(i).SerialNumber = targets[i];
    }
    document->Link = "DOB-9";
    ASSERT_GT(till->Documents->Save(document.get(), false, false), 0);
    // Two sends, both to the same lower-cased topic under "vesk/". The first carries one line, and
    // its link keeps the name as written, followed by the source's unique id.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Topic, "vesk/shop_2");
    EXPECT_EQ(sent[1].Topic, "vesk/shop_2");
    EXPECT_EQ(sent[0].Lines, 1u);
    EXPECT_EQ(sent[0].Link, "Shop_2: " + document->DocUniqId());

    // The refused names hold a slash, a plus, a lone '#', an embedded NUL (built with length 3 so
    // it is not cut at the NUL), nothing at all, and 65 characters.
    const std::vector<std::pair<std::string, bool>> names{{"vesk_demo", true},
                                                          {"a/b", false},
                                                          {"a+b", false},
                                                          {"#", false},
                                                          {std::string("a\0b", 3), false},
                                                          {"", false},
                                                          {std::string(65, 'a'), false}};
    for (const auto& [name, valid] : names) {
        EXPECT_EQ(TDocProcessing::IsValidSchemaName(name), valid) << name;
    }
}

} // namespace
} // namespace vesk
