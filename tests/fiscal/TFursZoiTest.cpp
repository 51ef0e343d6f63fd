/*
 * Tests the protective mark. Input joins the invoice fields into the text that is signed, and
 * Compute turns a key and that text into a 32-character lowercase hex mark. The mark is checked
 * against a step-by-step recomputation with raw OpenSSL calls, using the test PKI's client
 * certificate.
 */
#include "fiscal/TFursZoi.h"

#include "fiscal/TFursCertificate.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace vesk {
namespace {

using test::TFursTestPki;

TEST(TFursZoiTest, InputJoinsTheDataAsPublished) {
    // The fields run in this order: tax number, date as day.month.year hours:minutes:seconds,
    // invoice number, premise, device, amount. 304100 becomes 30.41, so the amount is read in
    // ten-thousandths and printed with two decimals.
    EXPECT_EQ(TFursZoi::Input("12345678", {2015, 1, 1, 1, 0, 0, 0}, "123", "premise1", "edevice1",
                              304100),
              "1234567801.01.2015 01:00:00123premise1edevice130.41");
    // The seventh time field, 999, leaves no trace in the text, and -100000 gives -10.00 with its
    // sign.
    EXPECT_EQ(TFursZoi::Input("12345678", {2026, 12, 4, 9, 5, 7, 999}, "7", "P", "D", -100000),
              "1234567804.12.2026 09:05:077PD-10.00");
}

// The mark is deterministic and is exactly MD5 over an RSA-SHA256 PKCS#1 v1.5 signature:
// recomputed here step by step with the raw RSA operation.
TEST(TFursZoiTest, IsMd5OfTheDeterministicSignature) {
    const auto& pki = TFursTestPki::Instance();
    ASSERT_TRUE(pki.Ok());
    std::string error;
    auto certificate = TFursCertificate::LoadFile(pki.ClientP12(), TFursTestPki::Passphrase, error);
    ASSERT_TRUE(certificate) << error;
    const std::string input = "1234567801.01.2015 01:00:00123premise1edevice130.41";
    const std::string zoi = TFursZoi::Compute(certificate->Key(), input);
    ASSERT_EQ(zoi.size(), 32u);
    EXPECT_EQ(zoi.find_first_not_of("0123456789abcdef"), std::string::npos) << zoi;
    EXPECT_EQ(TFursZoi::Compute(certificate->Key(), input), zoi);
    EXPECT_NE(TFursZoi::Compute(certificate->Key(), input + "0"), zoi);

    // DigestInfo(SHA-256) || hash, padded by PKCS#1 v1.5 and raised with the private key.
    unsigned char hash[32];
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), hash);
    std::vector<unsigned char> digestInfo = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60,
                                             0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                             0x01, 0x05, 0x00, 0x04, 0x20};
    digestInfo.insert(digestInfo.end(), hash, hash + 32);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(certificate->Key(), nullptr);
    ASSERT_EQ(EVP_PKEY_sign_init(context), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING), 1);
    std::size_t size = 0;
    // With a null buffer this call only reports the signature size, which the next call fills.
    ASSERT_EQ(EVP_PKEY_sign(context, nullptr, &size, digestInfo.data(), digestInfo.size()), 1);
    std::vector<unsigned char> signature(size);
    ASSERT_EQ(EVP_PKEY_sign(context, signature.data(), &size, digestInfo.data(), digestInfo.size()),
              1);
    EVP_PKEY_CTX_free(context);
    unsigned char md5[16];
    unsigned int md5Size = 0;
    EVP_Digest(signature.data(), size, md5, &md5Size, EVP_md5(), nullptr);
    char hex[33];
    // Each byte becomes two hex digits; size 3 leaves room for the terminator, so the last pass
    // writes the NUL at index 32.
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", md5[i]);
    EXPECT_EQ(zoi, std::string(hex));
}

TEST(TFursZoiTest, NoKeyGivesNoMark) {
    // Without a key the mark is an empty string.
    EXPECT_EQ(TFursZoi::Compute(nullptr, "x"), "");
}

} // namespace
} // namespace vesk
