/*
 * Turns the gateway's HTTP reply into a TFursAnswer. Both readers first go through ReadCommon,
 * which checks in a fixed order: delivery, XML parsing, a SOAP fault, the service's Error element,
 * and last the HTTP status. The first check that applies fills Errors and ends the reading.
 * ReadInvoice then needs an InvoiceResponse with a non-empty UniqueInvoiceID whose signature
 * verifies against the CA file, while ReadEcho only takes the EchoResponse text.
 */
#include "fiscal/TFursAnswer.h"

#include "fiscal/TFursXml.h"
#include "fiscal/TXmlSigner.h"

namespace vesk {

namespace {

// Common part of both answers: transport failure, malformed XML, SOAP fault, service error.
// Returns the parsed document when the answer can be read further.
TXmlDocPtr ReadCommon(const TFursHttpReply& reply, TFursAnswer& answer) {
    if (!reply.Delivered) {
        answer.Errors = reply.Error;
        return nullptr;
    }
    std::string parseError;
    TXmlDocPtr doc = TFursXml::Parse(reply.Body, parseError);
    if (!doc) {
        answer.Errors = "the service's answer cannot be read (HTTP status "
                        + std::to_string(reply.Status) + ", " + parseError + ")";
        return nullptr;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Fault and Error are read before the status check, so a non-200 reply that carries either
    // gives its own text instead of just the status number.
    if (xmlNode* fault = TFursXml::Find(root, TFursXml::SoapNs, "Fault")) {
        // faultcode and faultstring are unqualified in SOAP 1.1.
        std::string code, text;
        for (xmlNode* child : TFursXml::Children(fault)) {
            const std::string name = reinterpret_cast<const char*>(child->name);
            if (name == "faultcode")
                code = TFursXml::Text(child);
            else if (name == "faultstring")
                text = TFursXml::Text(child);
        }
        answer.Errors = "SOAP fault " + code + ": " + text;
        return nullptr;
    }
    if (xmlNode* error = TFursXml::Find(root, TFursXml::FuNs, "Error")) {
        const std::string code =
            TFursXml::Text(TFursXml::Child(error, TFursXml::FuNs, "ErrorCode"));
        const std::string message =
            TFursXml::Text(TFursXml::Child(error, TFursXml::FuNs, "ErrorMessage"));
        // With code "E1" and message "bad" this gives "E1: bad"; an empty code gives only the
        // message, and if both are empty the fixed text below is used.
        answer.Errors = code.empty() ? message : code + ": " + message;
        if (answer.Errors.empty())
            answer.Errors = "the service answered with an error without a message";
        return nullptr;
    }
    if (reply.Status != 200) {
        answer.Errors = "the service answered with HTTP status " + std::to_string(reply.Status);
        return nullptr;
    }
    return doc;
}

} // namespace

TFursAnswer TFursAnswer::ReadInvoice(const TFursHttpReply& reply, const std::string& caFile) {
    TFursAnswer answer;
    TXmlDocPtr doc = ReadCommon(reply, answer);
    if (!doc)
        return answer;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* response = TFursXml::Find(root, TFursXml::FuNs, "InvoiceResponse");
    const std::string eor =
        TFursXml::Text(TFursXml::Find(response, TFursXml::FuNs, "UniqueInvoiceID"));
    // A missing InvoiceResponse and one without an id both end here, because neither confirms nor
    // rejects the invoice.
    if (response == nullptr || eor.empty()) {
        answer.Errors = "the service's answer holds neither a unique invoice id nor an error";
        return answer;
    }
    // xmlGetProp returns an allocated copy, which is freed as soon as it has been copied into a
    // std::string.
    xmlChar* idValue = xmlGetProp(response, reinterpret_cast<const xmlChar*>("Id"));
    const std::string id = idValue != nullptr ? reinterpret_cast<const char*>(idValue) : "";
    xmlFree(idValue);
    std::string verifyError;
    // The signature is checked over the element that the Id names, so an answer without an Id
    // cannot be verified. On failure the id goes to UnverifiedEor and not to Eor, which tells
    // callers the invoice may already be registered.
    if (id.empty() || !TXmlSigner::VerifyWithCa(doc.get(), id, caFile, verifyError)) {
        answer.Errors = "the service's answer is not signed correctly: "
                        + (id.empty() ? std::string("no Id on the answer") : verifyError);
        answer.UnverifiedEor = eor;
        return answer;
    }
    // Signed and Eor are set only here, after the signature verified.
    answer.Signed = true;
    answer.Eor = eor;
    return answer;
}

TFursAnswer TFursAnswer::ReadEcho(const TFursHttpReply& reply) {
    TFursAnswer answer;
    TXmlDocPtr doc = ReadCommon(reply, answer);
    if (!doc)
        return answer;
    xmlNode* echo = TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, "EchoResponse");
    if (echo == nullptr) {
        answer.Errors = "the service's answer holds no echo";
        return answer;
    }
    answer.Echo = TFursXml::Text(echo);
    return answer;
}

} // namespace vesk
