// The tax service's answers: any text read as an invoice answer gives either a confirmed
// EOR or an error, never both and never neither; an EOR counts as confirmed only under a
// signature that verifies, so text wrapped around or inside a genuinely signed answer can
// never pass off an EOR of its own.

#include "fiscal/TFursAnswer.h"
#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursXml.h"
#include "fiscal/TXmlSigner.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "fuzz/FuzzTarget.h"
#include "log/Log.h"

// clang-format off
#include <xmlsec/xmlsec.h> // first: errors.h uses its types
#include <xmlsec/errors.h>
// clang-format on

#include <cstdlib>
#include <iostream>

namespace vesk::fuzz {
namespace {

constexpr const char* kEor = "a8c3e2b1-5f47-4d0e-9c21-6b7f0e4d3a91";

// A confirmation as the service sends it, signed by the test authority's service key. The
// markers name the places where the fuzzed text goes in.
struct TSignedAnswer {
    std::string CaFile;
    std::string Text;
};

const TSignedAnswer& Signed() {
    static const TSignedAnswer answer = [] {
        StopLog();
        const auto& pki = test::TFursTestPki::Instance();
        const std::string text =
            R"(<?xml version="1.0" encoding="UTF-8"?>)"
            R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" )"
            R"(xmlns:fu="http://www.fu.gov.si/"><soapenv:Body>)"
            R"(<fu:InvoiceResponse Id="data"><fu:Header><fu:MessageID>)"
            R"(0f6e4c3a-1b2d-4e5f-8a9b-0c1d2e3f4a5b</fu:MessageID>)"
            R"(<fu:DateTime>2026-12-14T10:00:00</fu:DateTime></fu:Header>)"
            R"(<fu:UniqueInvoiceID>)"
            + std::string(kEor)
            + R"(</fu:UniqueInvoiceID>)"
              R"(</fu:InvoiceResponse></soapenv:Body></soapenv:Envelope>)";
        std::string error;
        TXmlDocPtr doc = TFursXml::Parse(text, error);
        auto certificate =
            TFursCertificate::LoadFile(pki.ServerP12(), test::TFursTestPki::Passphrase, error);
        if (!pki.Ok() || !doc || !certificate
            || !TXmlSigner::SignWithCertificateInfo(doc.get(), "data", *certificate, error)) {
            std::cerr << "cannot make the signed answer: " << error << "\n";
            std::abort();
        }
        TSignedAnswer made{pki.CaFile(), TFursXml::Serialize(doc.get())};
        // Without a genuine confirmation to start from, the wrapping checks would check nothing.
        const auto read = TFursAnswer::ReadInvoice({true, 200, made.Text, {}}, made.CaFile);
        if (!read.Signed || read.Eor != kEor) {
            std::cerr << "the signed answer does not verify: " << read.Errors << "\n";
            std::abort();
        }
        // Refused signatures are the rule here; the library's report of each is noise.
        xmlSecErrorsSetCallback(
            [](const char*, int, const char*, const char*, const char*, int, const char*) {});
        return made;
    }();
    return answer;
}

std::string CheckInvoiceAnswer(const std::string& body, long status, const std::string& where) {
    const TFursAnswer answer = TFursAnswer::ReadInvoice({true, status, body, {}}, Signed().CaFile);
    if (answer.Eor.empty() == answer.Errors.empty())
        return where + ": the answer gave " + (answer.Eor.empty() ? "neither" : "both")
               + " an EOR and an error";
    if (answer.Signed != !answer.Eor.empty())
        return where + ": an EOR without a verified signature, or a signature without an EOR";
    if (!answer.Eor.empty() && answer.Eor != kEor)
        return where + ": the unsigned EOR \"" + answer.Eor + "\" was taken as confirmed";
    if (!answer.Eor.empty() && status != 200)
        return where + ": an EOR was taken from an answer with HTTP status "
               + std::to_string(status);
    return {};
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& genuine = Signed().Text;

    // The text as the whole answer.
    for (long status : {200L, 500L})
        if (auto problem = CheckInvoiceAnswer(input, status, "the answer"); !problem.empty())
            return problem;
    (void)TFursAnswer::ReadEcho({true, 200, input, {}});

    // The text put into the signed answer at one of these places (which one follows from
    // the input, so the fuzzer reaches each): before the envelope's body, in front of the
    // signed element, inside it before and after its EOR, and after it.
    static const char* const anchors[] = {"<soapenv:Body>", "<fu:InvoiceResponse",
                                          "<fu:UniqueInvoiceID>", "</fu:UniqueInvoiceID>",
                                          "</fu:InvoiceResponse>"};
    const std::string_view anchor = anchors[size % std::size(anchors)];
    const auto at = genuine.find(anchor);
    if (at == std::string::npos)
        return "the signed answer lacks " + std::string(anchor);
    const bool after = anchor.starts_with("</") || anchor == "<soapenv:Body>";
    std::string wrapped = genuine;
    wrapped.insert(after ? at + anchor.size() : at, input);
    return CheckInvoiceAnswer(wrapped, 200, "inserted at " + std::string(anchor));
}

} // namespace vesk::fuzz
