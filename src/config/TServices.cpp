/*
 * Holds the service account and rebuilds the maker's addresses from WebHost whenever SetServer
 * stores a server name.
 */
#include "config/TServices.h"

#include <utility>

namespace vesk {

void TServices::SetServer(std::string value) {
    Server = std::move(value);
    UrlRemoteSupport = WebHost + "/help/TeamViewerQS.exe";
    UrlProduct = WebHost + "/products/vesk/";
    UrlHelp = UrlProduct + "help/";
    UrlUpdate = UrlProduct + "downloads/";
    UrlResources = UrlUpdate + "resources/";
    UrlReports = UrlUpdate + "reports/";
}

} // namespace vesk
