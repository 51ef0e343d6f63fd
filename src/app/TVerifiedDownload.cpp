/*
 * Streams an HTTP(S) response through libcurl into "<target>.part" and hashes it with OpenSSL
 * SHA-256. Only then is it renamed onto the target. Every failure path removes the part file, so a
 * partial or unverified download is never found under the final name.
 */
#include "app/TVerifiedDownload.h"

#include "log/Log.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace vesk {

namespace {

// libcurl treats a return value other than size times count as a write error and aborts the
// transfer, so a full disk fails the download.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The expected checksum may be given in any case; Sha256OfFile produces lower case.
std::string LowerHex(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::filesystem::path TVerifiedDownload::PartName(const std::filesystem::path& target) {
    auto part = target;
    // Appends rather than replacing the extension: "veskpos.deb" becomes "veskpos.deb.part".
    part += ".part";
    return part;
}

std::string TVerifiedDownload::Sha256OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::array<char, 65536> buffer{};
    // The file is hashed in 64 KiB blocks, so large packages are never held in memory.
    while (in) {
        in.read(buffer.data(), buffer.size());
        // gcount covers the short last block, read when the stream reaches end of file.
        if (in.gcount() > 0
            && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()))
                   != 1)
            return {};
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return {};
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    // Each byte becomes two hex digits, so the 32-byte SHA-256 gives 64 characters.
    for (unsigned i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

bool TVerifiedDownload::Download(const std::string& url, const std::filesystem::path& target,
                                 const std::string& expectedSha256, std::string& error) {
    LogMessage(2, "GetFile: " + url);
    const auto part = PartName(target);
    std::error_code ignored;
    // A part file left behind by an earlier run is removed so it cannot be appended to or reused.
    std::filesystem::remove(part, ignored);
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        error = "cannot write " + part.string();
        return false;
    }
    CURL* curl = curl_easy_init();
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        // An HTTPS address is never redirected to plain HTTP.
        if (url.starts_with("https://"))
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // With FAILONERROR an HTTP status of 400 or more fails the transfer, so an error page is
        // never kept as the file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        result = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    // The file is closed on every path; a failed close is treated like a failed download.
    const bool written = std::fclose(file) == 0;
    if (result != CURLE_OK || !written) {
        error = result != CURLE_OK ? curl_easy_strerror(result) : "the file could not be written";
        std::filesystem::remove(part, ignored);
        return false;
    }
    // An empty expected checksum skips verification.
    if (!expectedSha256.empty()) {
        const auto actual = Sha256OfFile(part);
        if (actual.empty() || actual != LowerHex(expectedSha256)) {
            error = "checksum mismatch for " + target.filename().string();
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    // The error code is reused: remove() above never ran on this path, so it reflects only the
    // rename.
    std::filesystem::rename(part, target, ignored);
    if (ignored) {
        error = ignored.message();
        std::filesystem::remove(part, ignored);
        return false;
    }
    return true;
}

} // namespace vesk
