/*
 * Translates operator texts through the gettext domain "veskpos" and points that domain at a
 * message folder.
 */
#include "pos/Tr.h"

#include <libintl.h>

#include <system_error>

namespace vesk {

namespace {
constexpr const char* Domain = "veskpos";
}

QString Tr(const char* text) {
    return QString::fromUtf8(dgettext(Domain, text));
}

bool BindCatalogue(std::initializer_list<std::filesystem::path> candidates) {
    for (const auto& folder : candidates) {
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error))
            continue;
        // Only the first existing folder is tried: if binding there fails, later candidates are
        // not.
        return bindtextdomain(Domain, folder.c_str()) != nullptr
               && bind_textdomain_codeset(Domain, "UTF-8") != nullptr;
    }
    return false;
}

} // namespace vesk
