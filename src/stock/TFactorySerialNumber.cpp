/*
 * Joins a serial's year, series and number into one string with no separators.
 */
#include "stock/TFactorySerialNumber.h"

#include "data/SqlText.h"

namespace vesk {

std::string TFactorySerialNumber::FullSerial() const {
    return PadNumber(Year, 2) + PadNumber(Serie, 5) + PadNumber(SerialNumber, 9);
}

} // namespace vesk
