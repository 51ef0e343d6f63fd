/*
 * Carries out the HTTP exchanges of the channel-manager clients with libcurl and maps channel
 * names and ids to local reservation sources. SendRequest builds the header list and the query
 * from the caller's "name: value" lines, then calls SendOnce once per hop. SendOnce performs a
 * single exchange with redirects off and reports any 301 target. SendRequest then decides whether
 * to follow it by comparing origins through OriginOf. Request is the shortcut for subclasses: it
 * adds the base address and the stored API key. lastResultCode_ is the only member a request
 * changes.
 */
#include "accommodation/channels/TBaseRestManager.h"

#include "data/TUtf8Text.h"
#include "log/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>

namespace vesk {
namespace {

constexpr std::string_view kKeyHeader = "API-key";
constexpr std::string_view kMask = "*****";

// This is the libcurl write callback: it appends each received chunk to the std::string given as
// write data. Returning the full byte count tells libcurl the chunk was consumed; any other count
// would abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Scheme, host and port of an address ("https://host:443"); empty when it cannot be read.
std::string OriginOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    std::string origin;
    for (const auto part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK)
            return {};
        origin += (origin.empty() ? "" : part == CURLUPART_HOST ? "://" : ":") + Lower(text);
        curl_free(text);
    }
    return origin;
}

bool HasQuery(const std::string& url) {
    return url.find('?') != std::string::npos;
}

long long Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - start)
        .count();
}

} // namespace

std::string_view HttpMethodName(THttpMethod method) {
    switch (method) {
    case THttpMethod::POST:
        return "POST";
    case THttpMethod::GET:
        return "GET";
    case THttpMethod::PUT:
        return "PUT";
    case THttpMethod::DELETE:
        return "DELETE";
    }
    return "GET";
}

TBaseRestManager::TBaseRestManager(const THostel* hostel, TRestOptions options)
    : hostel_(hostel)
    , options_(std::move(options)) {
    if (!options_.BaseUrl.empty() && options_.BaseUrl.back() != '/')
        options_.BaseUrl += '/';
}

TBaseRestManager::~TBaseRestManager() = default;

int TBaseRestManager::MapSourceName(const std::string& channelName) const {
    const std::string wanted = Lower(channelName);
    for (const auto& source : sources_)
        if (Lower(source.Tag) == wanted)
            return source.Id;
    return 1;
}

int TBaseRestManager::MapSourceId(const std::string& channelId) const {
    for (const auto& source : sources_)
        if (source.ExternalId == channelId)
            return source.Id;
    return 1;
}

int TBaseRestManager::MapSourceExternalId(int sourceId) const {
    for (const auto& source : sources_) {
        if (source.Id != sourceId)
            continue;
        // Only the first source with that id decides. A channel id that is not wholly a number,
        // such as "12a" or " 12", gives 0, not the fallback 1.
        int number = 0;
        const auto* end = source.ExternalId.data() + source.ExternalId.size();
        const auto [last, error] = std::from_chars(source.ExternalId.data(), end, number);
        return error == std::errc() && last == end ? number : 0;
    }
    return 1;
}

std::string TBaseRestManager::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Unreserved bytes stay as they are. Every other byte, each byte of a multi-byte UTF-8
        // character included, becomes %XY in uppercase hex, so a space gives "%20" and "é" gives
        // "%C3%A9".
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

void TBaseRestManager::ShowOperator(const std::string& text) const {
    // The message is logged whether or not a notice is set.
    LogMessage(3, "(ChannelManager) " + text);
    if (notice_)
        notice_(text);
}

TRestResult TBaseRestManager::Request(THttpMethod method, const std::string& path,
                                      const std::vector<std::string>& headerParams,
                                      const std::string& body) {
    TRestResult result;
    (void)SendRequest(method, options_.BaseUrl + path, headerParams, result, body, apiKey_);
    return result;
}

bool TBaseRestManager::SendRequest(THttpMethod method, const std::string& uri,
                                   const std::vector<std::string>& headerParams,
                                   TRestResult& result, const std::string& body,
                                   const std::string& token) {
    const auto start = std::chrono::steady_clock::now();
    result = {};
    lastResultCode_ = 0;

    std::vector<std::pair<std::string, std::string>> params;
    for (const auto& line : headerParams) {
        // Each line is split at its first colon only, so a value may itself contain colons ("time:
        // 10:30"). Lines without a colon are dropped, and both sides are trimmed.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        params.emplace_back(TUtf8Text::Trim(line.substr(0, colon)),
                            TUtf8Text::Trim(line.substr(colon + 1)));
    }
    std::vector<std::pair<std::string, std::string>> headers = {{"User-Agent", "Vesk"}};
    if (!token.empty())
        headers.emplace_back(std::string(kKeyHeader), token);
    headers.emplace_back("Cache-Control", "no-cache");
    if (!body.empty())
        headers.emplace_back("Content-Type", "application/json");
    std::string query;
    // For GET the pairs become "?a=1&b=2", with names and values encoded. For any other method
    // they are sent as extra request headers after the fixed ones.
    if (method == THttpMethod::GET) {
        for (const auto& [name, value] : params)
            query += (query.empty() ? "?" : "&") + PercentEncode(name) + "=" + PercentEncode(value);
    } else {
        headers.insert(headers.end(), params.begin(), params.end());
    }

    LogMessage(1, "REST request sending: " + std::string(HttpMethodName(method)) + " " + body);
    for (const auto& [name, value] : headers)
        LogMessage(1, "  " + name + ": " + (name == kKeyHeader ? std::string(kMask) : value));

    const std::string origin = OriginOf(uri);
    std::string url = uri + query;
    bool answered = false;
    // Each pass is one hop. Only a 301 is followed; any other status, or a transport failure, ends
    // the loop with that outcome left in result.
    for (int redirects = 0;; ++redirects) {
        std::string location;
        std::string error;
        answered = SendOnce(method, url, headers, body, result, location, error);
        if (!answered) {
            LogMessage(4, "REST error: " + url + " -> " + error);
            break;
        }
        LogMessage(1, "REST result: " + url + " -> " + result.Body);
        if (result.Code != 301)
            break;
        // The API key goes along: only the same https origin may have it, and a loop of
        // redirects ends.
        if (location.empty() || origin.empty() || OriginOf(location) != origin
            || origin.rfind("https://", 0) != 0) {
            LogMessage(4, "REST error: " + url + " -> 301, redirect to another origin refused");
            break;
        }
        // redirects counts the hops already followed. With MaxRedirects 2 the third 301 stops the
        // loop, and with 0 no redirect is followed at all. The refused 301 stays in result as the
        // answer.
        if (redirects >= options_.MaxRedirects) {
            LogMessage(4, "REST error: " + url + " -> 301, more than "
                              + std::to_string(options_.MaxRedirects) + " redirects");
            break;
        }
        // The original query is appended again unless the target carries its own, so a GET keeps
        // its parameters across the hop.
        url = location + (HasQuery(location) ? "" : query);
    }
    // After a transport failure SendOnce has already reset result, so 0 is stored here.
    lastResultCode_ = result.Code;
    if (answered) {
        if (result.Code == 200)
            LogMessage(2, "REST info: " + std::to_string(result.Code) + ", " + result.Body);
        else
            LogMessage(4, "REST error: " + url + " -> " + std::to_string(result.Code) + ", "
                              + result.Body);
    }
    LogMessage(1, "REST request duration: " + std::to_string(Milliseconds(start)) + " ms");
    return answered;
}

bool TBaseRestManager::SendOnce(THttpMethod method, const std::string& url,
                                const std::vector<std::pair<std::string, std::string>>& headers,
                                const std::string& body, TRestResult& result, std::string& location,
                                std::string& error) const {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so call_once runs it once for the process before the
    // first handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    result = {};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        error = "the HTTP client cannot be started";
        return false;
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list,
                                                                           &curl_slist_free_all);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Plain http would carry the API key in clear.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // SendRequest follows redirects itself, so the origin check runs before the key is sent again.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, std::string(HttpMethodName(method)).c_str());
    // GET sends no body, and DELETE sends one only when there is a body. POST and PUT always send
    // the body, an empty one as a zero-length body. POSTFIELDS does not copy the data, which works
    // because `body` outlives curl_easy_perform.
    if (method == THttpMethod::GET) {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (!body.empty() || method != THttpMethod::DELETE) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.CaFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options_.CaFile.c_str());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options_.TimeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options_.ConnectTimeoutMs);
    // This keeps libcurl from using signals for its time-outs, which is required when requests run
    // on several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &result.Body);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        // A time-out gets its own message with the configured limit. Otherwise the error is
        // libcurl's detailed text, or its generic text for the code when the buffer stayed empty.
        // The partial body is dropped, so a failure never returns half an answer.
        error = code == CURLE_OPERATION_TIMEDOUT
                    ? "no answer within " + std::to_string(options_.TimeoutMs) + " ms (time-out)"
                    : std::string(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
        result.Body.clear();
        return false;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    result.Code = static_cast<int>(status);
    char* redirect = nullptr;
    // REDIRECT_URL is the target a 3xx would have led to, reported even though following is off.
    // For other answers location stays empty.
    if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        location = redirect;
    return true;
}

} // namespace vesk
