#include "fiscal/TXmlSigner.h"

#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursMessageBuilder.h"
#include "fiscal/TFursXml.h"
#include "fiscal/fakes/TFursSamples.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

using test::TFursSamples;
using test::TFursTestPki;

class TXmlSignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        std::string error;
        client = TFursCertificate::LoadFile(pki.ClientP12(), TFursTestPki::Passphrase, error);
        ASSERT_TRUE(client) << error;
    }

    std::string SignedSale() {
        std::string error;
        TXmlDocPtr doc = TFursXml::Parse(
            TFursMessageBuilder::Invoice(TFursSamples::Sale(), "ID", {2026, 1, 1}, false), error);
        EXPECT_TRUE(TXmlSigner::Sign(doc.get(), "data", *client, error)) << error;
        return TFursXml::Serialize(doc.get());
    }

    /// A short answer signed, with its certificate beside the signature, by the server
    /// bundle `p12`; empty when that failed (the failure is reported).
    static std::string SignedAnswer(const std::string& p12) {
        std::string error;
        auto server = TFursCertificate::LoadFile(p12, TFursTestPki::Passphrase, error);
        EXPECT_TRUE(server) << error;
        TXmlDocPtr doc = TFursXml::Parse(
            R"(<e xmlns:fu="http://www.fu.gov.si/"><fu:InvoiceResponse Id="data">)"
            R"(<fu:UniqueInvoiceID>eor</fu:UniqueInvoiceID></fu:InvoiceResponse></e>)",
            error);
        if (!server || !TXmlSigner::SignWithCertificateInfo(doc.get(), "data", *server, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        return TFursXml::Serialize(doc.get());
    }

    bool Verifies(const std::string& xml) {
        std::string error;
        TXmlDocPtr doc = TFursXml::Parse(xml, error);
        return doc
               && TXmlSigner::VerifyWithCertificate(doc.get(), "data",
                                                    pki.ReadFile(pki.ClientCert()), error);
    }

    // The reference implementation's command-line tool, as a second opinion.
    static int ToolVerifies(const std::string& xml, const std::string& certificate) {
        if (std::system("xmlsec1 --version >/dev/null 2>&1") != 0)
            return -1;
        const std::string file = testing::TempDir() + "/vesk_signed.xml";
        std::ofstream(file) << xml;
        const std::string command =
            "xmlsec1 --verify --id-attr:Id http://www.fu.gov.si/:InvoiceRequest "
            "--pubkey-cert-pem '"
            + certificate + "' '" + file + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        std::remove(file.c_str());
        return status == 0 ? 1 : 0;
    }

    const TFursTestPki& pki = TFursTestPki::Instance();
    std::unique_ptr<TFursCertificate> client;
};

TEST_F(TXmlSignerTest, SignatureVerifiesAndNamesTheCertificate) {
    const std::string xml = SignedSale();
    EXPECT_TRUE(Verifies(xml));
    const int tool = ToolVerifies(xml, pki.ClientCert());
    if (tool >= 0) {
        EXPECT_EQ(tool, 1) << "xmlsec1 rejects the signature";
    }

    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(xml, error);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* request = TFursXml::Find(root, TFursXml::FuNs, "InvoiceRequest");
    xmlNode* signature = TFursXml::Child(request, TFursXml::DsNs, "Signature");
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature, xmlLastElementChild(request)) << "enveloped as the last child";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(signature->ns->prefix)), "xd");
    EXPECT_EQ(TFursXml::Text(TFursXml::Find(signature, TFursXml::DsNs, "X509IssuerName")),
              "CN=Tax CA Test,O=state-institutions,C=SI");
    EXPECT_EQ(TFursXml::Text(TFursXml::Find(signature, TFursXml::DsNs, "X509SerialNumber")),
              TFursTestPki::ClientSerialDecimal);
    EXPECT_EQ(TFursXml::Text(TFursXml::Find(signature, TFursXml::DsNs, "X509SubjectName")),
              "CN=TESTNO PODJETJE client,OU=12345678,OU=DavPotRacTEST,O=state-institutions,C=SI");
}

TEST_F(TXmlSignerTest, TamperingBreaksTheSignature) {
    const std::string xml = SignedSale();
    struct TCase {
        const char* Name;
        std::string From, To;
    };
    const TCase cases[] = {
        {"amount changed", "<fu:InvoiceAmount>30.41<", "<fu:InvoiceAmount>3.41<"},
        {"reference moved to another id", "URI=\"#data\"", "URI=\"#other\""},
        {"signature value altered", "<xd:SignatureValue>", "<xd:SignatureValue>AAAA"},
    };
    for (const auto& c : cases) {
        std::string tampered = xml;
        const auto at = tampered.find(c.From);
        ASSERT_NE(at, std::string::npos) << c.Name;
        tampered.replace(at, c.From.size(), c.To);
        EXPECT_FALSE(Verifies(tampered)) << c.Name;
        if (ToolVerifies(tampered, pki.ClientCert()) >= 0) {
            EXPECT_EQ(ToolVerifies(tampered, pki.ClientCert()), 0) << c.Name;
        }
    }
    // Somebody else's key does not verify it either.
    std::string error;
    TXmlDocPtr doc = TFursXml::Parse(xml, error);
    EXPECT_FALSE(TXmlSigner::VerifyWithCertificate(doc.get(), "data",
                                                   pki.ReadFile(pki.ServerCert()), error));
}

// Answers carry the signer's certificate, which must chain to the configured authority.
TEST_F(TXmlSignerTest, AnswerSignatureIsCheckedAgainstTheAuthority) {
    const std::string signedText = SignedAnswer(pki.ServerP12());
    ASSERT_FALSE(signedText.empty());
    std::string error;

    TXmlDocPtr answer = TFursXml::Parse(signedText, error);
    EXPECT_TRUE(TXmlSigner::VerifyWithCa(answer.get(), "data", pki.CaFile(), error)) << error;
    answer = TFursXml::Parse(signedText, error);
    EXPECT_FALSE(TXmlSigner::VerifyWithCa(answer.get(), "data", pki.ClientCert(), error));
    // A signature over another element does not vouch for the one with the id.
    answer = TFursXml::Parse(signedText, error);
    EXPECT_FALSE(TXmlSigner::VerifyWithCa(answer.get(), "other", pki.CaFile(), error));
    // The authority is loaded once and kept: a changed answer still fails after good ones, and
    // a good one still verifies after a failure.
    std::string changed = signedText;
    const auto eor = changed.find(">eor<");
    ASSERT_NE(eor, std::string::npos);
    changed.replace(eor, 5, ">eox<");
    answer = TFursXml::Parse(changed, error);
    EXPECT_FALSE(TXmlSigner::VerifyWithCa(answer.get(), "data", pki.CaFile(), error));
    answer = TFursXml::Parse(signedText, error);
    EXPECT_TRUE(TXmlSigner::VerifyWithCa(answer.get(), "data", pki.CaFile(), error)) << error;
}

// Only the configured authority vouches for an answer. The signature library also trusts the
// machine's authorities (read through SSL_CERT_FILE, which stands for the system's bundle
// here): an answer signed under one of those is refused all the same.
TEST_F(TXmlSignerTest, AnAuthorityOnlyTheMachineTrustsDoesNotVouchForAnAnswer) {
    TFursTestPki stranger;
    ASSERT_TRUE(stranger.Ok());
    const std::string signedText = SignedAnswer(stranger.ServerP12());
    ASSERT_FALSE(signedText.empty());
    std::string error;
    // Our authority under a name no earlier check has loaded, so the machine's bundle is read
    // with it now.
    const std::string configured = stranger.Folder() + "/configured-ca.pem";
    std::filesystem::copy_file(pki.CaFile(), configured);
    const char* before = std::getenv("SSL_CERT_FILE");
    const std::string saved = before ? before : "";
    ::setenv("SSL_CERT_FILE", stranger.CaFile().c_str(), 1);
    TXmlDocPtr answer = TFursXml::Parse(signedText, error);
    const bool verified = TXmlSigner::VerifyWithCa(answer.get(), "data", configured, error);
    if (before)
        ::setenv("SSL_CERT_FILE", saved.c_str(), 1);
    else
        ::unsetenv("SSL_CERT_FILE");
    EXPECT_FALSE(verified);
    // The same answer checked against the stranger's own authority passes: the refusal is
    // about whom the till trusts, not about the signature.
    answer = TFursXml::Parse(signedText, error);
    EXPECT_TRUE(TXmlSigner::VerifyWithCa(answer.get(), "data", stranger.CaFile(), error)) << error;
}

} // namespace
} // namespace vesk
