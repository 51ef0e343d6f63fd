#pragma once

#include "printing/TPrintJob.h"
#include "printing/TPrinterAddress.h"

#include <chrono>
#include <string>

namespace vesk {

/// Sends finished printer bytes to a receipt printer and tells whether the printer took
/// the job.
///
/// Over TCP the stream is followed by the real-time status request (DLE EOT 1); the job is
/// complete when the printer answers with an online status, so a printer that takes the
/// bytes but never answers does not count as printed. A device file is complete when every
/// byte is written and the file closes without error. A raw CUPS job is complete when the
/// print server reports it completed.
class TRawPrinterPort {
public:
    explicit TRawPrinterPort(std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : timeout_(timeout) {}

    [[nodiscard]] TPrintJob Send(const TPrinterAddress& address, const std::string& bytes,
                                 const std::string& title) const;

private:
    [[nodiscard]] TPrintJob SendTcp(const TPrinterAddress& address, const std::string& bytes) const;
    [[nodiscard]] TPrintJob SendFile(const TPrinterAddress& address,
                                     const std::string& bytes) const;

    std::chrono::milliseconds timeout_;
};

} // namespace vesk
