/*
 * Writes a document to XML with libxml2 and reads such XML back into a new document. Writing
 * builds a Document root with two identifying attributes, a Header with a Partner element, and a
 * Specification of Item elements, with partner and product details from the catalogue; the string
 * form serializes that tree. Reading parses text with network access off and checks the root.
 * TReader then pulls the required header fields and each item, keeping the first failure, and a
 * failure is logged through Refuse and yields null. An unknown or blank-coded product only adds a
 * message to the document's Errors and skips that item. onlyEAN affects both directions: writing
 * drops items without an EAN, and reading skips the header and finds products by EAN.
 */
#include "documents/TDocumentXml.h"

#include "documents/IDocXmlCatalogue.h"
#include "documents/TDocManager.h"
#include "documents/TDocXmlValues.h"
#include "log/Log.h"
#include "platform/AsciiText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <climits>
#include <mutex>
#include <optional>

namespace vesk {

// Frees a whole libxml2 tree together with all its nodes.
void TXmlDocFree::operator()(_xmlDoc* document) const {
    xmlFreeDoc(document);
}

namespace {

constexpr const char* kEcosystem = "velmora";
constexpr const char* kApplication = "vesk";

// Reinterprets the bytes without copying, so the text must already be UTF-8 for libxml2.
const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// call_once runs the parser initialisation a single time even when several threads get here
// together; both building a tree and parsing text call this first.
void InitXml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// ASCII lower-casing for case-insensitive attribute checks; the cast to unsigned char keeps
// tolower defined for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Logs the reason at level 3; each caller then returns null.
void Refuse(const std::string& reason) {
    LogMessage(3, "XML Import failed - " + reason);
}

// --- writing ----------------------------------------------------------------------------------

class TWriter {
public:
    // Appends child elements to one parent; it holds only that pointer, so it is cheap to pass by
    // value.
    explicit TWriter(xmlNode* parent)
        : parent_(parent) {}
    // xmlNewTextChild escapes characters such as & and < in the value; an empty value still
    // creates an empty element.
    void Text(const char* name, const std::string& value) {
        xmlNewTextChild(parent_, nullptr, X(name), X(value.c_str()));
    }
    void Int(const char* name, long long value) { Text(name, std::to_string(value)); }
    void Real(const char* name, double value) { Text(name, TDocXmlValues::Real(value)); }
    void Amount(const char* name, Money value) { Text(name, TDocXmlValues::Amount(value)); }
    void Date(const char* name, TDateTime value) { Text(name, TDocXmlValues::DateTime(value)); }
    // Creates an empty child that a nested TWriter can fill, as the Partner element is.
    xmlNode* Element(const char* name) { return xmlNewChild(parent_, nullptr, X(name), nullptr); }

private:
    xmlNode* parent_;
};

// Writes every partner field in a fixed order, including empty ones.
void WritePartner(TWriter partner, const TDocXmlPartner& p) {
    partner.Text("TaxId", p.TaxId);
    partner.Text("PartnerName", p.PartnerName);
    partner.Text("Address", p.Address);
    partner.Text("Zip", p.Zip);
    partner.Text("City", p.City);
    partner.Text("Country", p.Country);
    partner.Text("CountryISO", p.CountryISO);
    partner.Text("CountryCode", p.CountryCode);
    partner.Text("Tel1", p.Tel1);
    partner.Text("Tel2", p.Tel2);
    partner.Text("Mobile", p.Mobile);
    partner.Text("Fax", p.Fax);
    partner.Text("Email", p.Email);
    partner.Text("BankAccount", p.BankAccount);
    partner.Text("BankBIC", p.BankBIC);
    partner.Text("BankName", p.BankName);
    partner.Text("Notes", p.Notes);
}

// Idx is written one-based, so ItemIndex 0 becomes 1; the 1LL keeps the addition in long long.
// Product fields come from the catalogue entry, or are empty when there is none.
void WriteItem(TWriter item, const TDocItem& line, const TDocXmlProduct& product) {
    item.Int("Idx", line.ItemIndex + 1LL);
    item.Int("ProductId", line.ProductId);
    item.Text("EAN", product.EAN);
    item.Text("ProductName", product.ItemName);
    item.Text("Description", line.Description);
    item.Int("TypeId", product.TypeId);
    item.Text("TypeDescription", product.TypeDescription);
    item.Real("Qty", line.Qty);
    item.Real("Factor", line.Factor);
    item.Text("EM", product.EM);
    item.Text("LotNumber", product.LotNumber);
    item.Text("PartnerItemId", product.PartnerItemId);
    item.Text("Param1", product.Param1);
    item.Text("Param2", product.Param2);
    item.Text("Param3", product.Param3);
    item.Text("Param4", product.Param4);
    item.Text("Param5", product.Param5);
    item.Text("Param6", product.Param6);
    item.Text("SerialNumber", line.SerialNumber);
    item.Date("LotDate1", line.LotDate1);
    item.Date("LotDate2", line.LotDate2);
    item.Amount("PricePurchaseNoTax", line.PricePurchaseNoTax);
    item.Amount("PricePurchaseNoTaxRebate", line.PricePurchaseNoTaxRebate);
    item.Amount("PricePurchaseNoTaxRebateCost", line.PricePurchaseNoTaxRebateCost);
    item.Real("TaxIn", line.TaxIn);
    item.Amount("PricePurchase", line.PricePurchase);
    item.Amount("PricePurchaseOriginal", line.PricePurchaseOriginal);
    item.Real("PriceRetail", line.PriceRetail);
    item.Real("Tax", line.Tax);
    item.Amount("PriceRetailTax", line.PriceRetailTax);
    item.Amount("PriceRetailWithTax", line.PriceRetailWithTax);
    item.Amount("SumRetailWithTax", line.SumRetailWithTax);
    item.Amount("SumRetailTax", line.SumRetailTax);
    item.Real("Discount", line.Discount);
}

// --- reading ----------------------------------------------------------------------------------

std::string_view NameOf(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// First direct child element with that name; text and comment nodes are skipped, and a null parent
// gives null, so lookups can be chained through missing elements.
const xmlNode* Child(const xmlNode* parent, std::string_view name) {
    if (!parent)
        return nullptr;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && NameOf(child) == name)
            return child;
    return nullptr;
}

// Concatenated text of the element and all its descendants, or an empty string when libxml2
// returns none; the libxml2 copy is released before returning.
std::string TextOf(const xmlNode* element) {
    xmlChar* content = xmlNodeGetContent(element);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// A missing attribute reads as an empty string, which then fails any comparison with a required
// value.
std::string AttributeOf(const xmlNode* element, const char* name) {
    xmlChar* value = xmlGetProp(element, X(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Reads the children of one element; the first failure of a required value is kept so the
// whole import can be refused with it.
class TReader {
public:
    // The element may be null when its parent lacks it; each Required lookup then fails with the
    // path, for example "missing Header/DocYear".
    TReader(const xmlNode* element, std::string path)
        : element_(element)
        , path_(std::move(path)) {}

    [[nodiscard]] bool Failed() const { return !failure_.empty(); }
    [[nodiscard]] const std::string& Failure() const { return failure_; }

    // Tells a missing element (nullopt plus a recorded failure) apart from a present but empty one
    // (an empty string).
    std::optional<std::string> Required(const char* name) {
        const xmlNode* child = Child(element_, name);
        if (!child) {
            Fail("missing " + path_ + "/" + name);
            return std::nullopt;
        }
        return TextOf(child);
    }
    // Optional text: a missing element reads as empty and records nothing.
    std::string Text(const char* name) {
        const xmlNode* child = Child(element_, name);
        return child ? TextOf(child) : std::string();
    }
    // Returns 0 both when the element is missing and when its text is not a whole number, with the
    // matching failure recorded in each case.
    int RequiredInt(const char* name) {
        const auto text = Required(name);
        if (!text)
            return 0;
        const auto value = TDocXmlValues::ParseInt(*text);
        if (!value)
            Fail(path_ + "/" + name + " is not a whole number: \"" + *text + "\"");
        return value.value_or(0);
    }
    // Same pattern as RequiredInt, with an empty TDateTime in place of 0.
    TDateTime RequiredDate(const char* name) {
        const auto text = Required(name);
        if (!text)
            return {};
        const auto value = TDocXmlValues::ParseDateTime(*text);
        if (!value)
            Fail(path_ + "/" + name + " is not a date: \"" + *text + "\"");
        return value.value_or(TDateTime());
    }
    // Optional number: a missing element or unparsable text quietly gives the fallback.
    double Real(const char* name, double fallback) {
        const xmlNode* child = Child(element_, name);
        if (!child)
            return fallback;
        return TDocXmlValues::ParseReal(TextOf(child)).value_or(fallback);
    }
    // A missing or unparsable amount reads as zero.
    Money Amount(const char* name) { return Money::FromDouble(Real(name, 0)); }
    TDateTime Date(const char* name, TDateTime fallback) {
        const xmlNode* child = Child(element_, name);
        if (!child)
            return fallback;
        return TDocXmlValues::ParseDateTime(TextOf(child)).value_or(fallback);
    }

private:
    // Only the first failure is kept, so the refusal names the earliest problem found.
    void Fail(std::string reason) {
        if (failure_.empty())
            failure_ = std::move(reason);
    }

    const xmlNode* element_;
    std::string path_;
    std::string failure_;
};

std::string LastParseError(xmlParserCtxt* context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message)
        return "not well-formed XML";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message + " (line " + std::to_string(error->line) + ")";
}

} // namespace

// Keeps references only, so the manager and catalogue must outlive this object.
TDocumentXml::TDocumentXml(TDocManager& manager, IDocXmlCatalogue& catalogue)
    : manager_(manager)
    , catalogue_(catalogue) {}

// The caller owns the returned tree. With onlyEAN, items whose product is unknown or has a blank
// EAN are left out and reported in document.Errors, so the document is changed as well.
TXmlDocPtr TDocumentXml::DocumentToXml(TDocument& document, bool onlyEAN) {
    InitXml();
    TXmlDocPtr xml(xmlNewDoc(X("1.0")));
    xmlNode* root = xmlNewNode(nullptr, X("Document"));
    xmlDocSetRootElement(xml.get(), root);
    xmlNewProp(root, X("ecosystem"), X(kEcosystem));
    xmlNewProp(root, X("application"), X(kApplication));

    TWriter header(xmlNewChild(root, nullptr, X("Header"), nullptr));
    header.Text("DocYear", document.BusinessYear);
    header.Int("DocType", document.DocTypeId());
    header.Int("DocId", document.DocId());
    header.Text("DocUniq", document.DocUniqId());
    header.Int("InternalId", document.Uniq);
    header.Text("Link", document.Link);
    header.Text("Notes", document.Notes);
    header.Text("NotesEx", document.NotesEx);
    header.Date("DocumentDate", document.DateDocument());
    header.Date("DeliveryDate", document.DateDelivery);
    header.Date("PaymentDate", document.DatePayed);
    header.Date("ExpireDate", document.DateExpire);
    header.Amount("Discount", document.DiscountExtra);
    // The Partner element is always written; it stays empty for a document without a partner.
    TWriter partner(header.Element("Partner"));
    if (document.Partner) {
        // The catalogue record, when there is one, supplies contact and bank fields the document
        // does not carry.
        auto full = catalogue_.Partner(document.Partner->Id);
        if (!full) {
            // A partner the catalogue does not know still goes out with what the document
            // carries of it.
            const auto& carried = *document.Partner;
            full = TDocXmlPartner{};
            full->TaxId = carried.TaxId;
            full->PartnerName = carried.PartnerName;
            full->Address = carried.Address;
            full->Zip = carried.Zip;
            full->City = carried.City;
            full->Country = carried.Country;
            full->BankAccount = carried.BankAccount;
        }
        WritePartner(partner, *full);
    }

    xmlNode* itemsNode = xmlNewChild(root, nullptr, X("Specification"), nullptr);
    for (const auto& line : document.Specification()) {
        auto product = catalogue_.Product(line->ProductId);
        // Without onlyEAN an item is written even when the catalogue does not know its product.
        if (onlyEAN && (!product || TrimBlanks(product->EAN).empty())) {
            document.Errors.push_back("Product without EAN code: " + std::to_string(line->ProductId)
                                      + " - " + line->Description);
            continue;
        }
        // An unknown product is written with the empty defaults of TDocXmlProduct.
        WriteItem(TWriter(xmlNewChild(itemsNode, nullptr, X("Item"), nullptr)), *line,
                  product.value_or(TDocXmlProduct{}));
    }
    return xml;
}

// Serializes with indentation as UTF-8; a non-positive size gives an empty string, and the libxml2
// buffer is freed afterwards.
std::string TDocumentXml::DocumentToXmlStr(TDocument& document, bool onlyEAN) {
    const auto xml = DocumentToXml(document, onlyEAN);
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(xml.get(), &memory, &size, "UTF-8", 1);
    std::string text(reinterpret_cast<const char*>(memory), size > 0 ? size : 0);
    xmlFree(memory);
    return text;
}

std::unique_ptr<TDocument> TDocumentXml::DocumentFromXmlStr(std::string_view text, bool onlyEAN) {
    InitXml();
    // xmlCtxtReadMemory takes the length as an int, so longer text is refused before the cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        Refuse("the text is too large");
        return nullptr;
    }
    // The parser context is freed on every return path by its deleter.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         &xmlFreeParserCtxt);
    if (!context) {
        Refuse("no memory for the XML parser");
        return nullptr;
    }
    // No network, no DTD loading, no entity substitution; errors are collected, not printed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The name passed here only labels the input in parser messages; on failure the context still
    // holds the error that LastParseError reads.
    TXmlDocPtr xml(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                                     "document.xml", nullptr, options));
    if (!xml) {
        Refuse(LastParseError(context.get()));
        return nullptr;
    }
    // The tree is freed when this returns; the new document holds copied strings, not pointers
    // into it.
    return DocumentFromXml(*xml, onlyEAN);
}

// Checks run from the outside in, each refusing with its own logged reason before any document is
// made.
std::unique_ptr<TDocument> TDocumentXml::DocumentFromXml(const _xmlDoc& xml, bool onlyEAN) {
    // Any internal or external DTD subset refuses the whole text.
    if (xml.intSubset || xml.extSubset) {
        Refuse("document type declarations are not allowed");
        return nullptr;
    }
    const xmlNode* root = xmlDocGetRootElement(&xml);
    if (!root) {
        Refuse("the XML has no root element");
        return nullptr;
    }
    // The root must be named Document, and its ecosystem attribute is compared case-insensitively,
    // so a missing attribute refuses the import.
    if (NameOf(root) != "Document" || Lower(AttributeOf(root, "ecosystem")) != kEcosystem) {
        Refuse("not ecosystem=velmora");
        return nullptr;
    }
    const std::string application = Lower(AttributeOf(root, "application"));
    // Two application values are accepted, again compared case-insensitively.
    if (application != "mimovrste" && application != kApplication) {
        Refuse("not application=vesk or mimovrste");
        return nullptr;
    }

    auto document = manager_.New(manager_.Documents().DefaultDoc, 1);
    if (!document) {
        Refuse("no new document of the default type");
        return nullptr;
    }
    // The new document's own date becomes the fallback for item lot dates.
    const TDateTime now = document->DateDocument();

    // With onlyEAN the header is not read at all, and the document keeps the defaults of a new
    // document of the default type.
    if (!onlyEAN) {
        // All header fields are read before the check, so the refusal reports the first problem in
        // reading order; nothing from the header has been applied to the document yet.
        TReader header(Child(root, "Header"), "Header");
        if (const auto year = header.Required("DocYear"))
            document->BusinessYear = *year;
        const int typeId = header.RequiredInt("DocType");
        const int docId = header.RequiredInt("DocId");
        const int internalId = header.RequiredInt("InternalId");
        const auto link = header.Required("Link");
        const auto notes = header.Required("Notes");
        const auto notesEx = header.Required("NotesEx");
        const TDateTime documentDate = header.RequiredDate("DocumentDate");
        const TDateTime deliveryDate = header.RequiredDate("DeliveryDate");
        const TDateTime paymentDate = header.RequiredDate("PaymentDate");
        const TDateTime expireDate = header.RequiredDate("ExpireDate");
        if (header.Failed()) {
            Refuse(header.Failure());
            return nullptr;
        }
        // The type comes with its flags, so the imported document behaves as its type says.
        // An id this database does not know stays on a bare type; the save's checks refuse it.
        manager_.SetDocType(*document, typeId);
        // A differing id after SetDocType shows the database has no such type.
        if (document->DocTypeId() != typeId) {
            LogMessage(3, "(DocumentFromXml) Unknown document type " + std::to_string(typeId));
            auto bare = std::make_unique<TDocType>();
            bare->Id = typeId;
            document->SetDocType(std::move(bare));
        }
        // Applied only after every required field was read without failure.
        document->SetDocId(docId);
        document->Uniq = internalId;
        document->Link = *link;
        document->Notes = *notes;
        document->NotesEx = *notesEx;
        document->SetDateDocument(documentDate);
        document->DateDelivery = deliveryDate;
        document->DatePayed = paymentDate;
        document->DateExpire = expireDate;
    }

    // A missing Specification gives a document with no items, which is still returned.
    const xmlNode* itemsNode = Child(root, "Specification");
    int index = 0;
    for (const xmlNode* node = itemsNode ? itemsNode->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || NameOf(node) != "Item")
            continue;
        // Counts only Item elements and is zero-based, unlike the Idx element the writer emits,
        // which is not read back; the index appears in failure paths and error messages.
        const int i = index++;
        TReader item(node, "Specification/Item[" + std::to_string(i) + "]");
        // EAN is required in both modes, so an item without an EAN element refuses the whole
        // import even when products are looked up by id.
        const auto ean = item.Required("EAN");
        std::optional<TDocXmlProduct> product;
        if (onlyEAN) {
            // In EAN mode a blank code only skips the item with a message, unlike a missing
            // element, which refuses the import.
            if (ean && TrimBlanks(*ean).empty()) {
                document->Errors.push_back("No EAN code: IDX=" + std::to_string(i));
                continue;
            }
            // The lookup uses the code with surrounding blanks trimmed.
            if (ean)
                product = catalogue_.ProductByEan(std::string(TrimBlanks(*ean)));
        } else {
            // In id mode the EAN text is not used for the lookup.
            const int productId = item.RequiredInt("ProductId");
            if (!item.Failed())
                product = catalogue_.Product(productId);
        }
        // One bad item refuses the whole document, not just that item.
        if (item.Failed()) {
            Refuse(item.Failure());
            return nullptr;
        }
        // An unknown product skips the item with a message naming the EAN text, in either mode.
        if (!product) {
            document->Errors.push_back("No product for EAN code: " + *ean);
            continue;
        }
        auto line = std::make_unique<TDocItem>(document.get());
        // The id comes from the catalogue record, so in EAN mode it is the one found for the code.
        line->ProductId = product->Id;
        line->IsService = product->IsService;
        line->BillOfMaterials = product->BillOfMaterials;
        // Missing or unparsable numbers take the fallbacks: a quantity of 0 and a factor of 1.
        line->Qty = item.Real("Qty", 0);
        line->Factor = item.Real("Factor", 1);
        // Serial numbers are stored with surrounding blanks trimmed.
        line->SerialNumber = std::string(TrimBlanks(item.Text("SerialNumber")));
        // Missing lot dates take the document date read above.
        line->LotDate1 = item.Date("LotDate1", now);
        line->LotDate2 = item.Date("LotDate2", now);
        line->PricePurchaseNoTax = item.Amount("PricePurchaseNoTax");
        line->PricePurchaseNoTaxRebate = item.Amount("PricePurchaseNoTaxRebate");
        line->PricePurchaseNoTaxRebateCost = item.Amount("PricePurchaseNoTaxRebateCost");
        line->TaxIn = item.Real("TaxIn", 0);
        line->PricePurchase = item.Amount("PricePurchase");
        line->PricePurchaseOriginal = item.Amount("PricePurchaseOriginal");
        line->PriceRetailOriginal = item.Amount("PriceRetailOriginal");
        line->PriceRetail = item.Real("PriceRetail", 0);
        line->Tax = item.Real("Tax", 0);
        line->PriceRetailTax = item.Amount("PriceRetailTax");
        line->PriceRetailWithTax = item.Amount("PriceRetailWithTax");
        line->SumRetailWithTax = item.Amount("SumRetailWithTax");
        line->SumRetailTax = item.Amount("SumRetailTax");
        line->Discount = item.Real("Discount", 0);
        // The document takes ownership of the new line.
        document->AddSpecification(std::move(line));
    }
    // Skipped items appear only in the document's Errors; the document is returned all the same.
    return document;
}

} // namespace vesk
