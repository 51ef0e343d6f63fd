#pragma once

// Loopback stand-ins for the company register search and the EU VAT register: HTTPS SOAP
// services that answer from canned responses shaped like the real ones, record what they
// were asked, and can answer with a fault or slowly.

#include "fiscal/fakes/TFursTestPki.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

enum class TRegisterFakeMode { Answer, Fault, Slow, NotXml };

class TRegisterFake {
public:
    /// `answers` maps the searched text (register) or country code + number (VAT register) to
    /// the body of the SOAP answer; anything else gets `fallback`.
    TRegisterFake(const TFursTestPki& pki, std::string path,
                  std::map<std::string, std::string> answers, std::string fallback)
        : path_(std::move(path))
        , answers_(std::move(answers))
        , fallback_(std::move(fallback))
        , server_(pki.ServerCert().c_str(), pki.ServerKey().c_str()) {
        server_.Post(path_, [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            requests_.push_back(request.body);
            actions_.push_back(request.get_header_value("SOAPAction"));
            if (mode_ == TRegisterFakeMode::Slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            if (mode_ == TRegisterFakeMode::Fault) {
                response.status = 500;
                response.set_content(Envelope("<soap:Fault><faultcode>soap:Server</faultcode>"
                                              "<faultstring>MS_MAX_CONCURRENT_REQ</faultstring>"
                                              "</soap:Fault>"),
                                     "text/xml; charset=utf-8");
                return;
            }
            if (mode_ == TRegisterFakeMode::NotXml) {
                response.status = 502;
                response.set_content("<html><body>Bad gateway", "text/html");
                return;
            }
            const auto key = Key(request.body);
            const auto found = answers_.find(key);
            response.set_content(Envelope(found != answers_.end() ? found->second : fallback_),
                                 "text/xml; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TRegisterFake() {
        server_.stop();
        thread_.join();
    }
    TRegisterFake(const TRegisterFake&) = delete;
    TRegisterFake& operator=(const TRegisterFake&) = delete;

    [[nodiscard]] std::string Url() const {
        return "https://localhost:" + std::to_string(port_) + path_;
    }
    void SetMode(TRegisterFakeMode mode) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
    }
    [[nodiscard]] std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    [[nodiscard]] std::vector<std::string> Actions() const {
        std::lock_guard lock(mutex_);
        return actions_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
        actions_.clear();
    }

    /// The text of the first element `name` in a request, as sent (still escaped).
    static std::string Element(const std::string& body, const std::string& name) {
        const auto open = body.find("<" + name + ">");
        if (open == std::string::npos)
            return {};
        const auto start = open + name.size() + 2;
        return body.substr(start, body.find("</" + name + ">", start) - start);
    }

private:
    static std::string Envelope(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
               + body + "</soap:Body></soap:Envelope>";
    }
    static std::string Key(const std::string& body) {
        const auto search = Element(body, "iskalni_niz");
        if (!search.empty())
            return search;
        return Element(body, "countryCode") + Element(body, "vatNumber");
    }

    std::string path_;
    std::map<std::string, std::string> answers_;
    std::string fallback_;
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    TRegisterFakeMode mode_ = TRegisterFakeMode::Answer;
    std::vector<std::string> requests_;
    std::vector<std::string> actions_;
};

/// One taxpayer of the register search as the service lists it.
inline std::string Taxpayer(const std::string& taxNumber, const std::string& name,
                            const std::string& address, const std::string& accounts,
                            const std::string& vat = "true") {
    return "<anyType xsi:type=\"TXmlZavezanec\"><xmlDavcnaStevilka>" + taxNumber
           + "</xmlDavcnaStevilka><xmlMaticnaStevilka>5" + taxNumber
           + "000</xmlMaticnaStevilka><xmlNaslov>" + address
           + "</xmlNaslov><xmlStatus>A</xmlStatus><xmlNaziv>" + name
           + "</xmlNaziv><xmlZavezanecZaDDV>" + vat + "</xmlZavezanecZaDDV><xmlTransakcijskiRacuni>"
           + accounts + "</xmlTransakcijskiRacuni></anyType>";
}

inline std::string Account(const std::string& number, const std::string& type, bool closed) {
    return "<TxmlTransakcijskiRacun><xmlTRR>" + number + "</xmlTRR><xmlVrstaRacuna>" + type
           + "</xmlVrstaRacuna><xmlZaprt>" + (closed ? "true" : "false")
           + "</xmlZaprt><xmlDatumZaprtja>"
           + (closed ? "2021-05-31T00:00:00" : "0001-01-01T00:00:00")
           + "</xmlDatumZaprtja><xmlDatumZadnjeSpremembe>2023-01-10T00:00:00"
             "</xmlDatumZadnjeSpremembe><xmlImeBanke>NOVA LJUBLJANSKA BANKA D.D.</xmlImeBanke>"
             "<xmlDatumOdprtja>2005-03-01T00:00:00</xmlDatumOdprtja></TxmlTransakcijskiRacun>";
}

inline std::string RegisterAnswer(const std::string& entries) {
    return "<IsciResponse xmlns=\"http://tempuri.org/\"><IsciResult>" + entries
           + "</IsciResult></IsciResponse>";
}

inline std::string VatAnswer(const std::string& country, const std::string& number, bool valid,
                             const std::string& name, const std::string& address) {
    return "<checkVatResponse xmlns=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
           "<countryCode>"
           + country + "</countryCode><vatNumber>" + number
           + "</vatNumber><requestDate>2024-03-01+01:00</requestDate><valid>"
           + (valid ? "true" : "false") + "</valid><name>" + name + "</name><address>" + address
           + "</address></checkVatResponse>";
}

} // namespace vesk::test
