#pragma once

// A till on the suite's database: its own connection and the managers behind finishing a
// sale and the lists, as a second till in the shop has them.

#include "config/TAppSettings.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "journal/TDocManagerPosDocuments.h"
#include "journal/TPosManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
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
        tables = std::make_unique<TTableManager>(*connection, clock);
        environment = std::make_unique<TDbDocEnvironment>(connection.get(), login);
        documents = std::make_unique<TDocManager>(connection.get(), environment.get());
        partners = std::make_unique<TPartnerManager>(*connection, *tables, clock);
        paymentDocuments = std::make_unique<TDocManagerPaymentDocuments>(*documents);
        settings.OwnerId = 2;
        payments = std::make_unique<TPartnerPaymentManager>(*connection, *tables, *partners,
                                                            *paymentDocuments, settings, clock);
        payments->SetCurrentUser(login);
        services = std::make_unique<TCheckoutServices>(Parts(login));
        posDocuments = std::make_unique<TDocManagerPosDocuments>(*connection, *documents);
        journal =
            std::make_unique<TPosManager>(*connection, *tables, *posDocuments, nullptr, clock);
        TDocListServices::TParts listParts;
        listParts.Documents = documents.get();
        listParts.Tables = tables.get();
        listParts.Partners = partners.get();
        listParts.Payments = payments.get();
        listParts.Journal = journal.get();
        listParts.Settings = &settings;
        listParts.Operator = [login] { return login; };
        lists = std::make_unique<TDocListServices>(std::move(listParts));
    }
    /// What a checkout over this till's managers is made of.
    TCheckoutServices::TParts Parts(const std::string& login) {
        TCheckoutServices::TParts parts;
        parts.Documents = documents.get();
        parts.Tables = tables.get();
        parts.Partners = partners.get();
        parts.Payments = payments.get();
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
    std::unique_ptr<TTableManager> tables;
    std::unique_ptr<TDbDocEnvironment> environment;
    std::unique_ptr<TDocManager> documents;
    std::unique_ptr<TPartnerManager> partners;
    std::unique_ptr<TDocManagerPaymentDocuments> paymentDocuments;
    std::unique_ptr<TPartnerPaymentManager> payments;
    std::unique_ptr<TCheckoutServices> services;
    std::unique_ptr<TDocManagerPosDocuments> posDocuments;
    std::unique_ptr<TPosManager> journal;
    std::unique_ptr<TDocListServices> lists;
};

} // namespace vesk::test
