#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl db init --database NAME [--demo] [--directory]: creates a database from db/ (and
/// the demo data); with --directory the application directory database instead.
class TDbInitCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "db init"; }
    [[nodiscard]] std::string Usage() const override {
        return "db init --database NAME [--demo] [--directory] [--schema-dir DIR] [--host H "
               "--port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Creates (or re-creates) a database with the till's schema; --demo adds the demo "
               "data; --directory builds the application directory database instead.";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] std::set<std::string> FlagOptions() const override {
        return {"demo", "directory"};
    }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
