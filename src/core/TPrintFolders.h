#pragma once

#include <filesystem>

namespace vesk {

/// Where the printing module keeps templates and puts the PDF copies of documents.
struct TPrintFolders {
    std::filesystem::path Reports;
    std::filesystem::path Export;
};

} // namespace vesk
