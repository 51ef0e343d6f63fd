#pragma once

#include <string>
#include <utility>

namespace vesk {

/// A file attached to a document.
struct TDocAtt {
    int Index = 0;
    std::string FileName;
    std::string Description;

    TDocAtt() = default;
    TDocAtt(int index, std::string fileName, std::string description)
        : Index(index)
        , FileName(std::move(fileName))
        , Description(std::move(description)) {}
};

} // namespace vesk
