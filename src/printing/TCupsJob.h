#pragma once

#include "printing/TPrintJob.h"

#include <chrono>
#include <string>

namespace vesk {

/// One job on a CUPS queue: the document is handed over and the job followed until the
/// print server reports it completed, stopped, cancelled or aborted, or the time runs out.
class TCupsJob {
public:
    /// `format`: "application/pdf" for pages, "application/vnd.cups-raw" for printer bytes.
    /// An empty queue is the system's default printer.
    [[nodiscard]] static TPrintJob Print(const std::string& queue, const std::string& title,
                                         const std::string& format, const std::string& content,
                                         std::chrono::milliseconds timeout);
};

} // namespace vesk
