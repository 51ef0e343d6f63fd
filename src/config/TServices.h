#pragma once

// The maker's services: the service account (variables SVC_USER, SVC_PASS, SVC_SERVER) and
// the update, resource, report and help addresses built from the maker's web host. The
// addresses carry no scheme; callers put "http://" in front.

#include <string>

namespace vesk {

struct TServices {
    std::string Server;
    std::string User;
    std::string Pass; ///< never logged
    std::string UrlRemoteSupport;
    std::string UrlUpdate;
    std::string SkypeSupport; ///< remote-support contact handle, from the build
    std::string UrlProduct;
    std::string UrlHelp;
    std::string UrlResources;
    std::string UrlReports;
    /// The maker's web host the addresses are built from; from the build.
    std::string WebHost;

    /// Stores the server name and rebuilds the addresses from WebHost.
    void SetServer(std::string value);
};

} // namespace vesk
