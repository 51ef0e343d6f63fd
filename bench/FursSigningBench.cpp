// What one fiscal registration costs the till before the network: building the request,
// the protective mark and the enveloped signature.

#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursMessageBuilder.h"
#include "fiscal/TFursXml.h"
#include "fiscal/TFursZoi.h"
#include "fiscal/TXmlSigner.h"
#include "fiscal/fakes/TFursSamples.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <benchmark/benchmark.h>

namespace {

using vesk::test::TFursSamples;
using vesk::test::TFursTestPki;

// Loads the test PKI's client certificate file with its passphrase. On failure, the run is marked
// skipped and null is returned, and each caller returns before its loop.
std::unique_ptr<vesk::TFursCertificate> Client(benchmark::State& state) {
    std::string error;
    auto certificate = vesk::TFursCertificate::LoadFile(TFursTestPki::Instance().ClientP12(),
                                                        TFursTestPki::Passphrase, error);
    if (!certificate)
        state.SkipWithError(error.c_str());
    return certificate;
}

void BM_FursBuildInvoiceRequest(benchmark::State& state) {
    // The sample sale is made once before the loop, so only building the request is timed.
    const auto invoice = TFursSamples::Sale();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vesk::TFursMessageBuilder::Invoice(invoice, "ID", {2026, 1, 1}, false));
}
BENCHMARK(BM_FursBuildInvoiceRequest);

void BM_FursZoi(benchmark::State& state) {
    auto certificate = Client(state);
    if (!certificate)
        return;
    // The input is fixed, so every round computes the mark over the same bytes.
    const std::string input = "1234567801.01.2015 01:00:00123premise1edevice130.41";
    for (auto _ : state)
        benchmark::DoNotOptimize(vesk::TFursZoi::Compute(certificate->Key(), input));
}
BENCHMARK(BM_FursZoi);

void BM_FursSignInvoiceRequest(benchmark::State& state) {
    auto certificate = Client(state);
    if (!certificate)
        return;
    const std::string xml =
        vesk::TFursMessageBuilder::Invoice(TFursSamples::Sale(), "ID", {2026, 1, 1}, false);
    for (auto _ : state) {
        std::string error;
        // The request is parsed again each round, since an enveloped signature is inserted into
        // the tree; parsing and serializing are timed together with the signing.
        vesk::TXmlDocPtr doc = vesk::TFursXml::Parse(xml, error);
        if (!vesk::TXmlSigner::Sign(doc.get(), "data", *certificate, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(vesk::TFursXml::Serialize(doc.get()));
    }
}
BENCHMARK(BM_FursSignInvoiceRequest);

} // namespace
