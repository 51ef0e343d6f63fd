#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl db generate --database NAME [--products N] [--documents M]: adds a large data set
/// for benchmarks to an existing database (products with unique bar codes; receipts with
/// items and payments spread over the last year).
class TDbGenerateCommand final : public TAdminCommand {
public:
    static constexpr long kDefaultProducts = 200000;
    static constexpr long kDefaultDocuments = 100000;

    [[nodiscard]] std::string Name() const override { return "db generate"; }
    [[nodiscard]] std::string Usage() const override {
        return "db generate --database NAME [--products N] [--documents M] [--schema-dir DIR] "
               "[--host H --port P --user U --password-file F]";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Fills an existing database with a large data set for benchmarks (default 200000 "
               "products, 100000 documents).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override;
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
