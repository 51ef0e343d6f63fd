/*
 * Downloads one URL to a file. Download refuses anything but https and sets curl to https only,
 * also on redirects, with certificate and host checks, timeouts and failure on HTTP error status.
 * The body streams through Write into target plus ".part" under a size cap. Only a complete,
 * non-empty body is renamed onto the target; on any other outcome the partial file is removed.
 */
#include "printing/THttpsDownload.h"

#include "log/Log.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace vesk {
namespace {

// Shared with the write callback through CURLOPT_WRITEDATA. Written is the running byte total.
struct TSink {
    std::FILE* File = nullptr;
    long Written = 0;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    const std::size_t bytes = size * count;
    // Returning 0 makes curl abort with a write error. The chunk that would pass kMaxBytes is not
    // written, so the file never grows beyond the cap.
    if (sink->Written + static_cast<long>(bytes) > THttpsDownload::kMaxBytes) {
        return 0; // too large for a template: abort
    }
    sink->Written += static_cast<long>(bytes);
    // A short write from fwrite also aborts the transfer.
    return std::fwrite(data, 1, bytes, sink->File);
}

} // namespace

bool THttpsDownload::Download(const std::string& url, const std::filesystem::path& target) const {
    if (url.rfind("https://", 0) != 0) {
        LogMessage(4, "(THttpsDownload) refused, not https: " + url);
        return false;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return false;
    }
    std::filesystem::path partial = target;
    partial += ".part";
    TSink sink;
    sink.File = std::fopen(partial.c_str(), "wb");
    if (sink.File == nullptr) {
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    if (!caFile_.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile_.c_str());
    }
    const CURLcode result = curl_easy_perform(curl.get());
    // The file is closed on every path. A failed close counts as failure because buffered data may
    // be lost.
    const bool closed = std::fclose(sink.File) == 0;
    std::error_code error;
    // An empty body also fails, so an empty response never replaces the target.
    if (result != CURLE_OK || !closed || sink.Written == 0) {
        LogMessage(4, std::string("(THttpsDownload) ") + url + ": " + curl_easy_strerror(result));
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, target, error);
    // The rename replaces an existing target; its error decides the result.
    return !error;
}

} // namespace vesk
