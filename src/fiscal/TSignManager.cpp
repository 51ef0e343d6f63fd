/*
 * Performs the fiscal service calls for the till: echo check, certificate expiry, invoice signing
 * and sending, and signing of sales-book entries. Send parses the caller's XML, loads the
 * certificate named by the serial, fills in an invoice's protective mark when it is empty, signs
 * the document under the reference id, posts it, and copies the answer's errors, EOR and
 * unverified EOR to the outputs. These methods return false only when an exception escapes; an
 * ordinary failure returns true with its message in the error output. Test mode chooses between
 * the test and production URLs. When an export directory is set, copies of the request and answer
 * are written there.
 */
#include "fiscal/TSignManager.h"

#include "fiscal/TFursAnswer.h"
#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursFormat.h"
#include "fiscal/TFursMessageBuilder.h"
#include "fiscal/TFursTransport.h"
#include "fiscal/TFursXml.h"
#include "fiscal/TFursZoi.h"
#include "fiscal/TXmlSigner.h"
#include "log/Log.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>

namespace vesk {

namespace {

// Echo sends this text and counts the check as passed only when the service returns it unchanged.
constexpr const char* EchoText = "VeskPOS";

// Reads the values the protective mark is computed over from the request itself, so the
// mark always matches what is sent.
bool ComputeZoi(xmlNode* invoice, const TFursCertificate& certificate, std::string& zoi,
                std::string& error) {
    // A missing element yields empty text, because Child and Text both accept nullptr.
    auto text = [&](xmlNode* parent, const char* name) {
        return TFursXml::Text(TFursXml::Child(parent, TFursXml::FuNs, name));
    };
    xmlNode* identifier = TFursXml::Child(invoice, TFursXml::FuNs, "InvoiceIdentifier");
    const auto issued = TFursFormat::ParseDateTime(text(invoice, "IssueDateTime"));
    const auto amount = TFursFormat::ParseAmount(text(invoice, "InvoiceAmount"));
    if (identifier == nullptr || !issued || !amount) {
        error = "the invoice request lacks the data of the protective mark";
        return false;
    }
    const std::string input = TFursZoi::Input(
        text(invoice, "TaxNumber"), *issued, text(identifier, "InvoiceNumber"),
        text(identifier, "BusinessPremiseID"), text(identifier, "ElectronicDeviceID"), *amount);
    zoi = TFursZoi::Compute(certificate.Key(), input);
    if (zoi.empty()) {
        error = "the protective mark cannot be computed with this certificate";
        return false;
    }
    return true;
}

} // namespace

// Test mode and time-out are taken from the settings once; after that only ToggleTestMode and
// SetTimeout change them.
TSignManager::TSignManager(TTaxPosSettings settings)
    : settings_(std::move(settings))
    , testMode_(settings_.UseTest)
    , timeoutMs_(settings_.TimeOut) {}

// Replaces the settings only; the test mode and time-out already in force stay as they are.
void TSignManager::SetSettings(const TTaxPosSettings& settings) {
    settings_ = settings;
}

// Only the libDavBlag library switches test mode; a request for any other library is logged and
// ignored.
void TSignManager::ToggleTestMode(TSignLibrary library, bool test) {
    LogMessage(2, std::string("Test mode: ") + (test ? "1" : "0"));
    if (library != TSignLibrary::libDavBlag) {
        LogMessage(4, "Missing DLL: LibType=" + std::to_string(static_cast<int>(library)));
        return;
    }
    testMode_ = test;
    LogMessage(1, std::string("Uporaba testnega okolja: ") + (testMode_ ? "1" : "0"));
}

void TSignManager::SetTimeout(unsigned timeoutMs) {
    LogMessage(1, "Set FURS timeout (ms):" + std::to_string(timeoutMs));
    timeoutMs_ = timeoutMs;
}

void TSignManager::SetExportDir(const std::string& exportDir) {
    exportDir_ = exportDir;
}

const std::string& TSignManager::Url() const {
    return testMode_ ? settings_.TestUrl : settings_.ProductionUrl;
}

// Truncates on each call, so the directory holds only the latest request and answer; a write
// failure is logged and not reported to the caller.
void TSignManager::Export(const std::string& name, const std::string& text) const {
    if (exportDir_.empty())
        return;
    const auto path = std::filesystem::path(exportDir_) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        LogMessage(3, "(SignManager) Cannot write " + path.string());
}

// Returns true with the load error in `result` when the certificate cannot be loaded; `result` is
// "OK" only when the echoed text matches EchoText.
bool TSignManager::SendDavBlagEcho(const std::string& certSerial, std::string& result) {
    result.clear();
    try {
        std::string error;
        auto certificate = TFursCertificate::Load(settings_, certSerial, error);
        if (!certificate) {
            result = error;
            return true;
        }
        const auto reply = TFursTransport::Post(Url(), "/echo", TFursMessageBuilder::Echo(EchoText),
                                                *certificate, settings_.CaFile, timeoutMs_);
        const auto answer = TFursAnswer::ReadEcho(reply);
        if (!answer.Errors.empty())
            result = answer.Errors;
        else if (answer.Echo != EchoText)
            result = "the service echoed \"" + answer.Echo + "\" instead of \"" + EchoText + "\"";
        else
            result = "OK";
        return true;
    } catch (const std::exception& exception) {
        LogMessage(4, std::string("(SendDavBlagEcho) ") + exception.what());
        return false;
    }
}

bool TSignManager::CheckExpire(const std::string& certSerial, std::string& result) {
    result.clear();
    try {
        std::string error;
        auto certificate = TFursCertificate::Load(settings_, certSerial, error);
        if (!certificate) {
            LogMessage(3, "(CheckExpire) " + error);
            return true;
        }
        const std::time_t notAfter = certificate->NotAfter();
        std::tm parts{};
        if (notAfter == 0 || gmtime_r(&notAfter, &parts) == nullptr)
            return true;
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M:%S", &parts);
        result = buffer;
        return true;
    } catch (const std::exception& exception) {
        LogMessage(4, std::string("(CheckExpire) ") + exception.what());
        return false;
    }
}

bool TSignManager::SignDavBlag(const std::string& xml, const std::string& certSerial,
                               std::string& napake, std::string& eor, std::string& zoi,
                               const std::string& signUri) {
    const bool completed = Send("SignDavBlag", false, xml, certSerial, napake, eor, zoi, signUri);
    LogMessage(2, "Sending, ZOI: " + zoi);
    return completed;
}

bool TSignManager::SignDavBlagVkr(const std::string& xml, const std::string& certSerial,
                                  std::string& napake, std::string& eor, std::string& zoi,
                                  const std::string& signUri) {
    return Send("SignDavBlagVkr", true, xml, certSerial, napake, eor, zoi, signUri);
}

bool TSignManager::Send(const char* operation, bool salesBook, const std::string& xml,
                        const std::string& certSerial, std::string& napake, std::string& eor,
                        std::string& zoi, const std::string& signUri) {
    // Every output and lastUnverifiedEor_ is cleared first, so an early return never leaves values
    // from the previous invoice.
    napake.clear();
    eor.clear();
    zoi.clear();
    lastUnverifiedEor_.clear();
    // An empty signUri falls back to the builder's SignedId as the reference the signature points
    // to.
    const std::string id = signUri.empty() ? TFursMessageBuilder::SignedId : signUri;
    try {
        std::string error;
        TXmlDocPtr doc = TFursXml::Parse(xml, error);
        if (!doc) {
            napake = "the request is not valid XML: " + error;
            return true;
        }
        auto certificate = TFursCertificate::Load(settings_, certSerial, error);
        if (!certificate) {
            napake = error;
            return true;
        }
        std::string mark;
        // Sales-book requests carry no protective mark, so for them `zoi` stays empty.
        if (!salesBook) {
            xmlNode* invoice =
                TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, "Invoice");
            xmlNode* protectedId = TFursXml::Child(invoice, TFursXml::FuNs, "ProtectedID");
            if (invoice == nullptr || protectedId == nullptr) {
                napake = "the request holds no invoice with a ProtectedID";
                return true;
            }
            // A resent invoice keeps the mark printed on its receipt.
            mark = TFursXml::Text(protectedId);
            // An empty ProtectedID gets the mark computed from this request and written into it
            // before signing, because the signature covers the mark; writing it after Sign would
            // change signed content.
            if (mark.empty()) {
                if (!ComputeZoi(invoice, *certificate, mark, napake))
                    return true;
                xmlNodeSetContent(protectedId, reinterpret_cast<const xmlChar*>(mark.c_str()));
            }
        }
        if (!TXmlSigner::Sign(doc.get(), id, *certificate, error)) {
            napake = error;
            return true;
        }
        // From here on `zoi` holds the mark even when posting or reading the answer fails, so the
        // caller can keep the mark that went out in the signed request.
        zoi = mark;
        const std::string signedXml = TFursXml::Serialize(doc.get());
        Export("furs-request.xml", signedXml);
        const auto reply = TFursTransport::Post(Url(), "/invoices", signedXml, *certificate,
                                                settings_.CaFile, timeoutMs_);
        // The request is always exported; the answer is exported only when HTTP delivered one.
        if (reply.Delivered)
            Export("furs-answer.xml", reply.Body);
        // `napake`, `eor` and lastUnverifiedEor_ are taken as they are from the parsed answer.
        const auto answer = TFursAnswer::ReadInvoice(reply, settings_.CaFile);
        napake = answer.Errors;
        eor = answer.Eor;
        lastUnverifiedEor_ = answer.UnverifiedEor;
        return true;
    } catch (const std::exception& exception) {
        LogMessage(4, std::string("(") + operation + ") " + exception.what());
        return false;
    }
}

// Always fails with a fixed message; ETurizemSendMonthly delegates here, so it fails the same way.
bool TSignManager::ETurizemSendDaily(const std::string&, const std::string&, std::string& result,
                                     const std::string&, const std::string&) {
    result = "Not available: guest reports to the tourist authority are not sent from here";
    LogMessage(4, "Missing DLL: LibType="
                      + std::to_string(static_cast<int>(TSignLibrary::libETurizem)));
    return false;
}

bool TSignManager::ETurizemSendMonthly(const std::string& xml, const std::string& userName,
                                       std::string& result, const std::string& certSerial,
                                       const std::string& password) {
    return ETurizemSendDaily(xml, userName, result, certSerial, password);
}

} // namespace vesk
