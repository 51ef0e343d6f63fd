/*
 * Maps each TCommand to the name it travels under, and maps names back, through one constant table
 * indexed by the enumerator's value. CommandName indexes the table directly. CommandFromName
 * searches it linearly and casts the position it finds back to the enum. The table order must
 * therefore match the declaration order exactly.
 */
#include "messaging/TCommand.h"

#include <array>

namespace vesk {
namespace {

// Indexed by the enumerator's value; kept in declaration order.
constexpr std::array<std::string_view, CommandCount> Names = {
    "REFRESH_REPORT",
    "REFRESH_LOGO",
    "DELETE_FILE",
    "LOGOUT",
    "SHOW_MESSAGE",
    "RELOAD_SETTINGS",
    "FLUSH_CACHE",
    "SLAVE_COPY_PARTNER",
    "SLAVE_COPY_PRODUCT",
    "MQTT_PING",
    "FURS_SEND",
    "FURS_ACTIVE",
    "FURS_UPDATE_SETTINGS",
    "INVENTORY_MODE",
    "DOWNLOAD_FILE",
    "UPLOAD_FILE",
    "SEND_SMS",
    "RESET_REPORT",
    "POS_EVENT",
    "VELMORA_TEST",
    "VELMORA_HELP",
    "VELMORA_APPUPDATE",
    "VELMORA_SETDB",
    "VELMORA_SERVERLIST_REQ",
    "VELMORA_SERVERLIST_RES",
    "VELMORA_SENDCODE",
    "MQTT_SEND_INFO",
    "MQTT_CONNECTED",
    "MQTT_DISCONNECTED",
    "MQTT_SET_MASTER",
    "RFID_PROCESSCARD",
    "RFID_RESETREADER",
    "RFID_KEYDATA",
    "RFID_CLEANED",
    "RFID_ADDKEY",
    "RFID_DELETEKEY",
    "RFID_BEEP",
    "RFID_OPENDOOR",
    "RFID_ERROR",
    "RFID_OK",
    "RFID_READERS_REQ",
    "RFID_READERS_ANS",
    "RFID_KEYLIST_REQ",
    "RFID_KEYLIST_ANS",
    "RFID_HELLO_REQ",
    "RFID_HELLO_ANS",
    "ROOM_OCCUPANCY",
    "REFRESH_DISPLAY",
    "ENUM_DISPLAYS_REQ",
    "ENUM_DISPLAYS_ANS",
    "SLAVE_SAVE_DOC",
};

// This catches only a mismatch between the last enumerator and CommandCount. A reordered or
// misspelt entry still compiles, so the table and the enum have to be edited together.
static_assert(static_cast<std::size_t>(TCommand::SLAVE_SAVE_DOC) + 1 == CommandCount,
              "every command needs its name");

} // namespace

std::string_view CommandName(TCommand command) {
    const auto index = static_cast<std::size_t>(command);
    // Unknown is 0xFF, which lies beyond the table, so Unknown and any other out-of-range value
    // give an empty name.
    return index < Names.size() ? Names[index] : std::string_view();
}

std::optional<TCommand> CommandFromName(std::string_view name) {
    // A linear scan over the 51 entries with exact, case-sensitive comparison: "mqtt_ping" is not
    // found.
    for (std::size_t index = 0; index < Names.size(); ++index)
        if (Names[index] == name)
            return static_cast<TCommand>(index);
    // The caller gets nullopt, not TCommand::Unknown, and has to map it itself.
    return std::nullopt;
}

} // namespace vesk
