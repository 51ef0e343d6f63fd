#include "satellites/TDocXmlCatalogue.h"

#include "documents/TDocManager.h"
#include "documents/TDocumentXml.h"
#include "satellites/SatelliteFixture.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class TDocXmlCatalogueTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        till_ = std::make_unique<TSatelliteTill>(Database().Params());
        ASSERT_TRUE(till_->Built);
        documents_ = till_->Root.Documents();
        catalogue_ = std::make_unique<TDocXmlCatalogue>(*till_->Stock, *till_->Partners);
        xml_ = std::make_unique<TDocumentXml>(*documents_, *catalogue_);
    }

    std::unique_ptr<TSatelliteTill> till_;
    TDocManager* documents_ = nullptr; ///< the root's
    std::unique_ptr<TDocXmlCatalogue> catalogue_;
    std::unique_ptr<TDocumentXml> xml_;
};

// A saved receipt of the demo data goes out with the product and partner fields of the
// real managers and comes back in another company's way: by bar code.
TEST_F(TDocXmlCatalogueTest, SavedReceiptTravelsByBarCode) {
    auto receipt = documents_->Load(2); // Espresso and a croissant, walk-in customer
    ASSERT_TRUE(receipt);
    ASSERT_EQ(receipt->ItemCount(), 2u);
    const std::string text = xml_->DocumentToXmlStr(*receipt, true);
    EXPECT_NE(text.find("<EAN>3837001000015</EAN>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ProductName>Espresso</ProductName>"), std::string::npos);
    EXPECT_NE(text.find("<TypeDescription>Topli napitki</TypeDescription>"), std::string::npos);
    EXPECT_NE(text.find("<PartnerName>Končni kupec</PartnerName>"), std::string::npos);

    auto back = xml_->DocumentFromXmlStr(text, true);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->ItemCount(), 2u) << ::testing::PrintToString(back->Errors);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back->Item(i).ProductId, receipt->Item(i).ProductId);
        EXPECT_EQ(back->Item(i).Qty, receipt->Item(i).Qty);
        EXPECT_EQ(back->Item(i).PriceRetailWithTax, receipt->Item(i).PriceRetailWithTax);
    }
}

// A product whose bar code is taken away no longer travels in the bar-code form.
TEST_F(TDocXmlCatalogueTest, ProductWithoutBarCodeStaysHome) {
    TestSql sql(Database().Params());
    ASSERT_TRUE(sql.Exec("UPDATE products SET EAN = '' WHERE ID = 59"));
    ASSERT_TRUE(sql.Exec("DELETE FROM product_ean WHERE PROD_ID = 59"));
    auto receipt = documents_->Load(2);
    ASSERT_TRUE(receipt);
    const std::string text = xml_->DocumentToXmlStr(*receipt, true);
    EXPECT_EQ(text.find("<ProductId>59</ProductId>"), std::string::npos);
    ASSERT_EQ(receipt->Errors.size(), 1u);
    EXPECT_EQ(receipt->Errors[0].rfind("Product without EAN code: 59 - ", 0), 0u)
        << receipt->Errors[0];
}

} // namespace
} // namespace vesk::test
