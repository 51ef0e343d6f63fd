/*
 * Builds each fiscal SOAP request as a libxml2 tree and serialises it to a string. Every builder
 * follows the same order: MakeEnvelope declares the namespaces and an empty Header and Body, then
 * AddRequest adds the request element carrying the signed Id, its MessageID and its time. Each
 * builder then appends its fields, and TFursXml::Serialize produces the text. Invoice amounts are
 * negated when StockIncrease is set and rounded to cents before output. Elements appear in exactly
 * the order of the Add calls, so reordering those calls changes the message.
 */
#include "fiscal/TFursMessageBuilder.h"

#include "fiscal/TFursFormat.h"
#include "fiscal/TFursXml.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vesk {

namespace {

const xmlChar* XmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Doc owns the whole tree. Fu and Body point into it and are valid only while Doc lives.
struct TEnvelope {
    TXmlDocPtr Doc;
    xmlNs* Fu = nullptr;
    xmlNode* Body = nullptr;
};

TEnvelope MakeEnvelope() {
    TEnvelope envelope;
    envelope.Doc.reset(xmlNewDoc(XmlChars("1.0")));
    xmlNode* root = xmlNewNode(nullptr, XmlChars("Envelope"));
    xmlDocSetRootElement(envelope.Doc.get(), root);
    xmlNs* soap = xmlNewNs(root, XmlChars(TFursXml::SoapNs), XmlChars("soapenv"));
    envelope.Fu = xmlNewNs(root, XmlChars(TFursXml::FuNs), XmlChars("fu"));
    xmlNewNs(root, XmlChars(TFursXml::DsNs), XmlChars("xd"));
    xmlNewNs(root, XmlChars(TFursXml::XsiNs), XmlChars("xsi"));
    // The root takes the soap namespace only after all four namespaces have been declared on it,
    // so each prefix is declared once, on the root.
    xmlSetNs(root, soap);
    TFursXml::Add(root, soap, "Header");
    envelope.Body = TFursXml::Add(root, soap, "Body");
    return envelope;
}

xmlNode* AddRequest(TEnvelope& envelope, const char* name, const std::string& messageId,
                    const TFursDateTime& now) {
    xmlNode* request = TFursXml::Add(envelope.Body, envelope.Fu, name);
    // Every request element carries the same Id, SignedId, which is how the signed element is
    // located. Echo does not go through here and has no Id.
    xmlNewProp(request, XmlChars("Id"), XmlChars(TFursMessageBuilder::SignedId));
    xmlNode* header = TFursXml::Add(request, envelope.Fu, "Header");
    TFursXml::Add(header, envelope.Fu, "MessageID", messageId);
    TFursXml::Add(header, envelope.Fu, "DateTime", TFursFormat::DateTime(now));
    return request;
}

// Rounds to cents but prints in the general form: 125000 becomes "12.5", not "12.50".
std::string Rounded(TFursAmount amount) {
    return TFursFormat::Amount(TFursFormat::RoundTo2(amount));
}

// The rates that go into VAT elements, lower rate first; 0 % belongs to the exempt base.
std::vector<TFursVatLine> TaxedLines(const TFursInvoice& invoice) {
    // Drops lines at 0 % and lines whose base rounds to zero cents; for example, a base of 49
    // ten-thousandths rounds to 0. The stable sort keeps lines with equal rates in their input
    // order.
    std::vector<TFursVatLine> lines;
    for (const auto& line : invoice.VatLines)
        if (line.TaxRate != 0 && TFursFormat::RoundTo2(line.TaxableAmount) != 0)
            lines.push_back(line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.TaxRate < b.TaxRate; });
    return lines;
}

void AddVat(xmlNode* parent, xmlNs* fu, const TFursVatLine& line, TFursAmount sign) {
    xmlNode* vat = TFursXml::Add(parent, fu, "VAT");
    // The rate is not rounded, so 95000 is written as "9.5".
    TFursXml::Add(vat, fu, "TaxRate", TFursFormat::Amount(line.TaxRate));
    TFursXml::Add(vat, fu, "TaxableAmount", Rounded(sign * line.TaxableAmount));
    TFursXml::Add(vat, fu, "TaxAmount", Rounded(sign * line.TaxAmount));
}

} // namespace

bool TFursMessageBuilder::RefersToInvoice(const TFursInvoice& invoice) {
    // The description is lower-cased first, so the substring checks ignore ASCII case.
    const std::string description = AsciiLower(invoice.DocTypeDescription);
    return invoice.Status == 3 || description.find("storn") != std::string::npos
           || description.find("dobropis") != std::string::npos;
}

void TFursMessageBuilder::SplitFursId(const std::string& fursId, std::string& premises,
                                      std::string& device, std::int64_t& number) {
    premises.clear();
    device.clear();
    number = 0;
    const auto first = fursId.find('-');
    // With the example "PP1-BL2-42", premises becomes "PP1". Without any "-", the whole text is
    // the premises, the device is empty and the number is 0.
    premises = fursId.substr(0, first);
    if (first == std::string::npos)
        return;
    const auto second = fursId.find('-', first + 1);
    // A length of npos takes the rest of the text, so "PP1-BL2" gives the device "BL2" and the
    // number 0.
    device = fursId.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    if (second == std::string::npos)
        return;
    const std::string text = fursId.substr(second + 1);
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The number is set only when the whole tail parses: "42" gives 42, while "4x" or an empty
    // tail gives 0.
    number = (!text.empty() && end != nullptr && *end == '\0') ? value : 0;
}

std::string TFursMessageBuilder::Invoice(const TFursInvoice& invoice, const std::string& messageId,
                                         const TFursDateTime& now, bool subsequentSubmit) {
    TEnvelope envelope = MakeEnvelope();
    xmlNs* fu = envelope.Fu;
    xmlNode* request = AddRequest(envelope, "InvoiceRequest", messageId, now);
    xmlNode* node = TFursXml::Add(request, fu, "Invoice");
    const TFursAmount sign = invoice.StockIncrease ? -1 : 1;

    TFursXml::Add(node, fu, "TaxNumber", TFursFormat::TaxNumberWithoutPrefix(invoice.TaxNumber));
    TFursXml::Add(node, fu, "IssueDateTime", TFursFormat::DateTime(invoice.IssueDateTime));
    TFursXml::Add(node, fu, "NumberingStructure", std::string(1, invoice.NumberingStructure));
    xmlNode* identifier = TFursXml::Add(node, fu, "InvoiceIdentifier");
    TFursXml::Add(identifier, fu, "BusinessPremiseID", invoice.BusinessPremiseId);
    TFursXml::Add(identifier, fu, "ElectronicDeviceID", invoice.ElectronicDeviceId);
    TFursXml::Add(identifier, fu, "InvoiceNumber", std::to_string(invoice.InvoiceNumber));
    // The customer number is added only when it is longer than 7 characters, and it is written as
    // stored, with any country prefix.
    if (invoice.CustomerVatNumber.size() > 7)
        TFursXml::Add(node, fu, "CustomerVATNumber", invoice.CustomerVatNumber);
    TFursXml::Add(node, fu, "InvoiceAmount", Rounded(sign * invoice.InvoiceAmount));
    TFursXml::Add(node, fu, "PaymentAmount", Rounded(sign * invoice.PaymentAmount));

    xmlNode* taxes = TFursXml::Add(node, fu, "TaxesPerSeller");
    const TFursAmount tenCents = 1000;
    // VAT elements are written only when the VAT is at least 0.10 in either direction and the
    // total is non-zero. Otherwise TaxesPerSeller can remain empty or hold only the exempt and
    // reverse-charge amounts.
    if (std::llabs(invoice.VatAmount) >= tenCents && invoice.InvoiceAmount != 0)
        for (const auto& line : TaxedLines(invoice))
            AddVat(taxes, fu, line, sign);
    if (TFursFormat::RoundTo2(invoice.ExemptBase) != 0)
        TFursXml::Add(taxes, fu, "ExemptVATTaxableAmount", Rounded(sign * invoice.ExemptBase));
    if (invoice.ReverseCharge)
        TFursXml::Add(taxes, fu, "ReverseVATTaxableAmount",
                      Rounded(sign * invoice.ValueWithoutVat));

    TFursXml::Add(node, fu, "OperatorTaxNumber",
                  TFursFormat::TaxNumberWithoutPrefix(invoice.OperatorTaxNumber));
    // ProtectedID is written even when empty, as on a first registration.
    TFursXml::Add(node, fu, "ProtectedID", invoice.ProtectedId);
    if (subsequentSubmit)
        TFursXml::Add(node, fu, "SubsequentSubmit", "1");
    const std::string bookPrefix = "VKR:";
    if (RefersToInvoice(invoice) && invoice.Linked
        && invoice.Linked->FursId.rfind(bookPrefix, 0) == 0) {
        // A book invoice is known by the book's numbers ("VKR:" invoice-set-serial, the
        // serial holding a "-" of its own), not by premises, device and number.
        const std::string numbers = invoice.Linked->FursId.substr(bookPrefix.size());
        const auto first = numbers.find('-');
        // With the example "12-3-AB-7", first is 2 and second is 4. If there are fewer than two
        // dashes, no reference is written at all, and the else branch is skipped too.
        const auto second = first == std::string::npos ? first : numbers.find('-', first + 1);
        if (second != std::string::npos) {
            xmlNode* reference = TFursXml::Add(node, fu, "ReferenceSalesBook");
            xmlNode* referenceId = TFursXml::Add(reference, fu, "ReferenceSalesBookIdentifier");
            TFursXml::Add(referenceId, fu, "InvoiceNumber", numbers.substr(0, first));
            // Two digits, as in the book request itself.
            std::string setNumber = numbers.substr(first + 1, second - first - 1);
            if (setNumber.size() == 1)
                setNumber.insert(0, "0");
            TFursXml::Add(referenceId, fu, "SetNumber", setNumber);
            TFursXml::Add(referenceId, fu, "SerialNumber", numbers.substr(second + 1));
            TFursXml::Add(reference, fu, "ReferenceSalesBookIssueDate",
                          TFursFormat::Date(invoice.Linked->IssueDateTime));
        }
    } else if (RefersToInvoice(invoice) && invoice.Linked && !invoice.Linked->FursId.empty()) {
        std::string premises, device;
        std::int64_t number = 0;
        // A linked FursId that cannot be parsed still produces a reference, with empty parts and
        // the number 0.
        SplitFursId(invoice.Linked->FursId, premises, device, number);
        xmlNode* reference = TFursXml::Add(node, fu, "ReferenceInvoice");
        xmlNode* referenceId = TFursXml::Add(reference, fu, "ReferenceInvoiceIdentifier");
        TFursXml::Add(referenceId, fu, "BusinessPremiseID", premises);
        TFursXml::Add(referenceId, fu, "ElectronicDeviceID", device);
        TFursXml::Add(referenceId, fu, "InvoiceNumber", std::to_string(number));
        TFursXml::Add(reference, fu, "ReferenceInvoiceIssueDateTime",
                      TFursFormat::DateTime(invoice.Linked->IssueDateTime));
    }
    return TFursXml::Serialize(envelope.Doc.get());
}

std::string TFursMessageBuilder::SalesBook(const TFursInvoice& invoice, const TSalesBook& book,
                                           const std::string& premisesId,
                                           const std::string& messageId, const TFursDateTime& now) {
    TEnvelope envelope = MakeEnvelope();
    xmlNs* fu = envelope.Fu;
    xmlNode* request = AddRequest(envelope, "InvoiceRequest", messageId, now);
    xmlNode* node = TFursXml::Add(request, fu, "SalesBookInvoice");
    // A return is negative on paper as online.
    const TFursAmount sign = invoice.StockIncrease ? -1 : 1;

    TFursXml::Add(node, fu, "TaxNumber", TFursFormat::TaxNumberWithoutPrefix(invoice.TaxNumber));
    TFursXml::Add(node, fu, "IssueDate", TFursFormat::Date(invoice.IssueDateTime));
    xmlNode* identifier = TFursXml::Add(node, fu, "SalesBookIdentifier");
    TFursXml::Add(identifier, fu, "InvoiceNumber", book.InvoiceNumber);
    // The authority's schema takes the set number as exactly two digits.
    const std::string setNumber =
        book.SetNumber.size() == 1 ? "0" + book.SetNumber : book.SetNumber;
    TFursXml::Add(identifier, fu, "SetNumber", setNumber);
    TFursXml::Add(identifier, fu, "SerialNumber", book.SerialNumber);
    TFursXml::Add(node, fu, "BusinessPremiseID", premisesId);
    // Unlike Invoice, this strips the country prefix from the customer number.
    if (invoice.CustomerVatNumber.size() > 7)
        TFursXml::Add(node, fu, "CustomerVATNumber",
                      TFursFormat::TaxNumberWithoutPrefix(invoice.CustomerVatNumber));
    TFursXml::Add(node, fu, "InvoiceAmount", Rounded(sign * invoice.InvoiceAmount));
    TFursXml::Add(node, fu, "PaymentAmount", Rounded(sign * invoice.PaymentAmount));
    xmlNode* taxes = TFursXml::Add(node, fu, "TaxesPerSeller");
    // Both the VAT lines and the foreign-partner exempt base depend on a non-zero VAT total. The
    // foreign check needs both countries set and different from each other.
    if (invoice.VatAmount != 0) {
        for (const auto& line : TaxedLines(invoice))
            AddVat(taxes, fu, line, sign);
        const bool foreignPartner = !invoice.PartnerCountry.empty()
                                    && !invoice.CompanyCountry.empty()
                                    && invoice.PartnerCountry != invoice.CompanyCountry;
        if (foreignPartner)
            TFursXml::Add(taxes, fu, "ExemptVATTaxableAmount",
                          Rounded(sign * invoice.ValueWithoutVat));
    }
    return TFursXml::Serialize(envelope.Doc.get());
}

std::string TFursMessageBuilder::Echo(const std::string& text) {
    TEnvelope envelope = MakeEnvelope();
    // The echo text goes straight into the Body, with no request header, message id or signed Id.
    TFursXml::Add(envelope.Body, envelope.Fu, "EchoRequest", text);
    return TFursXml::Serialize(envelope.Doc.get());
}

std::string TFursMessageBuilder::BusinessPremise(const std::string& taxNumber,
                                                 const TTaxPosSettings& settings,
                                                 const TFursDateTime& validFrom,
                                                 const std::string& messageId,
                                                 const TFursDateTime& now) {
    TEnvelope envelope = MakeEnvelope();
    xmlNs* fu = envelope.Fu;
    xmlNode* request = AddRequest(envelope, "BusinessPremiseRequest", messageId, now);
    xmlNode* node = TFursXml::Add(request, fu, "BusinessPremise");
    const TPoslovniProstor& place = settings.PoslovniProstor;
    TFursXml::Add(node, fu, "TaxNumber", TFursFormat::TaxNumberWithoutPrefix(taxNumber));
    TFursXml::Add(node, fu, "BusinessPremiseID", settings.OznakaProstora);
    xmlNode* identifier = TFursXml::Add(node, fu, "BPIdentifier");
    // A movable place writes only PremiseType "C" and replaces the whole real-estate block,
    // including the cadastral data and address.
    if (place.PremicniProstor) {
        // A movable place is registered as an individual electronic device.
        TFursXml::Add(identifier, fu, "PremiseType", "C");
    } else {
        xmlNode* realEstate = TFursXml::Add(identifier, fu, "RealEstateBP");
        xmlNode* property = TFursXml::Add(realEstate, fu, "PropertyID");
        TFursXml::Add(property, fu, "CadastralNumber", place.StKatastrskeObcine);
        TFursXml::Add(property, fu, "BuildingNumber", place.StStavbe);
        TFursXml::Add(property, fu, "BuildingSectionNumber", place.StDelaStavbe);
        xmlNode* address = TFursXml::Add(realEstate, fu, "Address");
        TFursXml::Add(address, fu, "Street", place.Ulica);
        TFursXml::Add(address, fu, "HouseNumber", place.HisnaStevilka);
        // The house-number addition is the only optional address field; the other fields are
        // written even when they are empty.
        if (!place.HisnaStevilkaDodatek.empty())
            TFursXml::Add(address, fu, "HouseNumberAdditional", place.HisnaStevilkaDodatek);
        TFursXml::Add(address, fu, "Community", place.Naselje);
        TFursXml::Add(address, fu, "City", place.Posta);
        TFursXml::Add(address, fu, "PostalCode", place.PostnaStevilka);
    }
    TFursXml::Add(node, fu, "ValidityDate", TFursFormat::Date(validFrom));
    xmlNode* supplier = TFursXml::Add(node, fu, "SoftwareSupplier");
    TFursXml::Add(supplier, fu, "TaxNumber",
                  TFursFormat::TaxNumberWithoutPrefix(settings.ProizvajalecDavSt));
    return TFursXml::Serialize(envelope.Doc.get());
}

} // namespace vesk
