#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl channel sync [--days N]: pulls the channel manager's reservations from today to
/// today + N days (61 by default) into the bookings, as the till's timer does, printing each
/// room as it is read. The service, its key and whether it is on come from the database
/// (CHANNEL_MANAGER_TYPE, HOSTEL_SMOOBU_SECRET, HOSTEL_SMOOBU_ACTIVE); --url and --ca-file
/// reach another address of it (a test service). Exit code 0 only when every room was read.
class TChannelSyncCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "channel sync"; }
    [[nodiscard]] std::string Usage() const override {
        return "channel sync [--days N] [--url URL] [--ca-file FILE.pem] [--timeout MS] "
               "[--database DB] [--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Pulls the channel manager's reservations of the coming days into the bookings.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
