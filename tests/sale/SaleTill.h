#pragma once

// A till on the suite's database: its own connection and the managers behind finishing a
// sale and the lists, as a second till in the shop has them.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "journal/TPosManager.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TDocListServices.h"
#include "sale/TOrderVersion.h"

#include <memory>
#include <string>

namespace vesk::test {

/// One till: its own connection and managers on the suite's database, as a second till in
/// the shop has.
struct TSaleTill {
    explicit TSaleTill(const TConnectionParams& params, const std::string& login) {
        connection = std::make_unique<TDbConnection>(params);
        connected = connection->Connect();
        settings.OwnerId = 2;
        root = std::make_unique<TAppRoot>(settings, *connection, clock);
        root->CreateUserManager(false);
        root->UseOperator(login);
        connected = root->ConnectManagers(TAppRoot::TUpTo::Pos) && connected;
        tables = root->Tables();
        environment = root->DocEnvironment();
        documents = root->Documents();
        partners = root->Partners();
        payments = root->Payments();
        journal = root->Pos();
        services = std::make_unique<TCheckoutServices>(Parts(login));
        TDocListServices::TParts listParts;
        listParts.Documents = documents;
        listParts.Tables = tables;
        listParts.Partners = partners;
        listParts.Payments = payments;
        listParts.Journal = journal;
        listParts.Settings = &settings;
        listParts.Operator = [login] { return login; };
        lists = std::make_unique<TDocListServices>(std::move(listParts));
    }
    /// What a checkout over this till's managers is made of.
    TCheckoutServices::TParts Parts(const std::string& login) {
        TCheckoutServices::TParts parts;
        parts.Documents = documents;
        parts.Tables = tables;
        parts.Partners = partners;
        parts.Payments = payments;
        parts.Settings = &settings;
        parts.Operator = [login] { return login; };
        return parts;
    }
    /// The stored order as this till reads it now.
    std::string VersionOf(int uniq) {
        const auto stored = documents->Load(uniq);
        return stored ? TOrderVersion::Of(*stored) : std::string();
    }

    TSystemClock clock;
    TAppSettings settings;
    bool connected = false;
    std::unique_ptr<TDbConnection> connection;
    std::unique_ptr<TAppRoot> root;
    // The root's managers.
    TTableManager* tables = nullptr;
    IDocEnvironment* environment = nullptr;
    TDocManager* documents = nullptr;
    TPartnerManager* partners = nullptr;
    TPartnerPaymentManager* payments = nullptr;
    TPosManager* journal = nullptr;
    std::unique_ptr<TCheckoutServices> services;
    std::unique_ptr<TDocListServices> lists;
};

} // namespace vesk::test
