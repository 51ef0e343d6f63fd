#pragma once

// Guest registration with the tourist authority (variables ETURIZEM_*).

#include <string>

namespace vesk {

struct TETurizemSettings {
    bool Active = false;
    std::string UserName;
    std::string Password; ///< never logged
    std::string CertSerial;
    bool UseTest = false;
    int TimeOut = 0;
};

} // namespace vesk
