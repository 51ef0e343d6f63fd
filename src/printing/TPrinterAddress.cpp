/*
 * Reads a printer setting into a printer address by its prefix: "pdf:" names a folder, "escpos:" a
 * receipt printer reached over TCP, a device file or a raw CUPS queue, and any other text is taken
 * whole as a page printer queue. Every rejected form returns nullopt, never a partial address.
 */
#include "printing/TPrinterAddress.h"

#include <charconv>

namespace vesk {
namespace {

// Accepts only a whole decimal number within lowest..highest inclusive; empty text, a plus sign,
// spaces or trailing characters such as "42x" give nullopt.
std::optional<int> Number(const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < lowest
        || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::optional<TPrinterAddress> TPrinterAddress::Parse(const std::string& setting) {
    TPrinterAddress address;
    if (StartsWith(setting, "pdf:")) {
        address.Kind = TKind::PdfFolder;
        address.Path = setting.substr(4);
        if (address.Path.empty() || address.Path.front() != '/') {
            return std::nullopt;
        }
        return address;
    }
    // Without the receipt prefix the whole setting, even an empty one, becomes the queue of a page
    // printer.
    if (!StartsWith(setting, "escpos:")) {
        address.Queue = setting;
        return address;
    }
    std::string rest = setting.substr(7);
    const std::size_t query = rest.find('?');
    if (query != std::string::npos) {
        const std::string options = rest.substr(query + 1);
        rest.resize(query);
        if (!StartsWith(options, "columns=")) {
            return std::nullopt;
        }
        const auto columns = Number(options.substr(8), 16, 80);
        if (!columns) {
            return std::nullopt;
        }
        address.Columns = *columns;
    }
    if (StartsWith(rest, "tcp://")) {
        address.Kind = TKind::EscPosTcp;
        std::string host = rest.substr(6);
        // The last colon splits off the port, so "printer:9100" gives host "printer" and port
        // 9100; without a colon the default port stays, and a host holding ']' is kept whole with
        // no port read.
        const std::size_t colon = host.rfind(':');
        if (colon != std::string::npos && host.find(']') == std::string::npos) {
            const auto port = Number(host.substr(colon + 1), 1, 65535);
            if (!port) {
                return std::nullopt;
            }
            address.Port = *port;
            host.resize(colon);
        }
        if (host.empty()) {
            return std::nullopt;
        }
        address.Host = host;
    } else if (StartsWith(rest, "file:")) {
        address.Kind = TKind::EscPosFile;
        address.Path = rest.substr(5);
        if (address.Path.empty() || address.Path.front() != '/') {
            return std::nullopt;
        }
    } else if (StartsWith(rest, "cups:")) {
        address.Kind = TKind::EscPosCups;
        address.Queue = rest.substr(5);
        if (address.Queue.empty()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return address;
}

} // namespace vesk
