#pragma once

#include <string>

namespace vesk {

/// The last serial number handed out in a bar code's series.
class TFactorySerialNumber {
public:
    int Year = 0;
    int Serie = 0;
    int SerieSize = 0;
    int SerialNumber = 0;

    /// Year to 2 digits, series to 5 and number to 9, each padded with 0 on the left (longer
    /// numbers are kept whole).
    [[nodiscard]] std::string FullSerial() const;
};

} // namespace vesk
