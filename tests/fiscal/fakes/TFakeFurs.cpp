/*
 * Runs an HTTPS server on the loopback interface that checks fiscal invoice requests in the way
 * the tax service would, and answers them. The constructor binds a port, starts listen_after_bind
 * on a thread, and waits until the server is running. Each POST to /v1/cash_registers goes to
 * Answer. Answer inspects the body through CheckInvoiceRequest (structure, element order, formats,
 * signature profile, signature itself, recomputed mark), builds a SOAP answer signed with the
 * server bundle according to the current mode, and records the request. The test thread sets the
 * mode, the delay and a hook and reads Requests() while the server thread answers, so that state
 * is shared under mutex_. Stop, which the destructor also calls, stops the server and joins the
 * thread.
 */
#include "fiscal/fakes/TFakeFurs.h"

#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursXml.h"
#include "fiscal/TXmlSigner.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace vesk::test {

namespace {

// These are the namespace URIs of the invoice elements and of the XML signature elements, and each
// element lookup below passes one of them.
const char* Fu = "http://www.fu.gov.si/";
const char* Ds = "http://www.w3.org/2000/09/xmldsig#";

// node->name is the local name without its prefix, so checks compare bare names such as Signature.
// The node must not be null.
std::string Name(xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// A null node gives an empty string, so a missing element in the signature profile shows up as an
// empty actual value instead of a crash. xmlGetProp returns a copy, which is released here.
std::string Attribute(xmlNode* node, const char* name) {
    if (node == nullptr)
        return {};
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string ChildText(xmlNode* parent, const char* name) {
    return TFursXml::Text(TFursXml::Child(parent, Fu, name));
}

// Children must appear in `order` (a name may repeat only where `repeatable` says so), and
// every name in `required` must be there.
void CheckOrder(xmlNode* parent, const std::vector<std::string>& order,
                const std::vector<std::string>& required, const std::string& repeatable,
                std::vector<std::string>& problems) {
    // at only moves forward, so each child must be found at or after the previous child's place.
    // For example, with order A,B,C the children A,C pass, while C,A fail because A lies behind
    // at.
    std::size_t at = 0;
    std::vector<std::string> seen;
    for (xmlNode* child : TFursXml::Children(parent)) {
        const std::string name = Name(child);
        // The enveloped signature is skipped so it can sit at the end of any element without being
        // listed in order.
        if (name == "Signature")
            continue;
        while (at < order.size() && order[at] != name)
            ++at;
        // The check stops at the first misplaced element, so later children and the required names
        // are not checked after that.
        if (at == order.size()) {
            problems.push_back(Name(parent) + ": element " + name + " out of order or unknown");
            return;
        }
        // The repeatable name leaves at on itself, so the same element may follow again. Any other
        // name moves past itself, so a second one counts as out of order.
        if (name != repeatable)
            ++at;
        seen.push_back(name);
    }
    // Presence is all that counts here, and a name seen twice satisfies the requirement once.
    for (const auto& name : required)
        if (std::find(seen.begin(), seen.end(), name) == seen.end())
            problems.push_back(Name(parent) + ": " + name + " missing");
}

void CheckFormat(xmlNode* parent, const char* name, const char* pattern,
                 std::vector<std::string>& problems) {
    // A missing element passes because presence is CheckOrder's job. regex_match needs the whole
    // text to match, and the pattern is compiled on each call.
    xmlNode* node = TFursXml::Child(parent, Fu, name);
    if (node == nullptr)
        return;
    const std::string text = TFursXml::Text(node);
    if (!std::regex_match(text, std::regex(pattern)))
        problems.push_back(std::string(name) + " \"" + text + "\" does not match " + pattern);
}

// An optional minus, then 1 to 12 integer digits and at most two decimals: 30.41 and -5 match,
// 1.234 does not.
const char* AmountPattern = R"(-?\d{1,12}(\.\d{1,2})?)";

void CheckTaxes(xmlNode* invoice, std::vector<std::string>& problems) {
    for (xmlNode* taxes : TFursXml::Children(invoice)) {
        if (Name(taxes) != "TaxesPerSeller")
            continue;
        // VAT is the repeatable entry, so one seller may list several rates.
        CheckOrder(taxes,
                   {"VAT", "FlatRateCompensation", "OtherTaxesAmount", "ExemptVATTaxableAmount",
                    "ReverseVATTaxableAmount", "NontaxableAmount", "SpecialTaxRulesAmount"},
                   {}, "VAT", problems);
        for (xmlNode* vat : TFursXml::Children(taxes)) {
            if (Name(vat) == "VAT") {
                // The names are joined with a trailing comma, so the VAT must hold exactly these
                // three children in this order. A VAT missing TaxAmount gives
                // "TaxRate,TaxableAmount," and is reported.
                std::string names;
                for (xmlNode* part : TFursXml::Children(vat))
                    names += Name(part) + ",";
                if (names != "TaxRate,TaxableAmount,TaxAmount,")
                    problems.push_back("VAT holds " + names);
                CheckFormat(vat, "TaxRate", R"(\d{1,3}(\.\d{1,2})?)", problems);
                CheckFormat(vat, "TaxableAmount", AmountPattern, problems);
                CheckFormat(vat, "TaxAmount", AmountPattern, problems);
            }
        }
        CheckFormat(taxes, "ExemptVATTaxableAmount", AmountPattern, problems);
        CheckFormat(taxes, "ReverseVATTaxableAmount", AmountPattern, problems);
    }
}

void CheckSignatureProfile(xmlNode* request, std::vector<std::string>& problems) {
    xmlNode* signature = TFursXml::Child(request, Ds, "Signature");
    // The signature must be the request's last element child, as an enveloped signature is placed.
    if (signature == nullptr || signature != xmlLastElementChild(request)) {
        problems.emplace_back("no enveloped signature as the request's last child");
        return;
    }
    xmlNode* signedInfo = TFursXml::Child(signature, Ds, "SignedInfo");
    xmlNode* reference = TFursXml::Child(signedInfo, Ds, "Reference");
    xmlNode* transforms = TFursXml::Child(reference, Ds, "Transforms");
    // Each pair holds the value found and the value demanded. A missing element yields an empty
    // actual value, which is reported as a mismatch.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {Attribute(TFursXml::Child(signedInfo, Ds, "CanonicalizationMethod"), "Algorithm"),
         "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"},
        {Attribute(TFursXml::Child(signedInfo, Ds, "SignatureMethod"), "Algorithm"),
         "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"},
        {Attribute(reference, "URI"), "#data"},
        {Attribute(TFursXml::Child(transforms, Ds, "Transform"), "Algorithm"),
         "http://www.w3.org/2000/09/xmldsig#enveloped-signature"},
        {Attribute(TFursXml::Child(reference, Ds, "DigestMethod"), "Algorithm"),
         "http://www.w3.org/2001/04/xmlenc#sha256"},
    };
    for (const auto& [actual, wanted] : expected)
        if (actual != wanted)
            problems.push_back("signature uses \"" + actual + "\" instead of \"" + wanted + "\"");
    xmlNode* x509 = TFursXml::Find(signature, Ds, "X509Data");
    xmlNode* issuerSerial = TFursXml::Child(x509, Ds, "X509IssuerSerial");
    const std::string issuer = TFursXml::Text(TFursXml::Child(issuerSerial, Ds, "X509IssuerName"));
    const std::string serial =
        TFursXml::Text(TFursXml::Child(issuerSerial, Ds, "X509SerialNumber"));
    const std::string subject = TFursXml::Text(TFursXml::Child(x509, Ds, "X509SubjectName"));
    // Issuer and subject need only contain the expected part, but the serial must equal the
    // decimal form exactly.
    if (issuer.find("CN=Tax CA Test") == std::string::npos)
        problems.push_back("X509IssuerName \"" + issuer + "\"");
    if (serial != TFursTestPki::ClientSerialDecimal)
        problems.push_back("X509SerialNumber \"" + serial + "\" is not the decimal serial");
    if (subject.find("DavPotRacTEST") == std::string::npos)
        problems.push_back("X509SubjectName \"" + subject + "\"");
}

// The authority's own check of the signature, with the xmlsec1 tool when it is installed
// (independent of the till's verifier) and the library otherwise.
bool SignatureVerifies(const std::string& body, const TFursTestPki& pki, xmlDoc* doc) {
    // The tool is probed once per process because the value is static, so its presence is fixed
    // after the first request.
    static const bool haveTool = std::system("xmlsec1 --version >/dev/null 2>&1") == 0;
    if (!haveTool) {
        std::string error;
        return TXmlSigner::VerifyWithCertificate(doc, "data", pki.ReadFile(pki.ClientCert()),
                                                 error);
    }
    // mkstemp makes a unique file so parallel runs do not collide. The descriptor is closed and
    // the file reopened as a stream for writing.
    char name[] = "/tmp/vesk_fake_furs_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return false;
    ::close(fd);
    std::ofstream(name, std::ios::binary) << body;
    // --id-attr registers Id on fu:InvoiceRequest as an ID attribute, which xmlsec1 needs to
    // resolve the reference #data.
    const std::string command = "xmlsec1 --verify --id-attr:Id " + std::string(Fu)
                                + ":InvoiceRequest --pubkey-cert-pem '" + pki.ClientCert() + "' '"
                                + name + "' >/dev/null 2>&1";
    // Exit status 0 from xmlsec1 means the signature verified.
    const bool verified = std::system(command.c_str()) == 0;
    std::remove(name);
    return verified;
}

// Recomputes the protective mark the way the authority's documentation describes it,
// without the till's code.
std::string RecomputeZoi(xmlNode* invoice, const TFursTestPki& pki) {
    xmlNode* identifier = TFursXml::Child(invoice, Fu, "InvoiceIdentifier");
    const std::string issued = ChildText(invoice, "IssueDateTime"); // yyyy-mm-ddThh:mm:ss...
    // The date needs at least yyyy-mm-ddThh:mm:ss, which is 19 characters. Shorter input gives an
    // empty mark, which then differs from any ProtectedID sent.
    if (issued.size() < 19)
        return {};
    // Reorders the date to dd.mm.yyyy hh:mm:ss, so 2026-12-14T10:13:33 becomes 14.12.2026
    // 10:13:33.
    const std::string dateTime = issued.substr(8, 2) + "." + issued.substr(5, 2) + "."
                                 + issued.substr(0, 4) + " " + issued.substr(11, 8);
    char amount[64];
    // The amount always gets two decimals: 30.4 becomes 30.40, and text strtod cannot read becomes
    // 0.00.
    std::snprintf(amount, sizeof amount, "%.2f",
                  std::strtod(ChildText(invoice, "InvoiceAmount").c_str(), nullptr));
    // The fields are joined without separators in this order: tax number, date, invoice number,
    // premise, device, amount.
    const std::string input = ChildText(invoice, "TaxNumber") + dateTime
                              + ChildText(identifier, "InvoiceNumber")
                              + ChildText(identifier, "BusinessPremiseID")
                              + ChildText(identifier, "ElectronicDeviceID") + amount;
    const std::string keyPem = pki.ReadFile(pki.ClientKey());
    BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t size = 0;
    // Signing uses two calls. The first gets the signature size and the second fills the buffer,
    // and a failed second call clears it.
    std::vector<unsigned char> signature;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestSign(context, nullptr, &size,
                          reinterpret_cast<const unsigned char*>(input.data()), input.size())
               == 1) {
        signature.resize(size);
        if (EVP_DigestSign(context, signature.data(), &size,
                           reinterpret_cast<const unsigned char*>(input.data()), input.size())
            != 1)
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    // The mark is the MD5 digest of the RSA-SHA256 signature. Its 16 bytes print as 32 lower-case
    // hex digits, the form demanded of ProtectedID.
    unsigned char digest[16];
    unsigned int digestSize = 0;
    EVP_Digest(signature.data(), signature.size(), digest, &digestSize, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < digestSize; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    // If signing failed, the digest is still computed over no data, but an empty string is
    // returned.
    return signature.empty() ? std::string() : hex;
}

// Turns 16 random bytes into lower-case hex in 8-4-4-4-12 groups. The same format serves as the
// EOR and as each answer's MessageID.
std::string NewEor() {
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    char text[40];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string Envelope(const std::string& body) {
    // The fu prefix is declared on the envelope so that body fragments may use fu: without
    // declaring it themselves.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:fu="http://www.fu.gov.si/"><soapenv:Body>)"
           + body + "</soapenv:Body></soapenv:Envelope>";
}

std::string InvoiceResponse(const std::string& content) {
    // Id="data" is the id that the answer signature refers to. Every answer gets a fresh MessageID
    // but the same fixed DateTime.
    return Envelope(R"(<fu:InvoiceResponse Id="data"><fu:Header><fu:MessageID>)" + NewEor()
                    + "</fu:MessageID><fu:DateTime>2026-12-14T10:00:00</fu:DateTime></fu:Header>"
                    + content + "</fu:InvoiceResponse>");
}

std::string SignAnswer(const std::string& text, const TFursTestPki& pki) {
    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(text, error);
    auto certificate = TFursCertificate::LoadFile(pki.ServerP12(), TFursTestPki::Passphrase, error);
    // Signs with the server bundle and puts certificate info beside the signature so the till can
    // check the chain. On failure the answer body becomes an error text instead of XML.
    if (!doc || !certificate
        || !TXmlSigner::SignWithCertificateInfo(doc.get(), "data", *certificate, error))
        return "signing the answer failed: " + error;
    return TFursXml::Serialize(doc.get());
}

} // namespace

std::vector<std::string> TFakeFurs::CheckInvoiceRequest(const std::string& body,
                                                        const TFursTestPki& pki,
                                                        std::string& zoiSent,
                                                        std::string& zoiExpected) {
    // Returns every problem found, empty when the request is acceptable. zoiSent and zoiExpected
    // are set only on the fu:Invoice path, and an early return leaves them untouched.
    std::vector<std::string> problems;
    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(body, error);
    if (!doc)
        return {"request is not XML: " + error};
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* request = TFursXml::Find(root, Fu, "InvoiceRequest");
    if (request == nullptr || Attribute(request, "Id") != "data")
        return {"no fu:InvoiceRequest with Id \"data\""};
    CheckSignatureProfile(request, problems);
    // The signature is verified apart from the profile check, so a request may report both kinds
    // of problem.
    if (!SignatureVerifies(body, pki, doc.get()))
        problems.emplace_back("the signature does not verify");
    xmlNode* header = TFursXml::Child(request, Fu, "Header");
    CheckFormat(header, "MessageID", "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}",
                problems);
    CheckFormat(header, "DateTime", R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?)", problems);
    if (xmlNode* invoice = TFursXml::Child(request, Fu, "Invoice")) {
        // TaxesPerSeller may repeat. ProtectedID is required, so an invoice without a mark fails
        // both here and in the comparison below.
        CheckOrder(invoice,
                   {"TaxNumber", "IssueDateTime", "NumberingStructure", "InvoiceIdentifier",
                    "CustomerVATNumber", "InvoiceAmount", "ReturnsAmount", "PaymentAmount",
                    "TaxesPerSeller", "OperatorTaxNumber", "ForeignOperator", "ProtectedID",
                    "SubsequentSubmit", "ReferenceInvoice", "ReferenceSalesBook", "SpecialNotes"},
                   {"TaxNumber", "IssueDateTime", "NumberingStructure", "InvoiceIdentifier",
                    "InvoiceAmount", "PaymentAmount", "ProtectedID"},
                   "TaxesPerSeller", problems);
        CheckFormat(invoice, "TaxNumber", R"(\d{8})", problems);
        CheckFormat(invoice, "IssueDateTime", R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?)",
                    problems);
        CheckFormat(invoice, "NumberingStructure", "[BC]", problems);
        xmlNode* identifier = TFursXml::Child(invoice, Fu, "InvoiceIdentifier");
        CheckFormat(identifier, "BusinessPremiseID", "[0-9a-zA-Z]{1,20}", problems);
        CheckFormat(identifier, "ElectronicDeviceID", "[0-9a-zA-Z]{1,20}", problems);
        CheckFormat(identifier, "InvoiceNumber", R"(\d{1,20})", problems);
        CheckFormat(invoice, "CustomerVATNumber", ".{1,20}", problems);
        CheckFormat(invoice, "InvoiceAmount", AmountPattern, problems);
        CheckFormat(invoice, "PaymentAmount", AmountPattern, problems);
        CheckFormat(invoice, "OperatorTaxNumber", R"(\d{8})", problems);
        CheckFormat(invoice, "ProtectedID", "[0-9a-f]{32}", problems);
        CheckTaxes(invoice, problems);
        zoiSent = ChildText(invoice, "ProtectedID");
        zoiExpected = RecomputeZoi(invoice, pki);
        // The mark sent must equal the one recomputed from this invoice's own fields with the
        // client key.
        if (zoiSent != zoiExpected)
            problems.push_back("ProtectedID " + zoiSent + " is not the mark " + zoiExpected);
    } else if (xmlNode* book = TFursXml::Child(request, Fu, "SalesBookInvoice")) {
        // Sales-book requests carry no mark, so this branch checks only order and formats.
        CheckOrder(book,
                   {"TaxNumber", "IssueDate", "SalesBookIdentifier", "BusinessPremiseID",
                    "CustomerVATNumber", "InvoiceAmount", "ReturnsAmount", "PaymentAmount",
                    "TaxesPerSeller", "ReferenceSalesBook", "ReferenceInvoice", "SpecialNotes"},
                   {"TaxNumber", "IssueDate", "SalesBookIdentifier", "BusinessPremiseID",
                    "InvoiceAmount", "PaymentAmount"},
                   "TaxesPerSeller", problems);
        CheckFormat(book, "TaxNumber", R"(\d{8})", problems);
        CheckFormat(book, "IssueDate", R"(\d{4}-\d\d-\d\d)", problems);
        xmlNode* identifier = TFursXml::Child(book, Fu, "SalesBookIdentifier");
        CheckFormat(identifier, "InvoiceNumber", R"(\d{1,20})", problems);
        CheckFormat(identifier, "SetNumber", R"(\d{2})", problems);
        CheckFormat(identifier, "SerialNumber", R"([0-9a-zA-Z]{4}-\d{7})", problems);
        CheckFormat(book, "InvoiceAmount", AmountPattern, problems);
        CheckFormat(book, "PaymentAmount", AmountPattern, problems);
        CheckTaxes(book, problems);
    } else {
        problems.emplace_back("neither fu:Invoice nor fu:SalesBookInvoice");
    }
    return problems;
}

TFakeFurs::TFakeFurs(const TFursTestPki& pki)
    : TFakeFurs(pki, 0) {}

TFakeFurs::TFakeFurs(const TFursTestPki& pki, int port)
    : pki_(pki) {
    // The third argument is httplib's client CA path, so connecting clients are checked against
    // the test CA.
    server_ = std::make_unique<httplib::SSLServer>(pki.ServerCert().c_str(),
                                                   pki.ServerKey().c_str(), pki.CaFile().c_str());
    // The handler runs on the server thread. Answer may set status, which becomes the HTTP status
    // code.
    server_->Post("/v1/cash_registers",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      int status = 200;
                      const std::string body =
                          Answer(request.get_header_value("SOAPAction"), request.body, status);
                      response.status = status;
                      response.set_content(body, "text/xml; charset=UTF-8");
                  });
    // If binding fails, port_ stays at 0, no thread starts, and Url() then names port 0.
    if (port > 0)
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : 0;
    else
        port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waiting until the server runs lets a test call Url() and connect right after construction.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TFakeFurs::~TFakeFurs() {
    Stop();
}

void TFakeFurs::Stop() {
    // joinable guards the join, so Stop after a failed bind, or a second Stop, does not join a
    // thread that is not running.
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void TFakeFurs::SetMode(TFakeFursMode mode) {
    // The setters lock because Answer reads these fields on the server thread.
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void TFakeFurs::SetDelayMs(int ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = ms;
}

void TFakeFurs::SetBeforeAnswer(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeAnswer_ = std::move(hook);
}

std::string TFakeFurs::Url() const {
    return "https://localhost:" + std::to_string(port_) + "/v1/cash_registers";
}

// Returns a copy, so the test gets a snapshot while the server thread may still append.
std::vector<TFakeFursRequest> TFakeFurs::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Binding port 0 lets the system pick a free loopback port, which is read back and released. Right
// after this call nothing listens there.
int TFakeFurs::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string TFakeFurs::Answer(const std::string& soapAction, const std::string& body, int& status) {
    // Mode and delay are copied once under the lock, so a SetMode during an answer does not change
    // that answer.
    TFakeFursMode mode;
    int delayMs;
    {
        std::lock_guard lock(mutex_);
        mode = mode_;
        delayMs = delayMs_;
    }
    TFakeFursRequest record;
    record.SoapAction = soapAction;
    record.Body = body;
    std::string answer;
    // An echo answer returns the request's EchoRequest text and skips all invoice checks.
    if (soapAction == "/echo") {
        std::string error;
        TXmlDocPtr doc = TFursXml::Parse(body, error);
        xmlNode* echo =
            doc ? TFursXml::Find(xmlDocGetRootElement(doc.get()), Fu, "EchoRequest") : nullptr;
        if (echo == nullptr)
            record.Problems.emplace_back("no echo request");
        answer = Envelope("<fu:EchoResponse>" + TFursXml::Text(echo) + "</fu:EchoResponse>");
    } else {
        // A request with problems gets a signed S001 answer listing them, whatever the mode.
        record.Problems = CheckInvoiceRequest(body, pki_, record.ProtectedId, record.ExpectedZoi);
        if (!record.Problems.empty()) {
            std::string text;
            for (const auto& problem : record.Problems)
                text += problem + "; ";
            answer = SignAnswer(InvoiceResponse("<fu:Error><fu:ErrorCode>S001</fu:ErrorCode>"
                                                "<fu:ErrorMessage>Sporočilo ni v skladu s "
                                                "shemo: "
                                                + text + "</fu:ErrorMessage></fu:Error>"),
                                pki_);
        } else {
            // An EOR is generated only for a valid request. The error modes clear it so the record
            // shows that no EOR was issued.
            record.Eor = NewEor();
            const std::string confirmation =
                InvoiceResponse("<fu:UniqueInvoiceID>" + record.Eor + "</fu:UniqueInvoiceID>");
            switch (mode) {
            case TFakeFursMode::Eor:
            case TFakeFursMode::Delay:
                answer = SignAnswer(confirmation, pki_);
                break;
            case TFakeFursMode::UnsignedEor:
                answer = confirmation;
                break;
            case TFakeFursMode::TamperedEor: {
                answer = SignAnswer(confirmation, pki_);
                // Flips one character of the EOR after signing ('0' becomes '1', anything else
                // '0'), so the signed content no longer matches.
                const auto at = answer.find(record.Eor);
                if (at != std::string::npos)
                    answer[at] = answer[at] == '0' ? '1' : '0';
                break;
            }
            case TFakeFursMode::ErrorAnswer:
                record.Eor.clear();
                answer = SignAnswer(
                    InvoiceResponse("<fu:Error><fu:ErrorCode>S005</fu:ErrorCode><fu:ErrorMessage>"
                                    "Neveljavna davčna številka zavezanca</fu:ErrorMessage>"
                                    "</fu:Error>"),
                    pki_);
                break;
            case TFakeFursMode::SoapFault:
                record.Eor.clear();
                // status is written back to the handler, which sends a SOAP fault with HTTP 500.
                status = 500;
                answer = Envelope("<soapenv:Fault><faultcode>soapenv:Server</faultcode>"
                                  "<faultstring>Internal Error</faultstring></soapenv:Fault>");
                break;
            case TFakeFursMode::Malformed:
                record.Eor.clear();
                // This is truncated XML that cannot be parsed.
                answer = "<soapenv:Envelope><fu:InvoiceResponse>";
                break;
            }
        }
    }
    std::function<void()> beforeAnswer;
    {
        std::lock_guard lock(mutex_);
        // The request is recorded before the hook and the delay run, so a client that timed out
        // still finds its request in Requests().
        requests_.push_back(record);
        beforeAnswer = beforeAnswer_;
    }
    // The hook was copied under the lock and is called after the lock is released, so it may call
    // members that lock mutex_ themselves.
    if (beforeAnswer)
        beforeAnswer();
    // Delay mode answers like Eor mode, only after sleeping delayMs.
    if (mode == TFakeFursMode::Delay)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return answer;
}

} // namespace vesk::test
