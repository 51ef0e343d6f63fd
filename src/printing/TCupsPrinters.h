#pragma once

#include <string>
#include <vector>

namespace vesk {

/// The print queues the local CUPS server offers, for the printer choices of the settings.
class TCupsPrinters {
public:
    /// Queue names (instances as "queue/instance"), sorted; empty when CUPS cannot be reached.
    [[nodiscard]] static std::vector<std::string> Names();
};

} // namespace vesk
