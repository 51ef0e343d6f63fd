#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl keycard list: the key cards valid today, one line per card and reader, codes
/// masked unless --show-codes.
class TKeycardListCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "keycard list"; }
    [[nodiscard]] std::string Usage() const override {
        return "keycard list [--hostel ID] [--resource ID] [--all-rooms] [--show-codes] "
               "[--database DB] [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Lists the key cards valid today (--all-rooms: also those of the entrance and "
               "other readers without a room).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override {
        return {"all-rooms", "show-codes"};
    }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

/// veskctl keycard revoke CODE: withdraws the card from one reader (--reader, the entrance
/// rule included) or from every reader of a property (--hostel, by default each property
/// the card opens), telling the door-reader service over the broker first. Without a
/// broker nothing is revoked: the doors would still open.
class TKeycardRevokeCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "keycard revoke"; }
    [[nodiscard]] std::string Usage() const override {
        return "keycard revoke CODE [--reader ID | --hostel ID] [--mqtt-host H] [--mqtt-port P] "
               "[--mqtt-user U] [--mqtt-password-file F] [--database DB] "
               "[--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Withdraws a key card from its door readers (over the broker) and deletes its "
               "permissions.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
