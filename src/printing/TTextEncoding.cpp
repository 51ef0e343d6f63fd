/*
 * Converts text between UTF-8 and a named code page with iconv. Each character or byte that cannot
 * be converted is replaced with "?" and conversion goes on. An unknown code-page name yields an
 * empty string.
 */
#include "printing/TTextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace vesk {
namespace {

std::string Convert(const std::string& text, const char* from, const char* to, bool fromUtf8) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string result;
    result.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    // Output goes through a 256-byte buffer. E2BIG only means the buffer filled; what was written
    // is already appended, so the loop simply runs again.
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // A character without a form here (or a broken sequence): "?" and on.
        result.push_back('?');
        std::size_t skip = 1;
        if (fromUtf8) {
            const auto lead = static_cast<unsigned char>(*in);
            // From UTF-8, the whole sequence is skipped by its lead byte: 0xC5 skips 2 bytes and
            // 0xE2 skips 3. The skip is capped at the bytes left.
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    return result;
}

} // namespace

std::string TTextEncoding::FromUtf8(const std::string& text, const char* codePage) {
    return Convert(text, "UTF-8", codePage, true);
}

std::string TTextEncoding::ToUtf8(const std::string& bytes, const char* codePage) {
    return Convert(bytes, codePage, "UTF-8", false);
}

} // namespace vesk
