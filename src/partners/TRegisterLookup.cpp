/*
 * Looks partners up in two outside SOAP registers and turns their XML answers into new partner
 * objects. FindCompaniesByTaxNumber picks the register from the form of the number and calls
 * SearchCompanyRegister or CheckVatEu. Each of those builds an envelope, posts it through soap_,
 * and hands the reply to ParseAnswer, which gives back a parsed libxml document or an error text.
 * The helpers match elements by local name only, so the prefixes the services put on their
 * elements do not matter. CheckPartner reduces one look-up to a list of problem texts for the
 * registry check.
 */
#include "partners/TRegisterLookup.h"

#include "data/TTableManager.h"
#include "data/TUtf8Text.h"
#include "log/Log.h"
#include "partners/TPartner.h"
#include "partners/TPartnerManager.h"
#include "platform/AsciiText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <climits>
#include <mutex>
#include <optional>

namespace vesk {
namespace {

// The namespace of the checkVat request element. Unlike the company register's namespace it is
// fixed here and not read from the settings.
constexpr const char* kVatNamespace = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";

// Lets TXmlDoc free the libxml document when its owner goes out of scope, including on every early
// return of ParseAnswer.
struct TXmlDocFreer {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFreer>;

// libxml keeps a prefix apart from the name, so "soap:Fault" compares here as "Fault".
std::string_view LocalName(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// Depth-first in document order: a child is tested, then its subtree, then the next sibling.
// `node` itself is never tested, and a null `node` gives nullptr.
const xmlNode* FindDescendant(const xmlNode* node, std::string_view name) {
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (LocalName(child) == name)
            return child;
        if (const xmlNode* found = FindDescendant(child, name))
            return found;
    }
    return nullptr;
}

// Elements that have a child element `marker`, in document order: the entries of an array
// whatever the wrapper elements and namespaces of the answer are called.
void CollectEntries(const xmlNode* node, std::string_view marker,
                    std::vector<const xmlNode*>& entries) {
    // Once an element counts as an entry, its subtree is not searched, so an entry is never
    // collected twice through its own children.
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        bool isEntry = false;
        for (const xmlNode* grandchild = child->children; grandchild; grandchild = grandchild->next)
            if (grandchild->type == XML_ELEMENT_NODE && LocalName(grandchild) == marker)
                isEntry = true;
        if (isEntry)
            entries.push_back(child);
        else
            CollectEntries(child, marker, entries);
    }
}

// xmlNodeGetContent joins the text of all descendants into a buffer that must be released with
// xmlFree. A null node gives an empty text.
std::string Text(const xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Only direct children are searched, and the first match wins. A missing child and an empty one
// both give "".
std::string ChildText(const xmlNode* parent, std::string_view name) {
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && LocalName(child) == name)
            return Text(child);
    return {};
}

// The comparison is case-sensitive after trimming, so " true " counts as true and "True" does not.
bool IsTrue(const std::string& text) {
    const auto value = TrimBlanks(text);
    return value == "true" || value == "1";
}

std::string Trim(std::string_view text) {
    return TUtf8Text::Trim(text);
}

// Parses an answer with no DTD, no entities and no network, then turns a SOAP fault or an
// HTTP error into a failure.
std::optional<TXmlDoc> ParseAnswer(const TSoapReply& reply, std::string& error) {
    // A transport failure is passed on word for word from TSoapClient.
    if (!reply.Delivered) {
        error = reply.Error;
        return std::nullopt;
    }
    // xmlInitParser runs once per process, even when several threads reach this point together.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    TXmlDoc document;
    // xmlReadMemory takes an int length. A body of INT_MAX bytes or more is not parsed and ends in
    // the "not a SOAP message" error below.
    if (reply.Body.size() < static_cast<std::size_t>(INT_MAX))
        document.reset(xmlReadMemory(reply.Body.data(), static_cast<int>(reply.Body.size()),
                                     "answer.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Any DOCTYPE, internal or external, rejects the answer, so no DTD content is ever used.
    if (!document || document->intSubset || document->extSubset) {
        error = "the answer (HTTP " + std::to_string(reply.Status) + ") is not a SOAP message";
        return std::nullopt;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // The fault is checked before the status because SOAP 1.1 services send faults with HTTP 500;
    // the fault text is more useful than the bare status. An empty faultstring falls back to all
    // of the fault's text.
    if (const xmlNode* fault = FindDescendant(root, "Fault")) {
        const std::string text = Trim(ChildText(fault, "faultstring"));
        error = "SOAP fault: " + (text.empty() ? Trim(Text(fault)) : text);
        return std::nullopt;
    }
    // A well-formed answer without a fault still fails unless its status is exactly 200.
    if (reply.Status != 200) {
        error = "the service answered HTTP " + std::to_string(reply.Status);
        return std::nullopt;
    }
    return document;
}

} // namespace

// soap_ is built from settings_, which works only because settings_ is declared before soap_ in
// the class.
TRegisterLookup::TRegisterLookup(TPartnerManager& partners, TTableManager& tables,
                                 TRegisterSettings settings)
    : partners_(partners)
    , tables_(tables)
    , settings_(std::move(settings))
    , soap_(settings_.CaFile, settings_.TimeoutMs) {}

// A number that is empty after trimming gives an answer with no partners and no error, so Failed()
// is false.
TRegisterAnswer TRegisterLookup::FindCompaniesByTaxNumber(const std::string& taxNumber) {
    const std::string number = Trim(taxNumber);
    if (number.empty())
        return {};
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Two leading digits that are not both 0 read as a whole number above 0: a Slovenian
    // number without its prefix. The prefix itself counts only in capitals.
    const bool slovenian = number.rfind("SI", 0) == 0
                           || (number.size() >= 2 && digit(number[0]) && digit(number[1])
                               && !(number[0] == '0' && number[1] == '0'));
    if (slovenian) {
        LogMessage(2, "Kontrola davčne številke v registru SLO: " + number);
        return SearchCompanyRegister("DS", number);
    }
    LogMessage(2, "Kontrola davčne številke v registru EU: " + number);
    return CheckVatEu(number);
}

// Text that is only blanks returns an empty answer before any request is made. Non-blank text is
// sent untrimmed.
TRegisterAnswer TRegisterLookup::SearchCompanyRegister(const std::string& kind,
                                                       const std::string& text) {
    TRegisterAnswer answer;
    std::string search = text;
    if (TrimBlanks(search).empty())
        return answer;
    // The kind is upper-cased first, so "ds" is handled the same as "DS".
    std::string upperKind = kind;
    for (char& c : upperKind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Every "SI" is removed, in any case and anywhere in the text, so "si12345678" is sent as
    // "12345678".
    if (upperKind == "DS")
        search = TUtf8Text::ReplaceAllIgnoreCase(search, "SI", "");

    const std::string& ns = settings_.CompanyRegisterNamespace;
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><Isci xmlns=\""
        + TSoapClient::Escape(ns) + "\"><iskalni_niz>" + TSoapClient::Escape(search)
        + "</iskalni_niz></Isci></soap:Body></soap:Envelope>";
    std::string error;
    const auto document =
        ParseAnswer(soap_.Post(settings_.CompanyRegisterUrl, ns + "Isci", envelope), error);
    if (!document) {
        answer.Error = error;
        return answer;
    }
    std::vector<const xmlNode*> entries;
    // Each element that has an xmlDavcnaStevilka child is one company of the answer.
    CollectEntries(xmlDocGetRootElement(document->get()), "xmlDavcnaStevilka", entries);
    for (const xmlNode* entry : entries) {
        auto partner = partners_.New();
        partner->TaxId = Trim(ChildText(entry, "xmlDavcnaStevilka"));
        partner->PartnerName = Trim(ChildText(entry, "xmlNaziv"));
        partner->SocialId = Trim(ChildText(entry, "xmlMaticnaStevilka"));
        partner->TaxListed = IsTrue(ChildText(entry, "xmlZavezanecZaDDV"));
        partner->Notes = Trim(ChildText(entry, "xmlStatus"));
        // BadPayer starts false and is set only by the account loop below.
        partner->BadPayer = false;

        // "street, postal code town": the town itself is left to the postal code row.
        const std::string address = ChildText(entry, "xmlNaslov");
        // "Glavna 1, 8000 Novo mesto" gives Address "Glavna 1" and Zip "8000". Without a comma
        // both stay empty, and with no blank after the comma Zip stays empty.
        partner->Address.clear();
        partner->Zip.clear();
        if (const auto comma = address.find(','); comma != std::string::npos) {
            partner->Address = Trim(std::string_view(address).substr(0, comma));
            const std::string rest = Trim(std::string_view(address).substr(comma + 1));
            if (const auto blank = rest.find(' '); blank != std::string::npos)
                partner->Zip = Trim(std::string_view(rest).substr(0, blank));
        }
        // The number FindZip gives for the postal code is stored as text, including when Zip is
        // empty.
        partner->ZipId = std::to_string(tables_.FindZip(partner->Zip));

        std::vector<const xmlNode*> accounts;
        // When there is no account list, FindDescendant gives null and CollectEntries adds
        // nothing.
        CollectEntries(FindDescendant(entry, "xmlTransakcijskiRacuni"), "xmlTRR", accounts);
        for (const xmlNode* account : accounts) {
            // Accounts the register marks closed are neither listed nor checked for the
            // troubled-company type.
            if (IsTrue(ChildText(account, "xmlZaprt")))
                continue;
            partner->ExtraBankAccounts.push_back(Trim(ChildText(account, "xmlTRR")));
            // Account type 88 marks an account the register lists for a troubled company.
            if (Trim(ChildText(account, "xmlVrstaRacuna")) == "88")
                partner->BadPayer = true;
        }
        // BankAccount is the first account element of the answer with its dashes removed
        // ("1234-5678" becomes "12345678"). ExtraBankAccounts keeps the dashes.
        if (!accounts.empty())
            partner->BankAccount =
                TUtf8Text::ReplaceAll(ChildText(accounts.front(), "xmlTRR"), "-", "");
        answer.Partners.push_back(std::move(partner));
    }
    return answer;
}

TRegisterAnswer TRegisterLookup::CheckVatEu(const std::string& vatNumber) {
    TRegisterAnswer answer;
    // "DE123456789" splits into "DE" and "123456789". The number part is cut to 50 characters, and
    // a text of two characters or fewer sends an empty number.
    const std::string countryCode = vatNumber.substr(0, 2);
    const std::string number = vatNumber.size() > 2 ? vatNumber.substr(2, 50) : std::string();
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><checkVat xmlns=\""
        + std::string(kVatNamespace) + "\"><countryCode>" + TSoapClient::Escape(countryCode)
        + "</countryCode><vatNumber>" + TSoapClient::Escape(number)
        + "</vatNumber></checkVat></soap:Body></soap:Envelope>";
    std::string error;
    // The VAT service is posted with an empty SOAPAction, sent as "".
    const auto document = ParseAnswer(soap_.Post(settings_.VatRegisterUrl, "", envelope), error);
    if (!document) {
        answer.Error = error;
        return answer;
    }
    const xmlNode* response =
        FindDescendant(xmlDocGetRootElement(document->get()), "checkVatResponse");
    // A missing response element or a "valid" that is not true gives an answer with no partners
    // and no error. CheckPartner reads that as "not in the register".
    if (!response || !IsTrue(ChildText(response, "valid")))
        return answer;

    auto partner = partners_.New();
    // The tax number is rebuilt from the answer, the country prefix followed by the number.
    partner->TaxId =
        Trim(ChildText(response, "countryCode")) + Trim(ChildText(response, "vatNumber"));
    partner->PartnerName = Trim(ChildText(response, "name"));
    const std::string address = ChildText(response, "address");
    const auto lineEnd = address.find('\n');
    // The first line is the street. Without a line break the whole address is the street, and Zip
    // and City stay untouched.
    partner->Address = Trim(std::string_view(address).substr(0, lineEnd));
    if (lineEnd != std::string::npos) {
        std::string second = address.substr(lineEnd + 1);
        second = second.substr(0, second.find('\n'));
        second = Trim(second);
        // "8000 NOVO MESTO": the postal code, then the whole town name.
        const auto blank = second.find(' ');
        // Unlike the company register path, City is filled here and ZipId is left as it is.
        partner->Zip = Trim(std::string_view(second).substr(0, blank));
        if (blank != std::string::npos)
            partner->City = Trim(std::string_view(second).substr(blank + 1));
    }
    // Only a number the register calls valid reaches this point, so the partner is marked as
    // listed.
    partner->TaxListed = true;
    answer.Partners.push_back(std::move(partner));
    return answer;
}

std::vector<std::string> TRegisterLookup::CheckPartner(const std::string& taxNumber) {
    std::string error;
    // For callers that do not need the failure text; the error is discarded.
    return CheckPartner(taxNumber, error);
}

std::vector<std::string> TRegisterLookup::CheckPartner(const std::string& taxNumber,
                                                       std::string& error) {
    std::vector<std::string> problems;
    // Every blank is removed, not only the outer ones: "SI 1234 5678" becomes "SI12345678".
    std::string cleaned = TUtf8Text::ReplaceAll(taxNumber, " ", "");
    cleaned = Trim(cleaned);
    const auto answer = FindCompaniesByTaxNumber(cleaned);
    // On failure the list is empty, so the partner passes while the error is logged and handed
    // back.
    if (answer.Failed()) {
        LogMessage(4, "(CheckPartner) " + answer.Error);
        error = answer.Error;
        return problems;
    }
    // An answer with no partners gives exactly one problem, and each partner marked BadPayer adds
    // one more.
    if (answer.Partners.empty())
        problems.emplace_back("Partnerja ni v registru DDV zavezancev");
    for (const auto& partner : answer.Partners)
        if (partner->BadPayer)
            problems.emplace_back("Preveri partnerja, v registru je označen kot težaven partner.");
    return problems;
}

} // namespace vesk
