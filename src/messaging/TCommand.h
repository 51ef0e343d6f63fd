#pragma once

// The commands packets carry between workstations, displays, door readers and the
// management tool. The name travels as text, so the order here is only ours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

enum class TCommand : std::uint8_t {
    REFRESH_REPORT,
    REFRESH_LOGO,
    DELETE_FILE,
    LOGOUT,
    SHOW_MESSAGE,
    RELOAD_SETTINGS,
    FLUSH_CACHE,
    SLAVE_COPY_PARTNER,
    SLAVE_COPY_PRODUCT,
    MQTT_PING,
    FURS_SEND,
    FURS_ACTIVE,
    FURS_UPDATE_SETTINGS,
    INVENTORY_MODE,
    DOWNLOAD_FILE,
    UPLOAD_FILE,
    SEND_SMS,
    RESET_REPORT,
    POS_EVENT,
    VELMORA_TEST,
    VELMORA_HELP,
    VELMORA_APPUPDATE,
    VELMORA_SETDB,
    VELMORA_SERVERLIST_REQ,
    VELMORA_SERVERLIST_RES,
    VELMORA_SENDCODE,
    MQTT_SEND_INFO,
    MQTT_CONNECTED,
    MQTT_DISCONNECTED,
    MQTT_SET_MASTER,
    RFID_PROCESSCARD,
    RFID_RESETREADER,
    RFID_KEYDATA,
    RFID_CLEANED,
    RFID_ADDKEY,
    RFID_DELETEKEY,
    RFID_BEEP,
    RFID_OPENDOOR,
    RFID_ERROR,
    RFID_OK,
    RFID_READERS_REQ,
    RFID_READERS_ANS,
    RFID_KEYLIST_REQ,
    RFID_KEYLIST_ANS,
    RFID_HELLO_REQ,
    RFID_HELLO_ANS,
    ROOM_OCCUPANCY,
    REFRESH_DISPLAY,
    ENUM_DISPLAYS_REQ,
    ENUM_DISPLAYS_ANS,
    SLAVE_SAVE_DOC,
    /// A received name that is none of the above; such a packet is never acted upon.
    Unknown = 0xFF,
};

/// How many named commands there are (Unknown not counted).
inline constexpr std::size_t CommandCount = 51;

/// The name as it travels, "MQTT_CONNECTED" for TCommand::MQTT_CONNECTED; empty for Unknown.
[[nodiscard]] std::string_view CommandName(TCommand command);

/// The command of a received name (exact case); nullopt when the name is not known.
[[nodiscard]] std::optional<TCommand> CommandFromName(std::string_view name);

} // namespace vesk
