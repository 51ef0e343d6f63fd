/*
 * Provides the settings screen's services by delegating to optional parts; a missing part gives an
 * empty list or false. Display discovery installs a packet listener, marks it as listening and
 * sends the request. `EndDisplayRequest`, also run by the destructor, removes that listener.
 */
#include "sale/TSettingsServices.h"

#include "data/TDataset.h"
#include "data/TTableManager.h"
#include "log/Log.h"
#include "messaging/TCommand.h"
#include "messaging/TMqttManager.h"
#include "messaging/TXmlPacket.h"
#include "printing/TPrintManager.h"

namespace vesk {

TSettingsServices::TSettingsServices(TParts parts)
    : parts_(std::move(parts)) {}

TSettingsServices::~TSettingsServices() {
    // Removes a listener this object still has installed, so answers stop reaching `found` once
    // the services are gone.
    EndDisplayRequest();
}

std::vector<TSettingsChoice> TSettingsServices::Templates(int docTypeId) {
    std::vector<TSettingsChoice> choices;
    if (!parts_.Print) {
        return choices;
    }
    auto rows = parts_.Print->GetTemplates(docTypeId, true);
    // A null result gives an empty list, and the loop stops at the first row that `MoveTo` cannot
    // reach.
    for (std::size_t row = 0; rows && row < rows->RowCount() && rows->MoveTo(row); ++row) {
        choices.push_back({static_cast<int>(rows->AsInt64("ID")), rows->AsText("NAME")});
    }
    return choices;
}

std::vector<TSettingsChoice> TSettingsServices::DocumentTypes() {
    std::vector<TSettingsChoice> choices;
    if (!parts_.Tables) {
        return choices;
    }
    auto rows = parts_.Tables->Load_2(TAppTableType::ttDocumentType, "", "ID", false);
    if (!rows) {
        return choices;
    }
    const auto id = rows->FindColumn("ID");
    const auto description = rows->FindColumn("DESCRIPTION");
    const auto active = rows->FindColumn("IS_ACTIVE");
    // Without an ID or DESCRIPTION column the list is empty. Rows are skipped as inactive only
    // when an IS_ACTIVE column exists and holds "0".
    if (!id || !description) {
        return choices;
    }
    for (std::size_t row = 0; row < rows->RowCount(); ++row) {
        if (active && rows->At(row, *active).AsText() == "0") {
            continue;
        }
        choices.push_back(
            {static_cast<int>(rows->At(row, *id).AsInt64()), rows->At(row, *description).AsText()});
    }
    return choices;
}

std::vector<std::string> TSettingsServices::Printers() {
    return parts_.Printers ? parts_.Printers() : std::vector<std::string>();
}

bool TSettingsServices::SaveSettings() {
    return parts_.SaveSettings && parts_.SaveSettings();
}

bool TSettingsServices::SaveLocalSettings() {
    return parts_.SaveLocalSettings && parts_.SaveLocalSettings();
}

bool TSettingsServices::SetVariable(const std::string& name, const std::string& value) {
    return parts_.Tables && parts_.Tables->SetVariable(name, value, true);
}

bool TSettingsServices::RequestDisplays(const std::string& displayName, TDisplayFound found) {
    if (!parts_.Mqtt || !parts_.ListenForDisplays) {
        LogMessage(4, "(Enum displays): no messaging");
        return false;
    }
    // The listener is installed before the request is sent, so an immediate answer is not lost.
    // Only `ENUM_DISPLAYS_ANS` packets reach `found`, once per answer with its `DisplayId`. If the
    // send fails, the listener stays installed until `EndDisplayRequest`.
    parts_.ListenForDisplays([found = std::move(found)](const TXmlPacket& packet) {
        if (packet.Command == TCommand::ENUM_DISPLAYS_ANS && found) {
            found(packet.Value("DisplayId"));
        }
    });
    listening_ = true;
    if (!parts_.Mqtt->SendEnumDisplaysReq(displayName)) {
        LogMessage(4, "(Enum displays): the request was not sent");
        return false;
    }
    return true;
}

void TSettingsServices::EndDisplayRequest() {
    // The listener is removed only when this object installed one, so an unrelated listener is
    // left alone.
    if (listening_ && parts_.ListenForDisplays) {
        parts_.ListenForDisplays({});
    }
    listening_ = false;
}

} // namespace vesk
