/*
 * Scrambles passwords for storage and reverses them. Scrambling converts the text from UTF-8 to
 * code page 1250, pads it to whole 8-byte blocks, encrypts it with Blowfish in ECB mode under the
 * scramble key and writes it as Base64. Unscrambling undoes each step in reverse order. Empty
 * input gives empty text, and any failed step gives nullopt.
 */
#include "config/PasswordScrambling.h"

#include "config/TScrambleKey.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/Cp1250.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace vesk {
namespace {

// Blowfish's block size in bytes: the padding and the length check on decoded data both depend on
// it.
constexpr std::size_t kBlockSize = 8;

// Blowfish lives in OpenSSL's legacy provider. It is loaded into a library context of our
// own so the rest of the process (TLS) keeps OpenSSL's default algorithm set.
class TBlowfish {
public:
    // Built once on first use and destroyed at program exit. If the library context or either
    // provider fails to load, Cipher() stays null and every scramble reports failure instead of
    // throwing.
    static const TBlowfish& Instance() {
        static const TBlowfish instance;
        return instance;
    }
    [[nodiscard]] const EVP_CIPHER* Cipher() const { return cipher_; }

private:
    TBlowfish() {
        context_ = OSSL_LIB_CTX_new();
        if (!context_)
            return;
        legacy_ = OSSL_PROVIDER_load(context_, "legacy");
        // The cipher is fetched only when both providers loaded; otherwise cipher_ stays null.
        default_ = OSSL_PROVIDER_load(context_, "default");
        if (legacy_ && default_)
            cipher_ = EVP_CIPHER_fetch(context_, "BF-ECB", nullptr);
    }
    ~TBlowfish() {
        EVP_CIPHER_free(cipher_);
        if (default_)
            OSSL_PROVIDER_unload(default_);
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
        OSSL_LIB_CTX_free(context_);
    }

    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

// One ECB pass with padding switched off, so the input must already be whole blocks; for example,
// 16 bytes in give 16 bytes out.
std::optional<std::string> RunBlowfish(const std::string& input, const TScrambleKey& key,
                                       bool encrypt) {
    const auto* cipher = TBlowfish::Instance().Cipher();
    if (!cipher) {
        LogMessage(4, "(ScramblePassword) Blowfish is not available (OpenSSL legacy provider)");
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    const auto& keyBytes = key.Bytes();
    // One extra block of room, because update and final together may write up to the input size
    // plus a block.
    std::string output(input.size() + kBlockSize, '\0');
    int length = 0;
    int finalLength = 0;
    // The key length is set between two inits because Blowfish takes keys of varying length. The
    // first init picks the cipher and the second loads the key bytes at the length just set.
    const bool done =
        context && EVP_CipherInit_ex2(context.get(), cipher, nullptr, nullptr, encrypt, nullptr)
        && EVP_CIPHER_CTX_set_key_length(context.get(), static_cast<int>(keyBytes.size())) > 0
        && EVP_CipherInit_ex2(context.get(), nullptr,
                              reinterpret_cast<const unsigned char*>(keyBytes.data()), nullptr,
                              encrypt, nullptr)
        && EVP_CIPHER_CTX_set_padding(context.get(), 0)
        && EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &length,
                            reinterpret_cast<const unsigned char*>(input.data()),
                            static_cast<int>(input.size()))
        && EVP_CipherFinal_ex(
            context.get(), reinterpret_cast<unsigned char*>(output.data()) + length, &finalLength);
    if (!done) {
        LogMessage(4, "(ScramblePassword) Blowfish failed");
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(length + finalLength));
    return output;
}

std::string EncodeBase64(const std::string& data) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes. For example, 16 bytes give 4*6+1 = 25, resized to the 24 it reports.
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    // EVP_DecodeBlock works only on whole four-character groups.
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::string data(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(data.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the bytes that "=" padding stands for.
    std::size_t size = static_cast<std::size_t>(length);
    // For example, "QQ==" reports 3 bytes but holds one real byte.
    if (text.ends_with("=="))
        size -= 2;
    else if (text.ends_with('='))
        size -= 1;
    data.resize(size);
    return data;
}

} // namespace

std::optional<std::string> ScramblePassword(std::string_view password, const TScrambleKey& key) {
    // An empty password is stored as empty text, not encrypted.
    if (password.empty())
        return std::string();
    auto bytes = Utf8ToCp1250(password);
    // Padding is always 1 to 8 bytes, each holding the count. A 5-byte password gets three bytes
    // of 3, while an 8-byte one gets a whole block of eight 8s, so there is always padding to
    // strip.
    const auto padding = kBlockSize - bytes.size() % kBlockSize;
    bytes.append(padding, static_cast<char>(padding));
    const auto encrypted = RunBlowfish(bytes, key, true);
    if (!encrypted)
        return std::nullopt;
    return EncodeBase64(*encrypted);
}

std::optional<std::string> UnscramblePassword(std::string_view scrambled, const TScrambleKey& key) {
    // Surrounding blanks are ignored, and nothing left means an empty password.
    scrambled = TrimBlanks(scrambled);
    if (scrambled.empty())
        return std::string();
    const auto encrypted = DecodeBase64(scrambled);
    // Blowfish needs at least one whole block to decrypt.
    if (!encrypted || encrypted->empty() || encrypted->size() % kBlockSize != 0)
        return std::nullopt;
    auto bytes = RunBlowfish(*encrypted, key, false);
    if (!bytes)
        return std::nullopt;
    // Padding that does not look like ours stays: the data are kept as decrypted.
    const auto last = static_cast<unsigned char>(bytes->back());
    // Only a last byte of 1 to 8 whose run fills the tail is stripped. For example, a tail of
    // three 3s is removed.
    if (last >= 1 && last <= kBlockSize) {
        const auto tail = std::string_view(*bytes).substr(bytes->size() - last);
        if (tail.find_first_not_of(static_cast<char>(last)) == std::string_view::npos)
            bytes->resize(bytes->size() - last);
    }
    return Cp1250ToUtf8(*bytes);
}

} // namespace vesk
