#pragma once

#include <string>

namespace vesk {

class IVariableStore;

/// The codes new door readers are set up with (variables RFID_ADMIN_PASS and
/// RFID_DOOR_PASS). They used to be built into the program; the defaults are those values.
struct TRfidSettings {
    static constexpr const char* kDefaultAdminPass = "12345678";
    static constexpr const char* kDefaultDoorPass = "1234";

    std::string AdminPass = kDefaultAdminPass; ///< eight digits; never logged
    std::string DoorPass = kDefaultDoorPass;   ///< four digits; never logged

    /// Reads the variables; a missing or empty one keeps its default.
    void LoadDb(IVariableStore& store);
};

} // namespace vesk
