#pragma once

#include "sale/ISaleStatusServices.h"

#include <functional>
#include <string>

namespace vesk {

/// The connection report of the fiscal tile.
class TFiscalStatusText {
public:
    /// Lines joined with "\n": the verdict, the settings, the certificate's expiry and
    /// what the service answered. `translate` turns each operator text into the running
    /// language (none: the Slovenian source texts).
    [[nodiscard]] static std::string
    Report(const TFiscalStatus& status, bool echoOk, const std::string& answer,
           const std::function<std::string(const char*)>& translate = {});
};

} // namespace vesk
