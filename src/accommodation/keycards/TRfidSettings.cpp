/*
 * Takes each reader code from the variable store and keeps the built-in default when the variable
 * comes back empty.
 */
#include "accommodation/keycards/TRfidSettings.h"

#include "config/IVariableStore.h"

namespace vesk {

void TRfidSettings::LoadDb(IVariableStore& store) {
    const std::string admin = store.GetVariable("RFID_ADMIN_PASS", true);
    const std::string door = store.GetVariable("RFID_DOOR_PASS", true);
    AdminPass = admin.empty() ? kDefaultAdminPass : admin;
    DoorPass = door.empty() ? kDefaultDoorPass : door;
}

} // namespace vesk
