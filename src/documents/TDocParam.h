#pragma once

#include <string>
#include <utility>

namespace vesk {

/// A named free parameter of a document. Names are unique within a document.
struct TDocParam {
    int Index = 0; // position or group
    std::string ParName;
    std::string ParValue;
    std::string Extra;
    bool Visible = false; // shown on prints

    TDocParam() = default;
    TDocParam(int index, std::string name, std::string value, std::string extra, bool visible)
        : Index(index)
        , ParName(std::move(name))
        , ParValue(std::move(value))
        , Extra(std::move(extra))
        , Visible(visible) {}
};

} // namespace vesk
