/*
 * Runs a local HTTP or HTTPS server on a background thread that stands in for a booking channel's
 * API in tests. Each incoming request is recorded and checked for the expected headers. It can
 * then be redirected or given a canned answer, or routed to in-memory reservation, price-element
 * and apartment handlers. Tests seed and inspect that state through setters and getters, and all
 * of it is guarded by `mutex_`, the same lock `Handle` holds for its whole run. Queued redirects
 * take priority over the header check, and the header check takes priority over forced answers.
 */
#include "accommodation/fakes/TFakeChannelApi.h"

#include "fiscal/fakes/TFursTestPki.h"

#include <httplib.h>

#include <algorithm>
#include <sstream>

namespace vesk::test {
namespace {

using json = nlohmann::json;

// Percent-decodes a path segment: "a%2Fb" becomes "a/b". A '+' is left as it is.
std::string Decode(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Splits on '/' and drops empty parts, so leading, trailing and doubled slashes vanish:
// "/api//reservations/" gives {"api","reservations"}.
std::vector<std::string> Segments(const std::string& rawPath) {
    std::vector<std::string> parts;
    std::stringstream stream(rawPath);
    std::string part;
    while (std::getline(stream, part, '/'))
        if (!part.empty())
            parts.push_back(Decode(part));
    return parts;
}

// Returns empty text for a missing or null field, or when the value is not an object. A string
// comes back raw, and any other value comes back as its JSON text, so 7 and "7" both give "7".
std::string Text(const json& object, const char* field) {
    if (!object.is_object() || !object.contains(field) || object[field].is_null())
        return {};
    return object[field].is_string() ? object[field].get<std::string>() : object[field].dump();
}

// Reads the field through `Text`, so a number or numeric string works. Empty or unparsable text
// gives 0, and "2.5" gives 2.
int Number(const json& object, const char* field) {
    const std::string text = Text(object, field);
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// The stored reservation changed by the fields of a create or update request.
void Apply(json& booking, const json& body) {
    // Maps request field names to stored keys. Several names feed the same key, and they are
    // applied in list order, so the later alias wins: a body with both "email" and "guestEmail"
    // keeps "guestEmail".
    const std::pair<const char*, const char*> fields[] = {{"arrivalDate", "arrival"},
                                                          {"departureDate", "departure"},
                                                          {"arrivalTime", "check-in"},
                                                          {"departureTime", "check-out"},
                                                          {"notice", "notice"},
                                                          {"assistant-notice", "assistant-notice"},
                                                          {"assistantNotice", "assistant-notice"},
                                                          {"email", "email"},
                                                          {"guestEmail", "email"},
                                                          {"phone", "phone"},
                                                          {"guestPhone", "phone"},
                                                          {"guestName", "guest-name"},
                                                          {"price", "price"},
                                                          {"prepayment", "prepayment"}};
    for (const auto& [from, to] : fields)
        if (body.contains(from))
            booking[to] = body[from];
    for (const char* count : {"adults", "children"})
        if (body.contains(count))
            booking[count] = Number(body, count);
    // Runs after the loop, so first and last names override "guestName". With only "lastName"
    // present, the name becomes " Smith" with a leading space.
    if (body.contains("firstName") || body.contains("lastName")) {
        std::string name = Text(body, "firstName");
        const std::string last = Text(body, "lastName");
        if (!last.empty())
            name += " " + last;
        booking["guest-name"] = name;
    }
    if (body.contains("apartmentId"))
        booking["apartment"] = {{"id", Text(body, "apartmentId")}, {"name", "Apartma"}};
    if (body.contains("channelId"))
        booking["channel"] = {{"id", Text(body, "channelId")}, {"name", "Direct"}};
}

} // namespace

// Serves over TLS using the test PKI's server certificate and key.
TFakeChannelApi::TFakeChannelApi(const TFursTestPki& pki, TChannelFlavour flavour,
                                 std::string apiKey)
    : flavour_(flavour)
    , apiKey_(std::move(apiKey)) {
    // Returns only after the port is bound, so `Url()` is usable at once.
    Start(true, &pki);
}

TFakeChannelApi::TFakeChannelApi(std::string apiKey)
    : apiKey_(std::move(apiKey))
    , tls_(false) {
    Start(false, nullptr);
}

// Stops the listener first so that `listen_after_bind` returns and the join cannot block forever.
TFakeChannelApi::~TFakeChannelApi() {
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

void TFakeChannelApi::Start(bool tls, const TFursTestPki* pki) {
    if (tls)
        server_ = std::make_unique<httplib::SSLServer>(pki->ServerCert().c_str(),
                                                       pki->ServerKey().c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(&request, &response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

std::string TFakeChannelApi::Url() const {
    return std::string(tls_ ? "https" : "http") + "://localhost:" + std::to_string(port_) + "/";
}

// Same as `Url()`, but with the numeric address the server is bound to instead of the host name.
std::string TFakeChannelApi::UrlByAddress() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

// Keys by the text of "id", so a numeric id 7 lands under "7", matching the keys that POST
// creates.
void TFakeChannelApi::Put(json booking) {
    const std::string id = Text(booking, "id");
    std::lock_guard lock(mutex_);
    bookings_[id] = std::move(booking);
}

std::vector<json> TFakeChannelApi::Bookings() const {
    std::lock_guard lock(mutex_);
    std::vector<json> list;
    for (const auto& [id, booking] : bookings_)
        list.push_back(booking);
    return list;
}

json TFakeChannelApi::Booking(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const auto found = bookings_.find(id);
    return found == bookings_.end() ? json() : found->second;
}

void TFakeChannelApi::SetPriceElements(const std::string& id, json elements) {
    std::lock_guard lock(mutex_);
    priceElements_[id] = std::move(elements);
}

void TFakeChannelApi::SetApartments(json apartments) {
    std::lock_guard lock(mutex_);
    apartments_ = std::move(apartments);
}

// Queues `times` copies of the answer. They are consumed first-in, first-out, one per request that
// passes the header check.
void TFakeChannelApi::AnswerNext(int status, std::string body, int times) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        forced_.emplace_back(status, body);
}

// `number` is the 1-based position of a request among all recorded requests, including redirected
// and rejected ones, because `Handle` compares it with `requests_.size()` after recording.
void TFakeChannelApi::AnswerAt(std::size_t number, int status, std::string body) {
    std::lock_guard lock(mutex_);
    forcedAt_[number] = {status, std::move(body)};
}

// `location` is a prefix: `Handle` appends the request path without its leading slash, so it
// should end with '/'.
void TFakeChannelApi::RedirectNext(std::string location, int times) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        redirects_.push_back(location);
}

void TFakeChannelApi::ClearRedirects() {
    std::lock_guard lock(mutex_);
    redirects_.clear();
}

std::vector<TFakeChannelRequest> TFakeChannelApi::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> TFakeChannelApi::Problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

// Reads `bookings_` unlocked; the caller must already hold `mutex_`, as `Handle` does.
json TFakeChannelApi::ReadList(const TFakeChannelRequest& request, int& status) const {
    const auto param = [&request](const std::string& name) {
        const auto found = request.Params.find(name);
        return found == request.Params.end() ? std::string() : found->second;
    };
    const std::string from = param("from");
    const std::string to = param("to");
    if (from.empty() || to.empty()) {
        status = 400;
        return {{"detail", "from and to are required"}};
    }
    std::vector<json> matching;
    for (const auto& [id, booking] : bookings_) {
        // Keeps bookings that overlap the window, comparing the first ten characters of the dates
        // as strings. With from=2026-07-10, a stay departing 2026-07-09 is skipped, and one
        // departing on the 10th is kept.
        if (Text(booking, "departure").substr(0, 10) < from
            || Text(booking, "arrival").substr(0, 10) > to)
            continue;
        if (flavour_ == TChannelFlavour::Bentral) {
            if (param("status") == "confirmed" && Text(booking, "status") == "cancelled")
                continue;
        } else {
            const json apartment = booking.value("apartment", json());
            // A booking with no apartment object passes the apartment filter.
            if (!param("apartmentId").empty() && apartment.is_object()
                && Text(apartment, "id") != param("apartmentId"))
                continue;
            if (param("showCancellation") != "true" && Text(booking, "type") == "cancellation")
                continue;
        }
        matching.push_back(booking);
    }
    status = 200;
    // The Bentral flavour returns every match unpaged.
    if (flavour_ == TChannelFlavour::Bentral)
        return {{"data", matching}};
    const int pageSize =
        std::max(1, std::stoi(param("pageSize").empty() ? "25" : param("pageSize")));
    const int page = std::max(1, std::stoi(param("page").empty() ? "1" : param("page")));
    const int count = static_cast<int>(matching.size());
    // Rounds up and never returns fewer than one page. For example, 30 matches with pageSize 25
    // give 2 pages, and page 2 returns indices 25 to 29; a page past the end returns an empty
    // slice.
    const int pages = std::max(1, (count + pageSize - 1) / pageSize);
    json slice = json::array();
    for (int i = (page - 1) * pageSize; i < std::min(count, page * pageSize); ++i)
        slice.push_back(matching[static_cast<std::size_t>(i)]);
    return {{"page_count", pages}, {"page", page}, {"total_items", count}, {"bookings", slice}};
}

// The untyped pointers are the `httplib` request and response passed by the handler lambda in
// `Start`.
void TFakeChannelApi::Handle(const void* rawRequest, void* rawResponse) {
    const auto& request = *static_cast<const httplib::Request*>(rawRequest);
    auto& response = *static_cast<httplib::Response*>(rawResponse);
    TFakeChannelRequest seen;
    seen.Method = request.method;
    const auto question = request.target.find('?');
    seen.RawPath = request.target.substr(0, question);
    seen.Query = question == std::string::npos ? "" : request.target.substr(question + 1);
    for (const auto& [name, value] : request.params)
        seen.Params[name] = value;
    for (const auto& [name, value] : request.headers)
        seen.Headers[name] = value;
    seen.Body = request.body;
    const auto segments = Segments(seen.RawPath);
    // Rebuilds a decoded path without a leading slash: "/api/reservations/12/" becomes
    // "api/reservations/12".
    for (const auto& segment : segments)
        seen.Path += (seen.Path.empty() ? "" : "/") + segment;

    // Held until return, so requests are handled one at a time and never interleave with test
    // setters.
    std::lock_guard lock(mutex_);
    requests_.push_back(seen);
    const auto answer = [&response](int status, const json& body) {
        response.status = status;
        response.set_content(body.dump(), "application/json");
    };
    if (!redirects_.empty()) {
        response.status = 301;
        // Keeps the original path and query on the redirect target, so a client that follows it
        // reaches the same route.
        response.set_header("Location", redirects_.front() + seen.RawPath.substr(1)
                                            + (seen.Query.empty() ? "" : "?" + seen.Query));
        redirects_.pop_front();
        return;
    }
    // Requires exact values for all three headers; any mismatch is logged to `problems_` for the
    // test to assert on.
    if (request.get_header_value("API-key") != apiKey_
        || request.get_header_value("User-Agent") != "Vesk"
        || request.get_header_value("Cache-Control") != "no-cache") {
        problems_.push_back(seen.Method + " " + seen.Path + ": missing or wrong headers");
        answer(401, {{"detail", "unauthorised"}});
        return;
    }
    if (const auto at = forcedAt_.find(requests_.size()); at != forcedAt_.end()) {
        response.status = at->second.first;
        response.set_content(at->second.second, "application/json");
        return;
    }
    if (!forced_.empty()) {
        response.status = forced_.front().first;
        response.set_content(forced_.front().second, "application/json");
        forced_.pop_front();
        return;
    }

    const bool reservations =
        segments.size() >= 2 && segments[0] == "api" && segments[1] == "reservations";
    if (reservations && segments.size() == 2 && seen.Method == "GET") {
        int status = 200;
        const json list = ReadList(seen, status);
        answer(status, list);
        return;
    }
    if (reservations && segments.size() == 2 && seen.Method == "POST") {
        const json body = json::parse(seen.Body, nullptr, false);
        // A missing departureDate compares as "" and is rejected, as is a departure earlier than
        // the arrival.
        if (!body.is_object() || Text(body, "arrivalDate").empty()
            || Text(body, "departureDate") < Text(body, "arrivalDate")) {
            answer(400, {{"validation_messages", {{"departureDate", "before arrival"}}}});
            return;
        }
        // Ids count up from `nextId_`. The map key is the string, while the stored and returned id
        // is an integer.
        const std::string id = std::to_string(++nextId_);
        json booking = {
            {"id", std::stoi(id)}, {"type", "reservation"}, {"created-at", "2026-07-01 09:00"}};
        Apply(booking, body);
        bookings_[id] = booking;
        answer(200, {{"id", std::stoi(id)}});
        return;
    }
    if (reservations && segments.size() == 3) {
        const auto found = bookings_.find(segments[2]);
        if (found == bookings_.end()) {
            answer(404, {{"detail", "not found"}});
            return;
        }
        if (seen.Method == "PUT") {
            const json body = json::parse(seen.Body, nullptr, false);
            if (!body.is_object()) {
                answer(400, {{"detail", "no JSON"}});
                return;
            }
            Apply(found->second, body);
            answer(200, {{"id", found->second["id"]}});
            return;
        }
        // Keeps the entry and marks it cancelled, so a listing with showCancellation=true still
        // returns it.
        if (seen.Method == "DELETE") {
            found->second["type"] = "cancellation";
            found->second["status"] = "cancelled";
            answer(200, {{"id", found->second["id"]}});
            return;
        }
    }
    if (reservations && segments.size() == 4 && segments[3] == "price-elements") {
        const auto found = priceElements_.find(segments[2]);
        if (found == priceElements_.end()) {
            answer(404, {{"detail", "not found"}});
            return;
        }
        answer(200, {{"priceElements", found->second}});
        return;
    }
    // A GET, PUT or DELETE on a three-segment path that matches none of the branches above reaches
    // the final 404, "no such path".
    if (segments.size() == 2 && segments[0] == "api" && segments[1] == "apartment") {
        answer(200, {{"apartments", apartments_}});
        return;
    }
    if (segments.size() == 3 && segments[0] == "api" && segments[1] == "apartment") {
        for (const auto& apartment : apartments_)
            if (Text(apartment, "id") == segments[2]) {
                answer(200, {{"id", apartment["id"]},
                             {"name", apartment["name"]},
                             {"rooms", {{"maxOccupancy", apartment.value("maxOccupancy", 2)}}}});
                return;
            }
        answer(404, {{"detail", "not found"}});
        return;
    }
    // Always reports that no apartments are available.
    if (seen.Path == "booking/checkApartmentAvailability") {
        answer(200, {{"availableApartments", json::array()}});
        return;
    }
    answer(404, {{"detail", "no such path"}});
}

} // namespace vesk::test
