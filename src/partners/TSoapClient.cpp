/*
 * Posts SOAP 1.1 envelopes over HTTPS with libcurl and collects the status and body into a
 * TSoapReply. Escape prepares text for use inside the envelopes the callers build. Post only
 * reports whether an HTTP answer came back; judging the status and the body is left to the caller.
 */
#include "partners/TSoapClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vesk {
namespace {

// The libcurl write callback. Returning anything other than size * count would make libcurl abort
// the transfer, so every chunk is appended in full.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

TSoapClient::TSoapClient(std::string caFile, unsigned timeoutMs)
    : caFile_(std::move(caFile))
    , timeoutMs_(timeoutMs) {}

// Works byte by byte, so UTF-8 sequences pass through unchanged.
std::string TSoapClient::Escape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                escaped += c;
        }
    }
    return escaped;
}

TSoapReply TSoapClient::Post(const std::string& url, const std::string& soapAction,
                             const std::string& envelope) const {
    // curl_global_init must run once before any other libcurl call, and it does not protect itself
    // against threads, hence call_once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    TSoapReply reply;
    if (url.empty()) {
        reply.Error = "no service address is configured";
        return reply;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        reply.Error = "the HTTP client cannot be started";
        return reply;
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=UTF-8");
    // The action is always quoted, so an empty one is sent as `SOAPAction: ""`.
    headers = curl_slist_append(headers, ("SOAPAction: \"" + soapAction + "\"").c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Restricting libcurl to https is what refuses plain HTTP, including when following the URL.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS. `envelope` stays alive for the whole call because
    // curl_easy_perform runs before Post returns.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, envelope.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs_));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
    // Keeps libcurl from using signals for its time-outs, which is required when it runs on
    // threads other than the main one.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.Body);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(handle);
    // The header list is in use during the transfer, so it is freed only after curl_easy_perform.
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        // A time-out gets its own message. Otherwise the error buffer's detail is preferred over
        // the generic text for the code.
        reply.Error = code == CURLE_OPERATION_TIMEDOUT
                          ? "no answer from " + url + " within " + std::to_string(timeoutMs_)
                                + " ms (time-out)"
                          : "connection to " + url + " failed: "
                                + (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
        return reply;
    }
    // Delivered is true for any HTTP status, 500 included; ParseAnswer decides what a status
    // means.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.Status);
    reply.Delivered = true;
    return reply;
}

} // namespace vesk
