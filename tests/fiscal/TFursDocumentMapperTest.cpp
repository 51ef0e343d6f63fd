/*
 * Checks that documents built in memory map to FURS invoice requests with the expected content.
 * Each test builds a document with Receipt and maps it with TFursDocumentMapper::Map. A TDavBlag
 * configured by Settings assigns the number, and TFursMessageBuilder::Invoice renders the request.
 * Flatten then turns the Invoice element into path=text lines, which are compared whole or
 * searched. Head and Join rebuild the expected lines in the order the request writes them, so a
 * case states only its amounts, tax lines and trailing lines. The last two tests call
 * TDavBlag::Check on mapped invoices to get the messages for a missing linked document or operator
 * number.
 */
#include "fiscal/TFursDocumentMapper.h"

#include "fiscal/TDavBlag.h"
#include "fiscal/TFursMessageBuilder.h"
#include "fiscal/TFursXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

// Message time handed to the builder; IssueDateTime is expected with .000 milliseconds, not the 5
// here, so it is not taken from this value.
const TFursDateTime Now{2026, 12, 14, 10, 13, 33, 5};

// The element's leaves in document order as "path=text": order, presence and values at once.
std::vector<std::string> Flatten(const std::string& xml, const char* element) {
    std::string error;
    // A parse failure fails the test through EXPECT_TRUE and returns no lines, so the caller's
    // comparison fails too instead of walking a null document.
    TXmlDocPtr doc = TFursXml::Parse(xml, error);
    EXPECT_TRUE(doc) << error;
    if (!doc)
        return {};
    std::vector<std::string> lines;
    // Declared as std::function rather than auto so the lambda can call itself; it appends to
    // lines by reference as it recurses.
    std::function<void(xmlNode*, const std::string&)> walk = [&](xmlNode* node,
                                                                 const std::string& path) {
        const auto children = TFursXml::Children(node);
        // A node without child elements is a leaf; the empty-path check keeps the searched element
        // itself from being emitted, so an element without children yields no lines.
        if (children.empty() && !path.empty()) {
            lines.push_back(path + "=" + TFursXml::Text(node));
            return;
        }
        // Paths are child names joined by slashes, starting below the searched element, e.g.
        // InvoiceIdentifier/BusinessPremiseID.
        for (xmlNode* child : children)
            walk(child,
                 (path.empty() ? "" : path + "/") + reinterpret_cast<const char*>(child->name));
    };
    // The element is looked up in the FuNs namespace below the document root; its own name is not
    // part of any path.
    walk(TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, element), "");
    return lines;
}

// One receipt line: net unit price, tax rate in percent and quantity; the cancellation test uses
// quantity -1 to get negative amounts.
struct TLine {
    double Price; // net
    double Tax;
    double Qty;
};

// Builds a document with a fixed type, year, id 42, date and owner user "blagajna", and one item
// per TLine. It then recalculates totals and marks the full gross value as paid. stock sets the
// stock influence, and dsiIncrease makes every amount in the request negative. description sets
// the type description.
std::unique_ptr<TDocument> Receipt(const std::vector<TLine>& lines,
                                   TDocStockInfluence stock = TDocStockInfluence::dsiDecrease,
                                   const std::string& description = "Račun") {
    auto document = std::make_unique<TDocument>();
    auto type = std::make_unique<TDocType>();
    type->Id = 1;
    type->Group = "MPO";
    type->Description = description;
    type->StockInfluence = stock;
    type->Properties = {"PAYMENT", "TAX_REPORT"};
    document->SetDocType(std::move(type));
    document->BusinessYear = "2026";
    document->SetDocId(42);
    document->SetDateDocument(TDateTime::FromDate(2026, 12, 14, 10, 13, 33));
    document->UserOwnerId = "blagajna";
    document->Partner = TDocPartner{1, "Končni kupec", "", "", "", "", "", ""};
    for (const auto& line : lines) {
        auto item = std::make_unique<TDocItem>(document.get());
        item->PriceRetail = line.Price;
        item->Tax = line.Tax;
        item->Qty = line.Qty;
        document->AddSpecification(std::move(item));
    }
    // Totals must be recalculated after the items are added, because the next line copies
    // ValueRetailWithTax into ValuePayed.
    document->RecalcDocValues();
    document->ValuePayed = document->ValueRetailWithTax;
    return document;
}

// Premise PP1 and device BL1 appear in every InvoiceIdentifier; under nmUniqId the receipt gets
// the number 2026142 expected in Head.
TTaxPosSettings Settings() {
    TTaxPosSettings settings;
    settings.OznakaProstora = "PP1";
    settings.OznakaNaprave = "BL1";
    settings.NumberingMode = TNumberingMode::nmUniqId;
    return settings;
}

// Maps, numbers and renders one document. parties holds the company tax number with its prefix, a
// country, and the operator number that becomes OperatorTaxNumber. AssignNumber must succeed
// before the request is built, and linked is passed to Map for references.
std::string Request(const TDocument& document, const TDocument* linked = nullptr) {
    const TFursParties parties{"SI12345679", "Slovenija", std::string("87654326")};
    TFursInvoice invoice = TFursDocumentMapper::Map(document, parties, linked);
    TDavBlag davBlag(Settings());
    EXPECT_TRUE(davBlag.AssignNumber(invoice));
    return TFursMessageBuilder::Invoice(invoice, "MSG", Now, false);
}

// Expected leading lines: the tax number with its SI prefix dropped (SI12345679 becomes 12345679),
// numbering structure B, the identifier, and the two amounts as given.
std::vector<std::string> Head(const std::string& amount, const std::string& paid) {
    return {"TaxNumber=12345679",
            "IssueDateTime=2026-12-14T10:13:33.000",
            "NumberingStructure=B",
            "InvoiceIdentifier/BusinessPremiseID=PP1",
            "InvoiceIdentifier/ElectronicDeviceID=BL1",
            "InvoiceIdentifier/InvoiceNumber=2026142",
            "InvoiceAmount=" + amount,
            "PaymentAmount=" + paid};
}

// Appends the tax lines under TaxesPerSeller, then the operator number and an empty ProtectedID,
// which Request never sets, then any trailing lines such as references.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& taxes,
                              const std::vector<std::string>& tail = {}) {
    for (const auto& line : taxes)
        head.push_back("TaxesPerSeller/" + line);
    head.push_back("OperatorTaxNumber=87654326");
    head.push_back("ProtectedID=");
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Each case states the whole Invoice element, so order, presence and absence of elements are all
// checked.
TEST(TFursDocumentMapperTest, DocumentsBecomeRequests) {
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TDocument>()> Make;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases = {
        {"two rates, the lower first, whatever the item order",
         [] {
             // 10 at 22 % gives base 10 and VAT 2.2; 3 × 2 at 9.5 % gives base 6 and VAT 0.57; the
             // total is 16 + 2.77 = 18.77. The 9.5 % line is expected first although it is the
             // second item.
             return Receipt({{10.00, 22, 1}, {2.00, 9.5, 3}});
         },
         Join(Head("18.77", "18.77"),
              {"VAT/TaxRate=9.5", "VAT/TaxableAmount=6", "VAT/TaxAmount=0.57", "VAT/TaxRate=22",
               "VAT/TaxableAmount=10", "VAT/TaxAmount=2.2"})},
        {"a return raises stock: every amount negated",
         [] {
             // 9.1324 net plus 0.86758 VAT is exactly 10; the base rounds to 9.13 and the VAT to
             // 0.87, and all are negated because the document raises stock.
             return Receipt({{9.1324, 9.5, 1}}, TDocStockInfluence::dsiIncrease, "Vračilo");
         },
         Join(Head("-10", "-10"),
              {"VAT/TaxRate=9.5", "VAT/TaxableAmount=-9.13", "VAT/TaxAmount=-0.87"})},
        {"5 % rate beside an exempt base",
         [] {
             // The 0 % item becomes ExemptVATTaxableAmount after the VAT element, not a VAT
             // element of its own: 2 + 0.1 + 20 = 22.1.
             return Receipt({{2.00, 5, 1}, {20.00, 0, 1}});
         },
         Join(Head("22.1", "22.1"), {"VAT/TaxRate=5", "VAT/TaxableAmount=2", "VAT/TaxAmount=0.1",
                                     "ExemptVATTaxableAmount=20"})},
        {"VAT below ten cents sends only the exempt base",
         [] {
             // 0.53 at 9.5 % is about 0.05 of VAT, so no VAT element is written, yet the total
             // 20.58035 still includes it and rounds to 20.58.
             return Receipt({{0.53, 9.5, 1}, {20.00, 0, 1}});
         },
         Join(Head("20.58", "20.58"), {"ExemptVATTaxableAmount=20"})},
        {"a base of half a cent rounds to the even cent",
         [] {
             // The base 1.225 rounds to 1.22 because 2 is even; the VAT of 0.116375 rounds to
             // 0.12, and the total of 1.341375 rounds to 1.34.
             return Receipt({{1.225, 9.5, 1}});
         },
         Join(Head("1.34", "1.34"),
              {"VAT/TaxRate=9.5", "VAT/TaxableAmount=1.22", "VAT/TaxAmount=0.12"})},
        {"reverse charge: the value without VAT, no VAT element",
         [] {
             auto document = Receipt({});
             // With CLEN_76 and TAX_76A set, the 22 % item is reported only as a reverse-charge
             // base of 100, and the invoice amount is 100, not 122.
             document->AddParam("CLEN_76", "1");
             document->AddParam("TAX_76A", "1");
             auto item = std::make_unique<TDocItem>(document.get());
             item->PriceRetail = 100;
             item->Tax = 22;
             item->Qty = 1;
             document->AddSpecification(std::move(item));
             document->RecalcDocValues();
             document->ValuePayed = document->ValueRetailWithTax;
             return document;
         },
         Join(Head("100", "100"), {"ReverseVATTaxableAmount=100"})},
        {"partly paid",
         [] {
             auto document = Receipt({{10.00, 22, 1}});
             // Paying 5 of 12.2 changes only PaymentAmount; InvoiceAmount and the taxes keep the
             // full value.
             document->ValuePayed = Money(5);
             return document;
         },
         Join(Head("12.2", "5"), {"VAT/TaxRate=22", "VAT/TaxableAmount=10", "VAT/TaxAmount=2.2"})},
    };
    for (const auto& c : cases) {
        const auto document = c.Make();
        // The case name is streamed so a failing case can be told apart.
        EXPECT_THAT(Flatten(Request(*document), "Invoice"), ElementsAreArray(c.Expected)) << c.Name;
    }
}

// The partner's tax ID goes out as stored, so the SI prefix is kept, unlike the seller's
// TaxNumber. A seven-character or empty ID leaves the element out.
TEST(TFursDocumentMapperTest, CustomerVatNumberAsStored) {
    struct TCase {
        std::string TaxId;
        std::vector<std::string> Present, Absent;
    };
    const std::vector<TCase> cases = {
        {"SI12345679", {"CustomerVATNumber=SI12345679"}, {}},
        {"12345679", {"CustomerVATNumber=12345679"}, {}},
        {"1234567", {}, {"CustomerVATNumber=1234567"}},
        {"", {}, {"CustomerVATNumber="}},
    };
    for (const auto& c : cases) {
        auto document = Receipt({{10.00, 22, 1}});
        document->Partner->Id = 2;
        document->Partner->TaxId = c.TaxId;
        const auto lines = Flatten(Request(*document), "Invoice");
        for (const auto& line : c.Present)
            EXPECT_THAT(lines, Contains(line)) << c.TaxId;
        for (const auto& line : c.Absent)
            EXPECT_THAT(lines, Not(Contains(line))) << c.TaxId;
        // The element sits right after the identifier, before the amounts.
        if (!c.Present.empty()) {
            // Index 6 follows the six identifying lines: tax number, issue time, numbering
            // structure and the three InvoiceIdentifier lines.
            EXPECT_EQ(lines.at(6), c.Present[0]);
        }
    }
}

// The cancellation reuses the same line with quantity -1, so its amounts are negative without a
// stock-raising type; it links to the original through DocUniqId.
TEST(TFursDocumentMapperTest, CancellationNamesTheCancelledInvoice) {
    auto original = Receipt({{10.00, 22, 1}});
    original->SetDocId(7);
    // The reference identifier is read from this FursId, giving PP1, BL1 and invoice number 7; the
    // reference time comes from the original's date, set next.
    original->FursId = "PP1-BL1-7";
    original->SetDateDocument(TDateTime::FromDate(2026, 12, 13, 9, 0, 0));
    auto cancellation = Receipt({{10.00, 22, -1}});
    cancellation->Status = kDocStatusCancellation;
    cancellation->Link = original->DocUniqId();

    const auto lines = Flatten(Request(*cancellation, original.get()), "Invoice");
    EXPECT_THAT(lines, Contains("InvoiceAmount=-12.2"));
    EXPECT_THAT(lines, Contains("TaxesPerSeller/VAT/TaxableAmount=-10"));
    // The reference is expected as the last four lines, after ProtectedID.
    const std::vector<std::string> reference(lines.end() - 4, lines.end());
    EXPECT_THAT(
        reference,
        ElementsAreArray({"ReferenceInvoice/ReferenceInvoiceIdentifier/BusinessPremiseID=PP1",
                          "ReferenceInvoice/ReferenceInvoiceIdentifier/ElectronicDeviceID=BL1",
                          "ReferenceInvoice/ReferenceInvoiceIdentifier/InvoiceNumber=7",
                          "ReferenceInvoice/ReferenceInvoiceIssueDateTime=2026-12-13T09:00:"
                          "00.000"}));

    // Without the cancelled invoice there is nothing to refer to, and the check says so.
    TFursInvoice orphan = TFursDocumentMapper::Map(
        *cancellation, {"SI12345679", "Slovenija", std::string("87654326")}, nullptr);
    // Without a linked document, Check returns exactly one message, and it quotes the
    // cancellation's Link value.
    TDavBlag davBlag(Settings());
    EXPECT_THAT(davBlag.Check(true, false, &orphan),
                ElementsAreArray({"Dokument je stornacija, vendar nima storniranega dokumenta. "
                                  "Povezava: \"2026-01-00007\""}));
}

// A nullopt operator number and an empty one give different single Check messages; only the second
// quotes the document's owner user "blagajna".
TEST(TFursDocumentMapperTest, OperatorWithoutUserRecordIsMissing) {
    auto document = Receipt({{10.00, 22, 1}});
    TDavBlag davBlag(Settings());
    TFursInvoice invoice =
        TFursDocumentMapper::Map(*document, {"SI12345679", "Slovenija", std::nullopt}, nullptr);
    EXPECT_THAT(davBlag.Check(true, false, &invoice),
                ElementsAreArray({"Manjka uporabnik na dokumentu."}));
    invoice =
        TFursDocumentMapper::Map(*document, {"SI12345679", "Slovenija", std::string()}, nullptr);
    EXPECT_THAT(davBlag.Check(true, false, &invoice),
                ElementsAreArray({"Manjka davčna številka pri uporabniku \"blagajna\"."}));
}

} // namespace
} // namespace vesk
