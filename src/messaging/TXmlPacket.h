#pragma once

// One message between workstations: a small XML document naming a sender, a target, a
// command and a parameter list.

#include "messaging/TCommand.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// A packet as it is sent or was received. Only Sender, Target, Command and Params travel
/// in the XML; Topic, Qos and Retain are properties of the MQTT message.
///
/// Wire format: `<?xml version="1.0" encoding="UTF-8"?>` and a root `msg` with the children
/// `sender`, `target`, `command` (the command's name) and `params` (the parameters as comma
/// text, see TCommaText), in that order.
class TXmlPacket {
public:
    TXmlPacket() = default;
    /// A packet to send; `paramsText` is comma text. TopicResponse is set to `topic`.
    TXmlPacket(std::string topic, std::string sender, std::string target, TCommand command,
               std::string_view paramsText);
    /// The same with the parameters as a list.
    TXmlPacket(std::string topic, std::string sender, std::string target, TCommand command,
               std::vector<std::string> params);

    /// Reads a received payload. Returns nullptr, after logging why, when the text is not
    /// well-formed XML, has a document type (no DTDs or entities are ever loaded), has no
    /// root `msg` or lacks one of the four children. An unknown command name is not an
    /// error: Command is then TCommand::Unknown.
    [[nodiscard]] static std::unique_ptr<TXmlPacket> Parse(std::string_view xml);

    /// The XML text of the wire format.
    [[nodiscard]] std::string ToString() const;

    /// Params as comma text.
    [[nodiscard]] std::string ParamsText() const;
    /// The value after "=" of the first parameter; empty without parameters.
    [[nodiscard]] std::string FirstValue() const;
    /// The value of the parameter `name` (name=value, case ignored); empty when missing.
    [[nodiscard]] std::string Value(std::string_view name) const;

    std::vector<std::string> Params;
    TCommand Command = TCommand::Unknown;
    /// Client id or display name of the addressee; empty or "0" means every workstation.
    std::string Target;
    /// Client id of the sender; overwritten with our own client id when sent.
    std::string Sender;
    /// Empty means the manager's default topic.
    std::string Topic;
    std::string TopicResponse;
    int Qos = 0;
    bool Retain = false;
};

} // namespace vesk
