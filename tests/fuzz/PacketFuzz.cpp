// The packet reader and the comma-text reader on arbitrary bytes.

#include "fuzz/FuzzTarget.h"
#include "fuzz/PacketFuzzCheck.h"
#include "log/Log.h"

namespace vesk::fuzz {

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (StopLog(), true); // thousands of refusals; not under test
    (void)quiet;
    return CheckPacketInput(data, size);
}

} // namespace vesk::fuzz
