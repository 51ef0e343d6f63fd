/*
 * Checks the conversion of documents to and from the exchange XML form by comparing written text
 * with a fixed golden string and reading that string back. A fixture builds a TDocumentXml over
 * the database fixture's manager and an in-memory catalogue, which answers product and partner
 * lookups from two maps. DeliveryNote builds one document in which every written field shows a
 * format. The tests run that document through both directions, in full mode and in bar-code mode.
 * Further tests feed hand-written XML for refused roots, unreadable input and entities in a
 * document type declaration, judging each by the returned pointer and by captured log lines.
 */
#include "documents/TDocumentXml.h"

#include "data/DbTestHelpers.h"
#include "documents/DocDbFixture.h"
#include "documents/IDocXmlCatalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk::test {
namespace {

/// Products and partners as the stock and partner managers would give them, from a table
/// in the test: the XML form only reads them.
class TTableCatalogue final : public IDocXmlCatalogue {
public:
    // Keyed by product id; SetUp fills ids 1 and 2, so both specification lines of DeliveryNote
    // resolve.
    std::map<int, TDocXmlProduct> Products;
    // Keyed by partner id; only id 2 is filled, the partner given to Manager().New in
    // DeliveryNote.
    std::map<int, TDocXmlPartner> Partners;

    // Returns a copy of the stored entry, or nullopt for an id that is not in the map.
    std::optional<TDocXmlProduct> Product(int productId) override {
        const auto found = Products.find(productId);
        return found == Products.end() ? std::nullopt : std::optional(found->second);
    }
    // Linear scan in ascending id order, so with duplicate bar codes the lowest id wins. An empty
    // code never matches, so the service product, which has no EAN, cannot be found through an
    // empty EAN element.
    std::optional<TDocXmlProduct> ProductByEan(const std::string& ean) override {
        for (const auto& [id, product] : Products)
            if (!ean.empty() && product.EAN == ean)
                return product;
        return std::nullopt;
    }
    // Same lookup as Product, over the partner map.
    std::optional<TDocXmlPartner> Partner(int partnerId) override {
        const auto found = Partners.find(partnerId);
        return found == Partners.end() ? std::nullopt : std::optional(found->second);
    }
};

// Product 1 has a bar code and supplies the product-side values of the golden first item: EAN,
// name, type, unit, lot number, partner item id and Param1. Param2 to Param6 stay empty and are
// written as empty elements.
TDocXmlProduct Espresso() {
    TDocXmlProduct product;
    product.Id = 1;
    product.EAN = "3837001000015";
    product.ItemName = "Espresso";
    product.TypeId = 1;
    product.TypeDescription = "Pijače";
    product.EM = "kos";
    product.LotNumber = "L-24";
    product.PartnerItemId = "D0001";
    product.Param1 = "bar";
    return product;
}

// Product 2 has no EAN and is a service, so it is the line dropped in bar-code mode, and it is
// where the reader takes IsService from for the second item.
TDocXmlProduct Service() {
    TDocXmlProduct product;
    product.Id = 2;
    product.ItemName = "Dostava";
    product.TypeId = 9;
    product.TypeDescription = "Storitve";
    product.EM = "kos";
    product.IsService = true;
    return product;
}

// Brace initialisation fills TDocXmlPartner's members in declaration order, and the golden Partner
// element lists the same values in this sequence. The empty strings become empty Tel2 and Fax
// elements, and the last value carries an ampersand and angle brackets to test escaping.
TDocXmlPartner Customer() {
    return {"SI12345679",
            "Kavarna Lipa d.o.o.",
            "Čopova ulica 12",
            "1000",
            "Ljubljana",
            "Slovenija",
            "705",
            "SI",
            "01 234 56 78",
            "",
            "041 234 567",
            "",
            "info@kavarna-lipa.si",
            "SI56 0201 0001 2345 678",
            "DEMOSI2X",
            "Banka Ljubljana",
            "A & B <vip>"};
}

// Each test gets a fresh database from DocDbTest, plus its own catalogue and a TDocumentXml built
// over them.
class TDocumentXmlTest : public DocDbTest {
protected:
    // The base SetUp runs first because Manager() is needed afterwards, and the catalogue is
    // filled before xml_ is constructed from it.
    void SetUp() override {
        DocDbTest::SetUp();
        catalogue_.Products = {{1, Espresso()}, {2, Service()}};
        catalogue_.Partners = {{2, Customer()}};
        xml_ = std::make_unique<TDocumentXml>(Manager(), catalogue_);
    }

    /// Delivery note 2024-04-00017 for partner 2 with a product line and a service line,
    /// every written field set to a value that shows its format.
    std::unique_ptr<TDocument> DeliveryNote() {
        // Type 4, which the read-back test shows loads with the description Dobavnica and the
        // close-on-use flag.
        auto document = Manager().New(4, 2);
        document->BusinessYear = "2024";
        // With year 2024 and type 4, id 17 appears in the form as DocUniq 2024-04-00017, with the
        // type padded to two digits and the id to five.
        document->SetDocId(17);
        document->Uniq = 345;
        // Link and Notes hold characters that must be escaped as &amp;, &lt; and &gt;, and NotesEx
        // holds non-ASCII letters that are written unchanged as UTF-8.
        document->Link = "NAR-88 & co";
        document->Notes = "Dostava <zjutraj>";
        document->NotesEx = "čšž";
        document->SetDateDocument(TDateTime::FromDate(2024, 3, 1, 10, 15));
        document->DateDelivery = TDateTime::FromDate(2024, 3, 2, 8, 0);
        // A default TDateTime is written as T00:00:00.000 with no date part, and it reads back
        // equal to itself.
        document->DatePayed = TDateTime();
        document->DateExpire = TDateTime::FromDate(2024, 3, 31);
        // Raw money is in ten-thousandths, as the golden shows: 25000 is written as Discount 2.5,
        // and below 8000 becomes 0.8 and 16400 becomes 1.64.
        document->DiscountExtra = Money::FromRaw(25000);

        auto espresso = std::make_unique<TDocItem>(document.get());
        espresso->ProductId = 1;
        espresso->Description = "Espresso dvojni";
        // A fractional quantity checks that reals keep their decimals without trailing zeros.
        // Factor is left at its default, which the golden shows as 1.
        espresso->Qty = 2.5;
        espresso->SerialNumber = "SN-1";
        espresso->LotDate1 = TDateTime::FromDate(2024, 2, 1);
        espresso->LotDate2 = TDateTime::FromDate(2025, 2, 1, 12, 30);
        espresso->PricePurchaseNoTax = Money::FromRaw(8000);
        espresso->PricePurchaseNoTaxRebate = Money::FromRaw(7600);
        espresso->PricePurchaseNoTaxRebateCost = Money::FromRaw(8125);
        espresso->TaxIn = 22;
        espresso->PricePurchase = Money::FromRaw(9760);
        espresso->PricePurchaseOriginal = Money::FromRaw(10000);
        // PriceRetailOriginal is set but has no element in the form, so it is lost on reading and
        // comes back as zero.
        espresso->PriceRetailOriginal = Money::FromRaw(90000);
        // These three are assigned plain numbers and appear unchanged in the golden as 1.5, 9.5
        // and 5, unlike the raw money values around them.
        espresso->PriceRetail = 1.5;
        espresso->Tax = 9.5;
        espresso->PriceRetailTax = Money::FromRaw(1425);
        espresso->PriceRetailWithTax = Money::FromRaw(16400);
        espresso->SumRetailWithTax = Money::FromRaw(41000);
        espresso->SumRetailTax = Money::FromRaw(3563);
        espresso->Discount = 5;
        document->AddSpecification(std::move(espresso));

        auto delivery = std::make_unique<TDocItem>(document.get());
        delivery->ProductId = 2;
        delivery->Description = "Dostava";
        delivery->Qty = 1;
        // A factor of 0.5 shows a non-default Factor. The purchase prices and lot dates stay
        // unset, so the second item writes zeros and T00:00:00.000.
        delivery->Factor = 0.5;
        // The read-back test compares this flag with the one the reader takes from the catalogue
        // product, so the two must agree.
        delivery->IsService = true;
        delivery->PriceRetail = 10;
        delivery->Tax = 22;
        delivery->PriceRetailTax = Money::FromRaw(22000);
        delivery->PriceRetailWithTax = Money::FromRaw(122000);
        delivery->SumRetailWithTax = Money::FromRaw(122000);
        delivery->SumRetailTax = Money::FromRaw(22000);
        document->AddSpecification(std::move(delivery));
        return document;
    }

    // Declared before xml_, so it is destroyed after xml_, which SetUp builds from it.
    TTableCatalogue catalogue_;
    std::unique_ptr<TDocumentXml> xml_;
};

// The form as another database receives it: declaration, root with its two attributes,
// thirteen header values, seventeen partner values, items numbered from 2, and every value
// in its format (amounts in units, reals without trailing zeros, dates with milliseconds).
constexpr const char* kGolden = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document ecosystem="velmora" application="vesk">
  <Header>
    <DocYear>2024</DocYear>
    <DocType>4</DocType>
    <DocId>17</DocId>
    <DocUniq>2024-04-00017</DocUniq>
    <InternalId>345</InternalId>
    <Link>NAR-88 &amp; co</Link>
    <Notes>Dostava &lt;zjutraj&gt;</Notes>
    <NotesEx>čšž</NotesEx>
    <DocumentDate>2024-03-01T10:15:00.000</DocumentDate>
    <DeliveryDate>2024-03-02T08:00:00.000</DeliveryDate>
    <PaymentDate>T00:00:00.000</PaymentDate>
    <ExpireDate>2024-03-31T00:00:00.000</ExpireDate>
    <Discount>2.5</Discount>
    <Partner>
      <TaxId>SI12345679</TaxId>
      <PartnerName>Kavarna Lipa d.o.o.</PartnerName>
      <Address>Čopova ulica 12</Address>
      <Zip>1000</Zip>
      <City>Ljubljana</City>
      <Country>Slovenija</Country>
      <CountryISO>705</CountryISO>
      <CountryCode>SI</CountryCode>
      <Tel1>01 234 56 78</Tel1>
      <Tel2></Tel2>
      <Mobile>041 234 567</Mobile>
      <Fax></Fax>
      <Email>info@kavarna-lipa.si</Email>
      <BankAccount>SI56 0201 0001 2345 678</BankAccount>
      <BankBIC>DEMOSI2X</BankBIC>
      <BankName>Banka Ljubljana</BankName>
      <Notes>A &amp; B &lt;vip&gt;</Notes>
    </Partner>
  </Header>
  <Specification>
    <Item>
      <Idx>2</Idx>
      <ProductId>1</ProductId>
      <EAN>3837001000015</EAN>
      <ProductName>Espresso</ProductName>
      <Description>Espresso dvojni</Description>
      <TypeId>1</TypeId>
      <TypeDescription>Pijače</TypeDescription>
      <Qty>2.5</Qty>
      <Factor>1</Factor>
      <EM>kos</EM>
      <LotNumber>L-24</LotNumber>
      <PartnerItemId>D0001</PartnerItemId>
      <Param1>bar</Param1>
      <Param2></Param2>
      <Param3></Param3>
      <Param4></Param4>
      <Param5></Param5>
      <Param6></Param6>
      <SerialNumber>SN-1</SerialNumber>
      <LotDate1>2024-02-01T00:00:00.000</LotDate1>
      <LotDate2>2025-02-01T12:30:00.000</LotDate2>
      <PricePurchaseNoTax>0.8</PricePurchaseNoTax>
      <PricePurchaseNoTaxRebate>0.76</PricePurchaseNoTaxRebate>
      <PricePurchaseNoTaxRebateCost>0.8125</PricePurchaseNoTaxRebateCost>
      <TaxIn>22</TaxIn>
      <PricePurchase>0.976</PricePurchase>
      <PricePurchaseOriginal>1</PricePurchaseOriginal>
      <PriceRetail>1.5</PriceRetail>
      <Tax>9.5</Tax>
      <PriceRetailTax>0.1425</PriceRetailTax>
      <PriceRetailWithTax>1.64</PriceRetailWithTax>
      <SumRetailWithTax>4.1</SumRetailWithTax>
      <SumRetailTax>0.3563</SumRetailTax>
      <Discount>5</Discount>
    </Item>
    <Item>
      <Idx>3</Idx>
      <ProductId>2</ProductId>
      <EAN></EAN>
      <ProductName>Dostava</ProductName>
      <Description>Dostava</Description>
      <TypeId>9</TypeId>
      <TypeDescription>Storitve</TypeDescription>
      <Qty>1</Qty>
      <Factor>0.5</Factor>
      <EM>kos</EM>
      <LotNumber></LotNumber>
      <PartnerItemId></PartnerItemId>
      <Param1></Param1>
      <Param2></Param2>
      <Param3></Param3>
      <Param4></Param4>
      <Param5></Param5>
      <Param6></Param6>
      <SerialNumber></SerialNumber>
      <LotDate1>T00:00:00.000</LotDate1>
      <LotDate2>T00:00:00.000</LotDate2>
      <PricePurchaseNoTax>0</PricePurchaseNoTax>
      <PricePurchaseNoTaxRebate>0</PricePurchaseNoTaxRebate>
      <PricePurchaseNoTaxRebateCost>0</PricePurchaseNoTaxRebateCost>
      <TaxIn>0</TaxIn>
      <PricePurchase>0</PricePurchase>
      <PricePurchaseOriginal>0</PricePurchaseOriginal>
      <PriceRetail>10</PriceRetail>
      <Tax>22</Tax>
      <PriceRetailTax>2.2</PriceRetailTax>
      <PriceRetailWithTax>12.2</PriceRetailWithTax>
      <SumRetailWithTax>12.2</SumRetailWithTax>
      <SumRetailTax>2.2</SumRetailTax>
      <Discount>0</Discount>
    </Item>
  </Specification>
</Document>
)";

// Full mode (false) must match the golden character for character, including the declaration, the
// two-space indentation and the final newline, and it must add no errors to the document.
TEST_F(TDocumentXmlTest, WritesTheGoldenForm) {
    auto document = DeliveryNote();
    EXPECT_EQ(xml_->DocumentToXmlStr(*document, false), kGolden);
    EXPECT_TRUE(document->Errors.empty());
}

// Read back, a document keeps its header, dates, quantities, prices and serial numbers; the
// type comes with its flags; what the form does not read (descriptions, the original retail
// price, the extra discount, the partner) is lost.
TEST_F(TDocumentXmlTest, GoldenFormReadsBackIntoTheSameDocument) {
    auto written = DeliveryNote();
    // Full mode, so the header values are read from the text rather than defaulted.
    auto read = xml_->DocumentFromXmlStr(kGolden, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->BusinessYear, "2024");
    EXPECT_EQ(read->DocTypeId(), 4);
    ASSERT_TRUE(read->DocType());
    EXPECT_EQ(read->DocType()->Description, "Dobavnica") << "the type is loaded, not only its id";
    EXPECT_TRUE(read->Has(TDocumentProperty::dpCloseOnUse)) << "flags of the header's type";
    EXPECT_EQ(read->DocId(), 17);
    EXPECT_EQ(read->DocUniqId(), "2024-04-00017");
    EXPECT_EQ(read->Uniq, 345);
    EXPECT_EQ(read->Link, written->Link);
    EXPECT_EQ(read->Notes, written->Notes);
    EXPECT_EQ(read->NotesEx, written->NotesEx);
    EXPECT_EQ(read->DateDocument(), written->DateDocument());
    EXPECT_EQ(read->DateDelivery, written->DateDelivery);
    EXPECT_EQ(read->DatePayed, written->DatePayed);
    EXPECT_EQ(read->DateExpire, written->DateExpire);
    ASSERT_EQ(read->ItemCount(), 2u);
    // Items are compared by position, so reading must keep the order of the Item elements.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = written->Item(i);
        const auto& b = read->Item(i);
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(b.ProductId, a.ProductId);
        EXPECT_EQ(b.IsService, a.IsService) << "from the product";
        EXPECT_EQ(b.Qty, a.Qty);
        EXPECT_EQ(b.Factor, a.Factor);
        EXPECT_EQ(b.SerialNumber, a.SerialNumber);
        EXPECT_EQ(b.LotDate1, a.LotDate1);
        EXPECT_EQ(b.LotDate2, a.LotDate2);
        EXPECT_EQ(b.PricePurchaseNoTax, a.PricePurchaseNoTax);
        EXPECT_EQ(b.PricePurchaseNoTaxRebate, a.PricePurchaseNoTaxRebate);
        EXPECT_EQ(b.PricePurchaseNoTaxRebateCost, a.PricePurchaseNoTaxRebateCost);
        EXPECT_EQ(b.TaxIn, a.TaxIn);
        EXPECT_EQ(b.PricePurchase, a.PricePurchase);
        EXPECT_EQ(b.PricePurchaseOriginal, a.PricePurchaseOriginal);
        EXPECT_EQ(b.PriceRetail, a.PriceRetail);
        EXPECT_EQ(b.Tax, a.Tax);
        EXPECT_EQ(b.PriceRetailTax, a.PriceRetailTax);
        EXPECT_EQ(b.PriceRetailWithTax, a.PriceRetailWithTax);
        EXPECT_EQ(b.SumRetailWithTax, a.SumRetailWithTax);
        EXPECT_EQ(b.SumRetailTax, a.SumRetailTax);
        EXPECT_EQ(b.Discount, a.Discount);
        EXPECT_TRUE(b.Description.empty());
        EXPECT_TRUE(b.PriceRetailOriginal.IsZero());
    }
    // Written again, the read document gives the same text but for what was lost.
    read->Item(0).Description = "Espresso dvojni";
    read->Item(1).Description = "Dostava";
    // The extra discount and the partner are copied back from the written note, so the second
    // write produces the same Discount and Partner elements as the first.
    read->DiscountExtra = written->DiscountExtra;
    read->Partner = written->Partner;
    EXPECT_EQ(xml_->DocumentToXmlStr(*read, false), kGolden);
}

// In the bar-code mode an item whose product has no bar code stays out and is named.
TEST_F(TDocumentXmlTest, BarCodeModeLeavesOutProductsWithoutEan) {
    auto document = DeliveryNote();
    // true selects bar-code mode. The item for product 2, which has no EAN, is absent from the
    // text, while product 1 is still written.
    const auto text = xml_->DocumentToXmlStr(*document, true);
    EXPECT_NE(text.find("<ProductId>1</ProductId>"), std::string::npos);
    EXPECT_EQ(text.find("<ProductId>2</ProductId>"), std::string::npos);
    // Exactly one error, naming the dropped product's id and name; the line for product 1 adds
    // none.
    EXPECT_EQ(document->Errors, std::vector<std::string>{"Product without EAN code: 2 - Dostava"});
}

// A web shop's document: the header is ignored, items are found by bar code, and those
// that cannot be matched are reported while the rest is read.
TEST_F(TDocumentXmlTest, BarCodeModeMatchesItemsAndReportsMissingOnes) {
    // The upper-case application name and a header with another year, type and id are both
    // accepted. The EAN and serial number are padded with spaces, one EAN is only blanks, and one
    // bar code is absent from the catalogue.
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document ecosystem="Velmora" application="MIMOVRSTE">
  <Header><DocYear>1999</DocYear><DocType>5</DocType><DocId>777</DocId></Header>
  <Specification>
    <Item><EAN> 3837001000015 </EAN><Qty>3</Qty><PriceRetail>1.2E+1</PriceRetail>
      <SerialNumber>  S-9  </SerialNumber></Item>
    <Item><EAN>   </EAN><Qty>1</Qty></Item>
    <Item><EAN>9999999999999</EAN><Qty>1</Qty></Item>
  </Specification>
</Document>)";
    // The first item matches product 1 after its EAN is trimmed. The blank EAN is reported as
    // IDX=1, its zero-based position, and the unknown code is reported by value, while reading
    // carries on.
    auto document = xml_->DocumentFromXmlStr(text, true);
    ASSERT_TRUE(document);
    // Bar-code mode ignores the header: the type falls back to the manager's default document
    // type, and the id and Uniq stay zero.
    EXPECT_EQ(document->DocTypeId(), Manager().Documents().DefaultDoc);
    EXPECT_EQ(document->DocId(), 0);
    EXPECT_EQ(document->Uniq, 0);
    EXPECT_EQ(
        document->Errors,
        (std::vector<std::string>{"No EAN code: IDX=1", "No product for EAN code: 9999999999999"}));
    ASSERT_EQ(document->ItemCount(), 1u);
    const auto& item = document->Item(0);
    EXPECT_EQ(item.ProductId, 1);
    EXPECT_EQ(item.Qty, 3);
    EXPECT_EQ(item.PriceRetail, 12) << "exponent form with capital E and a sign";
    EXPECT_EQ(item.SerialNumber, "S-9");
    EXPECT_EQ(item.Factor, 1) << "missing factor";
    EXPECT_EQ(item.LotDate1, document->DateDocument()) << "missing lot date is now";
    EXPECT_TRUE(item.PricePurchase.IsZero());
}

// Documents of a foreign ecosystem or application are refused with their log line; the
// application name is compared without regard to case.
TEST_F(TDocumentXmlTest, ForeignDocumentsAreRefusedWithTheirLogLine) {
    // A missing attribute fails like a wrong one. A root element not named Document gets the
    // ecosystem line even though its attributes would pass.
    const struct {
        const char* Root;
        const char* LogLine; // nullptr: accepted
    } cases[] = {
        {R"(<Document ecosystem="velmora" application="MIMOVRSTE">)", nullptr},
        {R"(<Document ecosystem="VELMORA" application="Vesk">)", nullptr},
        {R"(<Document ecosystem="velmora" application="shopify">)",
         "XML Import failed - not application=vesk or mimovrste"},
        {R"(<Document ecosystem="velmora">)",
         "XML Import failed - not application=vesk or mimovrste"},
        {R"(<Document ecosystem="other" application="vesk">)",
         "XML Import failed - not ecosystem=velmora"},
        {R"(<Document application="vesk">)", "XML Import failed - not ecosystem=velmora"},
        {R"(<Invoice ecosystem="velmora" application="vesk">)",
         "XML Import failed - not ecosystem=velmora"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        std::string root = c.Root;
        // The closing tag must match the root's name; otherwise the Invoice case would fail as not
        // well-formed instead of on its ecosystem.
        const std::string close = root.rfind("<Invoice", 0) == 0 ? "</Invoice>" : "</Document>";
        const auto document = xml_->DocumentFromXmlStr(
            root + "<Specification><Item><EAN>3837001000015</EAN></Item></Specification>" + close,
            true);
        // An accepted root must give a document holding the single item found by its bar code.
        if (!c.LogLine) {
            ASSERT_TRUE(document) << c.Root;
            EXPECT_EQ(document->ItemCount(), 1u) << c.Root;
        } else {
            EXPECT_FALSE(document) << c.Root;
            // A count of 1 checks that the refusal is logged exactly once.
            EXPECT_EQ(log.Count(c.LogLine), 1) << c.Root << "\n" << log.Text();
        }
    }
}

// What cannot be read is a failure with a log line, never a default document passed off as
// the import.
TEST_F(TDocumentXmlTest, UnreadableInputGivesNoDocument) {
    // A minimal header that reads. Each case below removes or alters one element of it, and
    // self-closing elements such as <Link/> count as present.
    const std::string okHeader = "<DocYear>2024</DocYear><DocType>1</DocType><DocId>3</DocId>"
                                 "<InternalId>0</InternalId><Link/><Notes/><NotesEx/>"
                                 "<DocumentDate>2024-03-01T10:15:00.000</DocumentDate>"
                                 "<DeliveryDate>T00:00:00.000</DeliveryDate>"
                                 "<PaymentDate>T00:00:00.000</PaymentDate>"
                                 "<ExpireDate>2024-03-01T00:00:00.000</ExpireDate>";
    // Wraps a header and items in an accepted root for full-mode reading.
    const auto wrap = [](const std::string& header, const std::string& items) {
        return R"(<?xml version="1.0"?><Document ecosystem="velmora" application="vesk"><Header>)"
               + header + "</Header><Specification>" + items + "</Specification></Document>";
    };
    // Full mode needs both ProductId and EAN in an item, even when the EAN element is empty.
    const std::string okItem = "<Item><ProductId>1</ProductId><EAN/></Item>";
    ASSERT_TRUE(xml_->DocumentFromXmlStr(wrap(okHeader, okItem), false)) << "the base case reads";

    // Cuts the element from its start tag through its end tag, or through the next '/>' when it is
    // self-closing; for example, without("Link") removes the seven characters of <Link/>.
    auto without = [&](const std::string& element) {
        std::string header = okHeader;
        const auto open = header.find("<" + element);
        const auto closeTag = "</" + element + ">";
        auto end = header.find(closeTag, open);
        end = end == std::string::npos ? header.find("/>", open) + 2 : end + closeTag.size();
        return header.erase(open, end - open);
    };
    // Replaces only the first occurrence; each from string includes its tag so that it hits the
    // intended element.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string header = okHeader;
        return header.replace(header.find(from), from.size(), to);
    };
    // The messages name element paths with zero-based item indexes, and a missing Header is
    // reported through its first required child, DocYear.
    const struct {
        const char* Name;
        std::string Text;
        const char* LogPart;
    } cases[] = {
        {"not well-formed", "<Document ecosystem=\"velmora\"><Header>", "XML Import failed - "},
        {"empty text", "", "XML Import failed - "},
        {"document type declaration",
         R"(<?xml version="1.0"?><!DOCTYPE Document [<!ENTITY x "boom">]>)"
         R"(<Document ecosystem="velmora" application="vesk"><Header/></Document>)",
         "document type declarations are not allowed"},
        {"missing DocId", wrap(without("DocId"), okItem), "missing Header/DocId"},
        {"missing Link", wrap(without("Link"), okItem), "missing Header/Link"},
        {"missing header", R"(<Document ecosystem="velmora" application="vesk"/>)",
         "missing Header/DocYear"},
        {"DocType not a number", wrap(replaced("<DocType>1<", "<DocType>x<"), okItem),
         "Header/DocType is not a whole number"},
        {"date not readable",
         wrap(replaced("<DocumentDate>2024-03-01T10:15:00.000", "<DocumentDate>1.3.2024"), okItem),
         "Header/DocumentDate is not a date"},
        {"item without EAN", wrap(okHeader, "<Item><ProductId>1</ProductId></Item>"),
         "missing Specification/Item[0]/EAN"},
        {"item without product id", wrap(okHeader, "<Item><EAN>1</EAN></Item>"),
         "missing Specification/Item[0]/ProductId"},
    };
    // Every case must return no document and must log a line that contains its fragment; the
    // fragment is searched for, not matched in full.
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(xml_->DocumentFromXmlStr(c.Text, false)) << c.Name;
        EXPECT_NE(log.Text().find(c.LogPart), std::string::npos) << c.Name << "\n" << log.Text();
    }
}

// An external entity would read a local file if the parser resolved it; it must come back
// empty-handed instead.
TEST_F(TDocumentXmlTest, ExternalEntitiesAreNeverResolved) {
    // The log is captured to show that the entity's text never reached a product lookup.
    LogCapture log;
    const std::string text = R"(<?xml version="1.0"?>
<!DOCTYPE Document [<!ENTITY secret SYSTEM "file:///etc/hostname">]>
<Document ecosystem="velmora" application="vesk"><Specification>
<Item><EAN>&secret;</EAN></Item></Specification></Document>)";
    // The test runs in bar-code mode because that mode looks up each EAN and logs unknown codes.
    // Zero "No product for EAN code" lines shows that the refusal comes before any item is read.
    EXPECT_FALSE(xml_->DocumentFromXmlStr(text, true));
    EXPECT_EQ(log.Count("No product for EAN code"), 0);
}

} // namespace
} // namespace vesk::test
