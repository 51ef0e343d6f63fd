// The inventory counting screen on the demo database: what a scan shows, how the keypad and
// the keys move through an entry, that nothing is booked without a found product, that the
// counts are in the database when the screen closes, and its picture for the README.

#include "pos/TfrmPosInventory.h"

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "pos/TNumberField.h"
#include "pos/TTouchKeypad.h"
#include "sale/TInventoryCount.h"
#include "sale/TInventoryServices.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <cstdlib>

namespace vesk {
namespace {

class TfrmPosInventoryTest : public test::SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        inventory_ = std::make_unique<TInventoryServices>(*stock_, *documents_);
    }

    /// A stored working inventory ("Popisni list") with the products and their counts, loaded
    /// as the till loads it.
    std::unique_ptr<TDocument> NewInventory(const std::vector<std::pair<int, double>>& lines) {
        auto document = documents_->New(99, 1);
        for (const auto& [productId, qty] : lines) {
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), environment_->LoadProduct(productId), qty, 1.0, 0.0));
        }
        const int id = documents_->Save(document.get(), false, false);
        EXPECT_GT(id, 0);
        return documents_->Load(id);
    }

    static void Type(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    std::unique_ptr<TInventoryServices> inventory_;
};

// A whole count as an operator does it: the name appears with the 13th character, the
// counted quantity is shown, the count and price are typed, the line is booked and
// highlighted, and the database holds it when the screen is closed.
TEST_F(TfrmPosInventoryTest, ScanCountAndClose) {
    auto document = NewInventory({{1, 5}, {2, 4}});
    ASSERT_NE(document, nullptr);
    const int id = document->Uniq;
    TfrmPosInventory screen(nullptr, *document, *inventory_, &prompts_);
    screen.show();
    ASSERT_EQ(screen.List()->rowCount(), 2);

    screen.CodeField()->setFocus();
    for (QChar digit : QStringLiteral("383700100001")) {
        TapCaption(screen, QString(digit));
    }
    EXPECT_EQ(screen.CodeField()->text(), QStringLiteral("383700100001"));
    EXPECT_EQ(screen.NameLabel()->text(), QStringLiteral("ARTIKEL")) << "no look-up at 12";
    TapCaption(screen, QStringLiteral("5"));
    EXPECT_EQ(screen.NameLabel()->text(), QStringLiteral("Espresso"));
    EXPECT_EQ(screen.QuantityField()->text(), QStringLiteral("5")) << "the counted quantity";
    EXPECT_EQ(screen.focusWidget(), screen.QuantityField());

    // The scanner's Enter lands on "Popis" and books nothing.
    QTest::keyClick(screen.QuantityField(), Qt::Key_Return);
    EXPECT_EQ(screen.focusWidget(), screen.QuantityField());
    EXPECT_FALSE(screen.Count().HasUnsavedEntries());
    EXPECT_TRUE(screen.isVisible());

    screen.QuantityField()->selectAll();
    QTest::keyClicks(screen.QuantityField(), QStringLiteral("8"));
    QTest::keyClick(screen.QuantityField(), Qt::Key_Return);
    ASSERT_EQ(screen.focusWidget(), screen.PriceField());
    screen.PriceField()->selectAll();
    QTest::keyClicks(screen.PriceField(), QStringLiteral("0,5"));
    TapCaption(screen, QStringLiteral(","));
    TapCaption(screen, QStringLiteral("C"));
    EXPECT_EQ(screen.PriceField()->text(), QStringLiteral("0,5")) << "\",\" and \"C\" do nothing";
    QTest::keyClick(screen.PriceField(), Qt::Key_Return);

    EXPECT_EQ(screen.focusWidget(), screen.CodeField());
    ASSERT_EQ(screen.List()->rowCount(), 2);
    EXPECT_EQ(screen.List()->item(0, 6)->text(), QStringLiteral("8"));
    EXPECT_EQ(screen.List()->item(0, 5)->text(), QStringLiteral("0,5"));
    EXPECT_TRUE(screen.List()->item(0, 6)->font().bold()) << "a changed line stands out";
    EXPECT_FALSE(screen.List()->item(1, 6)->font().bold());

    // A code that finds nothing forgets the product: "Vpiši" books nothing.
    screen.CodeField()->selectAll();
    QTest::keyClicks(screen.CodeField(), QStringLiteral("3837001009999"));
    EXPECT_EQ(screen.NameLabel()->text(), QStringLiteral("ARTIKEL"));
    Type(screen.QuantityField(), QStringLiteral("77"));
    Tap(screen, "btnVpisi");
    EXPECT_EQ(screen.List()->item(0, 6)->text(), QStringLiteral("8"));
    EXPECT_EQ(screen.List()->rowCount(), 2);

    // A product not counted yet shows its stock and becomes a new line.
    screen.CodeField()->selectAll();
    QTest::keyClicks(screen.CodeField(), QStringLiteral("3837001000169"));
    const QString stock = QString::fromStdString(
        sql_->Value("SELECT CAST(STOCK AS SIGNED) FROM view_stock WHERE ID = 16").value_or("?"));
    EXPECT_EQ(screen.QuantityField()->text(), stock);
    EXPECT_EQ(screen.PriceField()->text(), QStringLiteral("0,6639"));
    screen.QuantityField()->selectAll();
    QTest::keyClicks(screen.QuantityField(), QStringLiteral("3"));
    Tap(screen, "btnVpisi");
    ASSERT_EQ(screen.List()->rowCount(), 3);
    EXPECT_EQ(screen.List()->item(2, 4)->text(), QStringLiteral("Mineralna voda 0,25 l"));

    Tap(screen, "btnZapri");
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts_.Messages.isEmpty()) << prompts_.Messages.join('|').toStdString();

    const auto rows = sql_->Rows("SELECT PRODUCT_ID, QTY, PRICE_PURCHASE_NOTAX FROM doc_items "
                                 "WHERE HEADER_ID = "
                                 + std::to_string(id) + " ORDER BY IDX");
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0][0].value_or(""), "1");
    EXPECT_DOUBLE_EQ(std::stod(rows[0][1].value_or("0")), 8);
    EXPECT_DOUBLE_EQ(std::stod(rows[0][2].value_or("0")), 0.5);
    EXPECT_DOUBLE_EQ(std::stod(rows[1][1].value_or("0")), 4);
    EXPECT_EQ(rows[2][0].value_or(""), "16");
    EXPECT_DOUBLE_EQ(std::stod(rows[2][1].value_or("0")), 3);
}

// A service is scanned and shown but never counted.
TEST_F(TfrmPosInventoryTest, IgnoresAService) {
    ASSERT_TRUE(sql_->Exec("UPDATE products SET EAN = '2000000000947' WHERE ID = 94"));
    auto document = NewInventory({{1, 5}});
    ASSERT_NE(document, nullptr);
    TfrmPosInventory screen(nullptr, *document, *inventory_, &prompts_);
    screen.show();
    Type(screen.CodeField(), QStringLiteral("2000000000947"));
    EXPECT_EQ(screen.NameLabel()->text(), QStringLiteral("Dostava na mizo"));
    screen.QuantityField()->selectAll();
    QTest::keyClicks(screen.QuantityField(), QStringLiteral("4"));
    Tap(screen, "btnVpisi");
    EXPECT_EQ(screen.List()->rowCount(), 1);
    EXPECT_EQ(document->ItemCount(), 1U);
    ASSERT_TRUE(sql_->Exec("UPDATE products SET EAN = NULL WHERE ID = 94"));
}

/// The real services whose saves can be made to fail, as with a lost connection.
class TFailingSaves : public IInventoryServices {
public:
    explicit TFailingSaves(IInventoryServices& real)
        : real_(real) {}
    std::optional<TSaleProduct> ProductByEan(std::string_view ean) override {
        return real_.ProductByEan(ean);
    }
    std::optional<TSaleProduct> ProductById(int id) override { return real_.ProductById(id); }
    bool SaveDocument(TDocument& document) override {
        ++Attempts;
        return !Fail && real_.SaveDocument(document);
    }
    bool Fail = true;
    int Attempts = 0;

private:
    IInventoryServices& real_;
};

// An entry whose save fails stays on the till, the operator is told, and "Zapri" tries again:
// it closes only once the counts are stored or the operator chooses to leave them.
TEST_F(TfrmPosInventoryTest, ClosingStoresWhatAFailedSaveLeftBehind) {
    auto document = NewInventory({{1, 5}});
    ASSERT_NE(document, nullptr);
    const int id = document->Uniq;
    TFailingSaves services(*inventory_);
    TfrmPosInventory screen(nullptr, *document, services, &prompts_);
    screen.show();
    Type(screen.CodeField(), QStringLiteral("3837001000015"));
    screen.QuantityField()->selectAll();
    QTest::keyClicks(screen.QuantityField(), QStringLiteral("9"));
    Tap(screen, "btnVpisi");
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_TRUE(prompts_.Messages[0].startsWith(QStringLiteral("Popisa ni bilo mogoče shraniti")));
    EXPECT_TRUE(screen.Count().HasUnsavedEntries());

    prompts_.ConfirmAnswer = false;
    Tap(screen, "btnZapri");
    EXPECT_TRUE(screen.isVisible()) << "the operator chose to stay";
    EXPECT_EQ(prompts_.Messages.size(), 2) << "asked whether to close anyway";

    services.Fail = false;
    Tap(screen, "btnZapri");
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(services.Attempts, 3);
    EXPECT_DOUBLE_EQ(
        std::stod(sql_->Value("SELECT QTY FROM doc_items WHERE PRODUCT_ID = 1 AND HEADER_ID = "
                              + std::to_string(id))
                      .value_or("0")),
        9);
}

TEST_F(TfrmPosInventoryTest, Picture) {
    test::TScratchFolder scratch;
    std::filesystem::path folder = scratch.Path();
    const char* write = std::getenv("VESK_WRITE_DOCS");
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    if (write && std::string(write) == "1" && root) {
        folder = std::filesystem::path(root) / "docs/screenshots";
        std::filesystem::create_directories(folder);
    }
    auto document = NewInventory({{1, 5}, {2, 4}, {16, 24}, {28, 40}, {52, 6}});
    ASSERT_NE(document, nullptr);
    TfrmPosInventory screen(nullptr, *document, *inventory_, &prompts_);
    screen.resize(1180, 760);
    screen.show();
    Type(screen.CodeField(), QStringLiteral("3837001000169"));
    screen.QuantityField()->selectAll();
    QTest::keyClicks(screen.QuantityField(), QStringLiteral("22"));
    Tap(screen, "btnVpisi");
    Type(screen.CodeField(), QStringLiteral("3837001000527"));
    QApplication::processEvents();

    const QImage picture = screen.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "inventory-count.png").string())));
    EXPECT_EQ(picture.size(), QSize(1180, 760));
    EXPECT_EQ(screen.NameLabel()->text(), QStringLiteral("Kremšnita"));
    EXPECT_TRUE(screen.List()->item(2, 6)->font().bold());
}

} // namespace
} // namespace vesk
