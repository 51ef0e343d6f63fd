#pragma once

// A four-part program version, compared part by part (major, minor, release, build).

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

struct TVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;

    /// "a.b.c.d" split at "."; a missing or non-numeric part gives 0, parts after the
    /// fourth are ignored.
    [[nodiscard]] static TVersion Parse(std::string_view text);
    /// The four parts joined with ".".
    [[nodiscard]] std::string ToString() const;

    auto operator<=>(const TVersion&) const = default;
};

} // namespace vesk
