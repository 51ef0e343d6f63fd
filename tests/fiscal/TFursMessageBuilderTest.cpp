/*
 * Checks the SOAP messages TFursMessageBuilder writes: invoice requests from a TFursInvoice, the
 * envelope and header, sales book requests, echo and business premise requests, and the split of a
 * FURS id. Invoice cases start from TFursSamples::Sale and change a few fields through a lambda.
 * The built request's flattened Invoice element is then compared against SaleHead plus the case's
 * tail, so each case states the full order of elements. Amounts and rates in TFursInvoice are
 * ten-thousandths (220000 is 22 %), and each VatLines entry holds rate, base and VAT in that
 * order.
 */
#include "fiscal/TFursMessageBuilder.h"

#include "fiscal/TFursXml.h"
#include "fiscal/fakes/TFursSamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using test::TFursSamples;
using ::testing::ElementsAreArray;

// Header DateTime is taken from this value, milliseconds included (.005); the invoice's
// IssueDateTime comes from the sample instead.
const TFursDateTime Now{2026, 12, 14, 10, 13, 33, 5};

// The element's leaves in document order as "path=text", so a case states order, presence
// and every value at once.
std::vector<std::string> Flatten(const std::string& xml, const char* element) {
    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(xml, error);
    EXPECT_TRUE(doc) << error;
    // A parse failure fails the test through EXPECT_TRUE and returns no lines instead of walking a
    // null document.
    if (!doc)
        return {};
    std::vector<std::string> lines;
    std::function<void(xmlNode*, const std::string&)> walk = [&](xmlNode* node,
                                                                 const std::string& path) {
        const auto children = TFursXml::Children(node);
        // A childless node below the searched element is a leaf; the searched element itself is
        // never emitted.
        if (children.empty() && !path.empty()) {
            lines.push_back(path + "=" + TFursXml::Text(node));
            return;
        }
        for (xmlNode* child : children)
            walk(child,
                 (path.empty() ? "" : path + "/") + reinterpret_cast<const char*>(child->name));
    };
    // Paths start below the found element, which is looked up in the FuNs namespace from the root.
    walk(TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, element), "");
    return lines;
}

// One invoice case: Change edits the sample, SubsequentSubmit is passed to the builder, and
// Expected lists the whole Invoice element.
struct TInvoiceCase {
    const char* Name;
    std::function<void(TFursInvoice&)> Change;
    bool SubsequentSubmit;
    std::vector<std::string> Expected;
};

// The sample's first lines, the same in every case because no case edits the seller, date,
// numbering structure or identifier.
const std::vector<std::string> SaleHead = {
    "TaxNumber=12345678",
    "IssueDateTime=2026-12-14T10:13:32.250",
    "NumberingStructure=C",
    "InvoiceIdentifier/BusinessPremiseID=PP1",
    "InvoiceIdentifier/ElectronicDeviceID=BL1",
    "InvoiceIdentifier/InvoiceNumber=123",
};

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A linked document with a fixed unique id and the date 2026-12-13 18:05; fursId decides which
// reference, if any, is written.
TFursLinkedDocument Cancelled(const std::string& fursId) {
    return {"2026-01-00120", fursId, {2026, 12, 13, 18, 5, 0, 0}};
}

TEST(TFursMessageBuilderTest, InvoiceRequestFromValues) {
    const std::vector<TInvoiceCase> cases = {
        {"sale at 22 %", [](TFursInvoice&) {}, false,
         Join(SaleHead,
              {"InvoiceAmount=30.41", "PaymentAmount=30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=24.93", "TaxesPerSeller/VAT/TaxAmount=5.48",
               "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"return at 9.5 % goes out negated",
         [](TFursInvoice& i) {
             // Amounts stay positive in the invoice, and StockIncrease makes the builder negate
             // every written amount: 100000 is -10, 91300 is -9.13 and 8700 is -0.87.
             i.StockIncrease = true;
             i.InvoiceAmount = i.PaymentAmount = 100000;
             i.ValueWithoutVat = 91300;
             i.VatAmount = 8700;
             i.VatLines = {{95000, 91300, 8700}};
         },
         false,
         Join(SaleHead,
              {"InvoiceAmount=-10", "PaymentAmount=-10", "TaxesPerSeller/VAT/TaxRate=9.5",
               "TaxesPerSeller/VAT/TaxableAmount=-9.13", "TaxesPerSeller/VAT/TaxAmount=-0.87",
               "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"two rates: lower first, halves to even",
         [](TFursInvoice& i) {
             // The lines are given with 22 % first but come out with 9.5 % first. 10.005 and
             // 10.015 are ties and become 10.00 and 10.02; 2.2011 and 0.9514 round to 2.2 and
             // 0.95, and 23.1725 rounds to 23.17.
             i.InvoiceAmount = 231725; // 23.1725
             i.PaymentAmount = 250000;
             i.VatAmount = 31525;
             i.VatLines = {{220000, 100050, 22011}, {95000, 100150, 9514}};
         },
         false,
         Join(SaleHead,
              {"InvoiceAmount=23.17", "PaymentAmount=25", "TaxesPerSeller/VAT/TaxRate=9.5",
               "TaxesPerSeller/VAT/TaxableAmount=10.02", "TaxesPerSeller/VAT/TaxAmount=0.95",
               "TaxesPerSeller/VAT/TaxRate=22", "TaxesPerSeller/VAT/TaxableAmount=10",
               "TaxesPerSeller/VAT/TaxAmount=2.2", "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"5 % rate beside an exempt base",
         [](TFursInvoice& i) {
             i.InvoiceAmount = i.PaymentAmount = 410000;
             i.VatAmount = 10000;
             // The 0 % line writes no VAT element; the exempt base comes from ExemptBase and
             // follows the VAT elements.
             i.VatLines = {{50000, 200000, 10000}, {0, 200000, 0}};
             i.ExemptBase = 200000;
         },
         false,
         Join(SaleHead, {"InvoiceAmount=41", "PaymentAmount=41", "TaxesPerSeller/VAT/TaxRate=5",
                         "TaxesPerSeller/VAT/TaxableAmount=20", "TaxesPerSeller/VAT/TaxAmount=1",
                         "TaxesPerSeller/ExemptVATTaxableAmount=20", "OperatorTaxNumber=87654321",
                         "ProtectedID="})},
        {"VAT of 0.05 sends no VAT element, only the exempt base",
         [](TFursInvoice& i) {
             i.InvoiceAmount = i.PaymentAmount = 205763;
             // 0.05 of VAT at 9.5 % is not written, leaving only the exempt base; InvoiceAmount
             // 20.5763 still includes it and rounds to 20.58.
             i.VatAmount = 500;
             i.VatLines = {{95000, 5263, 500}};
             i.ExemptBase = 200000;
         },
         false,
         Join(SaleHead, {"InvoiceAmount=20.58", "PaymentAmount=20.58",
                         "TaxesPerSeller/ExemptVATTaxableAmount=20", "OperatorTaxNumber=87654321",
                         "ProtectedID="})},
        {"reverse charge with a foreign customer",
         [](TFursInvoice& i) {
             // 100.0049 rounds to 100 in all three amounts. With ReverseCharge set and no
             // VatLines, only ReverseVATTaxableAmount is written, and the customer number comes
             // before InvoiceAmount.
             i.InvoiceAmount = i.PaymentAmount = i.ValueWithoutVat = 1000049;
             i.VatAmount = 0;
             i.VatLines.clear();
             i.ReverseCharge = true;
             i.CustomerVatNumber = "HR12345678901";
         },
         false,
         Join(SaleHead, {"CustomerVATNumber=HR12345678901", "InvoiceAmount=100",
                         "PaymentAmount=100", "TaxesPerSeller/ReverseVATTaxableAmount=100",
                         "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"customer number with country prefix is sent as stored",
         [](TFursInvoice& i) { i.CustomerVatNumber = "SI1234567"; }, false,
         Join(SaleHead,
              {"CustomerVATNumber=SI1234567", "InvoiceAmount=30.41", "PaymentAmount=30.41",
               "TaxesPerSeller/VAT/TaxRate=22", "TaxesPerSeller/VAT/TaxableAmount=24.93",
               "TaxesPerSeller/VAT/TaxAmount=5.48", "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"customer number of 7 characters is left out",
         [](TFursInvoice& i) { i.CustomerVatNumber = "1234567"; }, false,
         Join(SaleHead,
              {"InvoiceAmount=30.41", "PaymentAmount=30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=24.93", "TaxesPerSeller/VAT/TaxAmount=5.48",
               "OperatorTaxNumber=87654321", "ProtectedID="})},
        {"cancellation refers to the cancelled invoice; resend marks",
         [](TFursInvoice& i) {
             // The amounts here are already negative and are written as given, and so is the
             // protected id. SubsequentSubmit=1 follows it, then the reference to PP1-BL1-120,
             // dated from the linked document.
             i.Status = 3;
             i.InvoiceAmount = i.PaymentAmount = -304100;
             i.VatAmount = -54838;
             i.VatLines = {{220000, -249262, -54838}};
             i.ProtectedId = "a7e5f55e1dbb48b799268e1a6d8618a3";
             i.Linked = Cancelled("PP1-BL1-120");
         },
         true,
         Join(SaleHead,
              {"InvoiceAmount=-30.41", "PaymentAmount=-30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=-24.93", "TaxesPerSeller/VAT/TaxAmount=-5.48",
               "OperatorTaxNumber=87654321", "ProtectedID=a7e5f55e1dbb48b799268e1a6d8618a3",
               "SubsequentSubmit=1",
               "ReferenceInvoice/ReferenceInvoiceIdentifier/BusinessPremiseID=PP1",
               "ReferenceInvoice/ReferenceInvoiceIdentifier/ElectronicDeviceID=BL1",
               "ReferenceInvoice/ReferenceInvoiceIdentifier/InvoiceNumber=120",
               "ReferenceInvoice/ReferenceInvoiceIssueDateTime=2026-12-13T18:05:00.000"})},
        {"credit note known by its type refers too",
         [](TFursInvoice& i) {
             // No status is set here; the type description alone makes the request refer to the
             // linked invoice PP2-BL9-7.
             i.DocTypeDescription = "DOBROPIS kupcu";
             i.Linked = Cancelled("PP2-BL9-7");
         },
         false,
         Join(SaleHead,
              {"InvoiceAmount=30.41", "PaymentAmount=30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=24.93", "TaxesPerSeller/VAT/TaxAmount=5.48",
               "OperatorTaxNumber=87654321",
               "ProtectedID=", "ReferenceInvoice/ReferenceInvoiceIdentifier/BusinessPremiseID=PP2",
               "ReferenceInvoice/ReferenceInvoiceIdentifier/ElectronicDeviceID=BL9",
               "ReferenceInvoice/ReferenceInvoiceIdentifier/InvoiceNumber=7",
               "ReferenceInvoice/ReferenceInvoiceIssueDateTime=2026-12-13T18:05:00.000"})},
        {"cancelling a book invoice refers to the book's numbers",
         [](TFursInvoice& i) {
             i.Status = 3;
             // A FursId in this book form gives ReferenceSalesBook instead: invoice number 42, set
             // number 2 padded to 02, the serial number, and a date without time.
             i.Linked = Cancelled("VKR:42-2-ABCD-0001234");
         },
         false,
         Join(SaleHead,
              {"InvoiceAmount=30.41", "PaymentAmount=30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=24.93", "TaxesPerSeller/VAT/TaxAmount=5.48",
               "OperatorTaxNumber=87654321",
               "ProtectedID=", "ReferenceSalesBook/ReferenceSalesBookIdentifier/InvoiceNumber=42",
               "ReferenceSalesBook/ReferenceSalesBookIdentifier/SetNumber=02",
               "ReferenceSalesBook/ReferenceSalesBookIdentifier/SerialNumber=ABCD-0001234",
               "ReferenceSalesBook/ReferenceSalesBookIssueDate=2026-12-13"})},
        {"a linked invoice that was never registered gives no reference; a sale never refers",
         [](TFursInvoice& i) {
             // The description alone would refer, but the empty FursId leaves the reference out.
             i.DocTypeDescription = "Storno računa";
             i.Linked = Cancelled("");
         },
         false,
         Join(SaleHead,
              {"InvoiceAmount=30.41", "PaymentAmount=30.41", "TaxesPerSeller/VAT/TaxRate=22",
               "TaxesPerSeller/VAT/TaxableAmount=24.93", "TaxesPerSeller/VAT/TaxAmount=5.48",
               "OperatorTaxNumber=87654321", "ProtectedID="})},
    };
    for (const auto& c : cases) {
        TFursInvoice invoice = TFursSamples::Sale();
        c.Change(invoice);
        const std::string xml =
            TFursMessageBuilder::Invoice(invoice, "MSG-ID", Now, c.SubsequentSubmit);
        EXPECT_THAT(Flatten(xml, "Invoice"), ElementsAreArray(c.Expected)) << c.Name;
    }
    // The plain sample has a linked document but neither a status nor a type that refers, so no
    // ReferenceInvoice appears anywhere in the text.
    TFursInvoice sale = TFursSamples::Sale();
    sale.Linked = Cancelled("PP1-BL1-120");
    EXPECT_EQ(TFursMessageBuilder::Invoice(sale, "MSG-ID", Now, false).find("ReferenceInvoice"),
              std::string::npos);
}

TEST(TFursMessageBuilderTest, EnvelopeHeaderAndEscaping) {
    TFursInvoice invoice = TFursSamples::Sale();
    // Markup characters in a value: the parsed text can equal the raw value only if the builder
    // escaped them.
    invoice.CustomerVatNumber = "<b>&\"x\"</b>";
    const std::string xml = TFursMessageBuilder::Invoice(invoice, "MSG-1", Now, false);
    // rfind with position 0 checks that the text starts with the XML declaration.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    for (const char* declaration :
         {"xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"",
          "xmlns:fu=\"http://www.fu.gov.si/\"", "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"",
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"", "<soapenv:Header/>",
          "<fu:InvoiceRequest Id=\"data\">"})
        EXPECT_NE(xml.find(declaration), std::string::npos) << declaration;
    // Header holds only the given message id and the time from Now with milliseconds.
    EXPECT_THAT(Flatten(xml, "Header"),
                ElementsAreArray({"MessageID=MSG-1", "DateTime=2026-12-14T10:13:33.005"}));
    // A value with markup stays text.
    EXPECT_THAT(Flatten(xml, "Invoice"), ::testing::Contains("CustomerVATNumber=<b>&\"x\"</b>"));
}

TEST(TFursMessageBuilderTest, SalesBookRequestIsWhatTheSchemaTakes) {
    TFursInvoice invoice = TFursSamples::Sale();
    invoice.InvoiceAmount = invoice.PaymentAmount = 231725;
    invoice.ValueWithoutVat = 200200;
    invoice.VatAmount = 31525;
    invoice.VatLines = {{220000, 100050, 22011}, {95000, 100150, 9514}};
    invoice.CustomerVatNumber = "SI1234567";
    // The sales book request has a date-only IssueDate and the book identifier with set number 2
    // written as 02. The customer number is written with its SI prefix dropped, unlike the online
    // request, and no operator number or protected id follows the taxes.
    const std::string xml =
        TFursMessageBuilder::SalesBook(invoice, {"41", "2", "ABCD-1234567"}, "PP1", "MSG-2", Now);
    EXPECT_THAT(Flatten(xml, "SalesBookInvoice"),
                ElementsAreArray(
                    {"TaxNumber=12345678", "IssueDate=2026-12-14",
                     "SalesBookIdentifier/InvoiceNumber=41", "SalesBookIdentifier/SetNumber=02",
                     "SalesBookIdentifier/SerialNumber=ABCD-1234567", "BusinessPremiseID=PP1",
                     "CustomerVATNumber=1234567", "InvoiceAmount=23.17", "PaymentAmount=23.17",
                     "TaxesPerSeller/VAT/TaxRate=9.5", "TaxesPerSeller/VAT/TaxableAmount=10.02",
                     "TaxesPerSeller/VAT/TaxAmount=0.95", "TaxesPerSeller/VAT/TaxRate=22",
                     "TaxesPerSeller/VAT/TaxableAmount=10", "TaxesPerSeller/VAT/TaxAmount=2.2"}));
    // A return is written negative, as in the online request.
    TFursInvoice returned = invoice;
    // StockIncrease negates the amounts here too.
    returned.StockIncrease = true;
    EXPECT_THAT(Flatten(TFursMessageBuilder::SalesBook(returned, {"41", "2", "ABCD-1234567"}, "PP1",
                                                       "MSG-2", Now),
                        "SalesBookInvoice"),
                ::testing::IsSupersetOf({"InvoiceAmount=-23.17", "PaymentAmount=-23.17",
                                         "TaxesPerSeller/VAT/TaxableAmount=-10.02",
                                         "TaxesPerSeller/VAT/TaxAmount=-0.95"}));
    // One VAT element per rate.
    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(xml, error);
    xmlNode* taxes =
        TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, "TaxesPerSeller");
    // TaxesPerSeller must have exactly two child elements, so nothing else, such as an exempt
    // base, sits beside the two VAT elements.
    EXPECT_EQ(TFursXml::Children(taxes).size(), 2u);

    // With partner country HR and no customer number, the base without VAT, 200200 or 20.02, is
    // written as ExemptVATTaxableAmount. Set number 12 needs no padding.
    invoice.PartnerCountry = "HR";
    invoice.CustomerVatNumber.clear();
    const std::string foreign =
        TFursMessageBuilder::SalesBook(invoice, {"42", "12", "ABCD-1234567"}, "PP1", "MSG-3", Now);
    EXPECT_THAT(Flatten(foreign, "SalesBookInvoice"),
                ::testing::IsSupersetOf({"SalesBookIdentifier/SetNumber=12",
                                         "TaxesPerSeller/ExemptVATTaxableAmount=20.02"}));
    // Without a partner country nothing is exempt.
    invoice.PartnerCountry.clear();
    EXPECT_EQ(
        TFursMessageBuilder::SalesBook(invoice, {"42", "12", "ABCD-1234567"}, "PP1", "MSG-3", Now)
            .find("ExemptVATTaxableAmount"),
        std::string::npos);
}

TEST(TFursMessageBuilderTest, EchoAndBusinessPremiseRequests) {
    // The echo text is placed unchanged as the body's only content.
    EXPECT_NE(TFursMessageBuilder::Echo("pozdrav").find(
                  "<soapenv:Body><fu:EchoRequest>pozdrav</fu:EchoRequest></soapenv:Body>"),
              std::string::npos);

    // The PoslovniProstor values fill PropertyID and Address in the order the expectation lists
    // them; the last one, false here, is PremicniProstor.
    TTaxPosSettings settings;
    settings.OznakaProstora = "PP1";
    settings.ProizvajalecDavSt = "SI87654321";
    settings.PoslovniProstor = {"1737", "365",       "12",        "Dunajska cesta", "5",
                                "a",    "Ljubljana", "Ljubljana", "1000",           false};
    // The company number loses its SI prefix, and so does ProizvajalecDavSt in SoftwareSupplier;
    // the validity date is written without time.
    const std::string xml = TFursMessageBuilder::BusinessPremise(
        "SI12345678", settings, {2027, 1, 1, 0, 0, 0, 0}, "MSG-4", Now);
    EXPECT_NE(xml.find("<fu:BusinessPremiseRequest Id=\"data\">"), std::string::npos);
    EXPECT_THAT(
        Flatten(xml, "BusinessPremise"),
        ElementsAreArray({"TaxNumber=12345678", "BusinessPremiseID=PP1",
                          "BPIdentifier/RealEstateBP/PropertyID/CadastralNumber=1737",
                          "BPIdentifier/RealEstateBP/PropertyID/BuildingNumber=365",
                          "BPIdentifier/RealEstateBP/PropertyID/BuildingSectionNumber=12",
                          "BPIdentifier/RealEstateBP/Address/Street=Dunajska cesta",
                          "BPIdentifier/RealEstateBP/Address/HouseNumber=5",
                          "BPIdentifier/RealEstateBP/Address/HouseNumberAdditional=a",
                          "BPIdentifier/RealEstateBP/Address/Community=Ljubljana",
                          "BPIdentifier/RealEstateBP/Address/City=Ljubljana",
                          "BPIdentifier/RealEstateBP/Address/PostalCode=1000",
                          "ValidityDate=2027-01-01", "SoftwareSupplier/TaxNumber=87654321"}));
    // With PremicniProstor set, BPIdentifier holds only PremiseType C and none of the real estate
    // data; the next call also passes a company number without a prefix.
    settings.PoslovniProstor.PremicniProstor = true;
    EXPECT_THAT(Flatten(TFursMessageBuilder::BusinessPremise("12345678", settings,
                                                             {2027, 1, 1, 0, 0, 0, 0}, "M", Now),
                        "BPIdentifier"),
                ElementsAreArray({"PremiseType=C"}));
}

TEST(TFursMessageBuilderTest, SplitFursId) {
    std::string premises, device;
    std::int64_t number = -1;
    // Each call overwrites all three outputs. A missing part becomes empty, and a missing or
    // non-numeric number becomes 0, so PP1 alone empties the device that the previous call set to
    // BL1.
    TFursMessageBuilder::SplitFursId("PP1-BL1-15", premises, device, number);
    EXPECT_EQ(premises + "|" + device + "|" + std::to_string(number), "PP1|BL1|15");
    TFursMessageBuilder::SplitFursId("PP1", premises, device, number);
    EXPECT_EQ(premises + "|" + device + "|" + std::to_string(number), "PP1||0");
    TFursMessageBuilder::SplitFursId("PP1-BL1-x", premises, device, number);
    EXPECT_EQ(premises + "|" + device + "|" + std::to_string(number), "PP1|BL1|0");
}

} // namespace
} // namespace vesk
