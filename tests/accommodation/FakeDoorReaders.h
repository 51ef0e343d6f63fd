#pragma once

// The door-reader service as the till's tests see it: a client on the real broker that
// hears the RFID_* packets of one database topic and keeps, per reader, the keys it would
// now let in.

#include "messaging/MqttTestSupport.h"
#include "messaging/TXmlPacket.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::test {

class TFakeDoorReaders {
public:
    explicit TFakeDoorReaders(const std::string& topic)
        : peer_(UniqueName("RFID-SERVICE")) {
        peer_.Subscribe(topic);
    }

    /// The RFID packets heard so far, in order.
    std::vector<TXmlPacket> Commands() {
        std::vector<TXmlPacket> commands;
        for (const auto& message : peer_.Messages())
            if (auto packet = TXmlPacket::Parse(message.Payload))
                commands.push_back(*packet);
        return commands;
    }

    /// Waits until a packet of that command has come.
    bool WaitFor(TCommand command) {
        return peer_
            .WaitFor([command](const TReceived& message) {
                auto packet = TXmlPacket::Parse(message.Payload);
                return packet && packet->Command == command;
            })
            .has_value();
    }

    /// Reader id -> the keys it lets in after every packet heard.
    std::map<std::string, std::set<std::string>> Keys() {
        std::map<std::string, std::set<std::string>> keys;
        for (const auto& packet : Commands()) {
            const auto readers = Split(packet.Value("ReaderId"));
            switch (packet.Command) {
            case TCommand::RFID_ADDKEY:
                for (const auto& reader : readers)
                    keys[reader].insert(packet.Value("Key"));
                break;
            case TCommand::RFID_DELETEKEY:
                for (const auto& reader : readers)
                    keys[reader].erase(packet.Value("Key"));
                break;
            case TCommand::RFID_RESETREADER: {
                const auto list = Split(packet.Value("KeyList"));
                for (const auto& reader : readers)
                    keys[reader] = std::set<std::string>(list.begin(), list.end());
                break;
            }
            default:
                break;
            }
        }
        return keys;
    }

    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> parts;
        std::stringstream stream(text);
        std::string part;
        while (std::getline(stream, part, '/'))
            if (!part.empty())
                parts.push_back(part);
        return parts;
    }

private:
    TPeer peer_;
};

} // namespace vesk::test
