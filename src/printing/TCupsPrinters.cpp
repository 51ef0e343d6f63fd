/*
 * Lists the local CUPS destinations by name, joining an instance with a slash as "queue/instance",
 * and returns them sorted.
 */
#include "printing/TCupsPrinters.h"

#include <cups/cups.h>

#include <algorithm>

namespace vesk {

std::vector<std::string> TCupsPrinters::Names() {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    std::vector<std::string> names;
    // Clamping keeps a non-positive count from converting to a huge size; the loop then adds
    // nothing.
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        const cups_dest_t& destination = destinations[index];
        std::string name = destination.name ? destination.name : "";
        if (destination.instance) {
            name += std::string("/") + destination.instance;
        }
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
    cupsFreeDests(count, destinations);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vesk
