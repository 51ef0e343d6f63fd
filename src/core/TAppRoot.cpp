/*
 * Creates the till's managers in a fixed dependency chain, handing each one references or pointers
 * to those made before it, and frees them in reverse. The Set* methods store outside collaborators
 * in members and, when the receiving manager already exists, pass them on at once. The Create*
 * steps pick up the stored values, so most setters work both before and after ConnectManagers.
 * ConnectManagers runs the steps up to a chosen stage and turns an exception into a logged false.
 * The accommodation managers are made lazily by LoadDbSettings or OpenAccommodation, and operator
 * changes reach them through OperatorChanged.
 */
#include "core/TAppRoot.h"

#include "config/TAppSettings.h"
#include "config/TDocTypeSummary.h"
#include "core/TAccommodationRoot.h"
#include "core/TDocEnvironment.h"
#include "core/TPrintSetup.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "documents/TDocManager.h"
#include "documents/TDocumentXml.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "journal/TDocManagerPosDocuments.h"
#include "journal/TPosManager.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentDAL.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/IClock.h"
#include "printing/TPrintManager.h"
#include "printing/TmodMain.h"
#include "satellites/TDocXmlCatalogue.h"
#include "satellites/TMqttSlaveNotifier.h"
#include "satellites/TSlaveCopier.h"
#include "satellites/TSlaveManager.h"
#include "stock/TProductSearch.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"
#include "users/TUser.h"
#include "users/TUserManager.h"

#include <charconv>
#include <exception>

namespace vesk {

TAppRoot::TAppRoot(TAppSettings& settings, TDbConnection& connection, const IClock& clock)
    : settings_(settings)
    , connection_(connection)
    , clock_(clock) {
    // List views show 500 rows unless the flag is off (then no limit); the login may still
    // set another number from SQL_LIMIT.
    settings_.Session.SqlViewsLimitChanged = [](bool limited) {
        // For example, limited gives the clause " Limit 500", and not limited gives a single
        // space.
        SetSqlLimitClause(limited ? std::string(" Limit ") + std::to_string(kSqlViewsLimit)
                                  : std::string(" "));
    };
    // Applies the current flag once, so the clause matches the settings before any later change
    // fires the hook.
    settings_.Session.SetSqlViewsLimit(settings_.Session.FSqlLimit);
}

// Managers go first because several of them were given pointers to the user manager.
TAppRoot::~TAppRoot() {
    DisconnectManagers();
    users_.reset();
    // The settings outlive the root, so the hook the constructor installed is removed.
    settings_.Session.SqlViewsLimitChanged = nullptr;
}

void TAppRoot::SetCommandSender(TTableManager::TCommandSender sender) {
    // Stored so that a table manager made later by CreateTables gets it too.
    commandSender_ = std::move(sender);
    if (tables_)
        tables_->SetCommandSender(commandSender_);
}

void TAppRoot::SetPartnerSatelliteCopier(IPartnerSatelliteCopier* copier) {
    partnerSatellites_ = copier;
    // A null copier falls back to the root's own satellite copier.
    if (partners_)
        partners_->SetSatelliteCopier(copier ? copier : satelliteCopier_.get());
}

void TAppRoot::SetMqttManager(TMqttManager* mqtt) {
    mqtt_ = mqtt;
    if (satellites_) {
        // The notifier takes the broker when it is constructed, so a new one is made around the
        // new pointer.
        satelliteNotifier_ = std::make_unique<TMqttSlaveNotifier>(mqtt);
        satellites_->SetNotifier(satelliteNotifier_.get());
    }
    if (accommodation_)
        accommodation_->SetMqttManager(mqtt);
}

void TAppRoot::SetSupportNotifier(ISupportNotifier* notifier) {
    supportNotifier_ = notifier;
    if (partners_)
        partners_->SetSupportNotifier(notifier);
}

void TAppRoot::SetDocProcessing(IDocProcessing* processing) {
    docProcessing_ = processing;
    if (documents_)
        documents_->SetProcessing(processing);
}

void TAppRoot::EnableDocProcessing(TDocProcessingSettings settings) {
    // Only stored; CreateProcessing reads it when ConnectManagers reaches that step.
    processingSettings_ = std::move(settings);
}

void TAppRoot::SetPosEventSender(IPosEventSender* events) {
    posEvents_ = events;
    if (pos_)
        pos_->SetEventSender(events);
}

void TAppRoot::CreateUserManager(bool diagnosticMode) {
    users_ = std::make_unique<TUserManager>(connection_, clock_, diagnosticMode);
    users_->SetApplicationTitle(applicationTitle_);
}

void TAppRoot::HoldVariables() {
    // Remembered so that a table manager made later starts out holding as well.
    holdVariables_ = true;
    if (tables_)
        tables_->HoldVariables();
}

void TAppRoot::ReleaseVariables() {
    holdVariables_ = false;
    if (tables_)
        tables_->ReleaseVariables();
}

bool TAppRoot::ConnectManagers(TUpTo last) {
    // CreateTables hands the table manager to the user manager, so one must exist; without an
    // earlier call it is made in non-diagnostic mode.
    if (!users_)
        CreateUserManager(false);
    try {
        CreateTables();
        // For example, TUpTo::Partners makes the tables, satellites and partners, then returns
        // true with documents_ still null.
        if (last == TUpTo::Tables)
            return true;
        CreateSatellites();
        CreatePartners();
        if (last == TUpTo::Partners)
            return true;
        CreateDocuments();
        CreatePayments();
        if (last == TUpTo::Documents)
            return true;
        CreatePrinting();
        CreateStock();
        if (last == TUpTo::Stock)
            return true;
        CreatePos();
        if (last == TUpTo::Pos)
            return true;
        // The fiscal client comes before the resender, which takes it by reference, and processing
        // comes last because it is handed the resender.
        CreateDavBlag();
        CreateResender();
        CreateProcessing();
        // The guest-registration client comes here.
        return true;
    } catch (const std::exception& error) {
        // Managers made before the failing step stay in place.
        LogMessage(4, std::string("(ConnectManagers)") + error.what());
    }
    return false;
}

void TAppRoot::CreateTables() {
    tables_ = std::make_unique<TTableManager>(connection_, clock_, holdVariables_);
    tables_->SetApplicationTitle(applicationTitle_);
    tables_->SetSchemaAccount(settings_.Db.CreateUsr, settings_.Db.CreatePass);
    if (commandSender_)
        tables_->SetCommandSender(commandSender_);
    users_->SetTableManager(tables_.get());
}

void TAppRoot::CreateSatellites() {
    // Satellites precede partners: the partner manager takes the satellite copier, and the
    // satellite manager is given the partner manager back.
    satellites_ = std::make_unique<TSlaveManager>(&connection_, *tables_);
    satelliteNotifier_ = std::make_unique<TMqttSlaveNotifier>(mqtt_);
    satellites_->SetNotifier(satelliteNotifier_.get());
    satelliteCopier_ = std::make_unique<TSlaveCopier>(*satellites_);
}

void TAppRoot::CreatePartners() {
    partners_ = std::make_unique<TPartnerManager>(connection_, *tables_, clock_);
    // Asked at every save, so a partner always records whoever is logged in at that moment.
    partners_->SetCurrentUserSource(
        [users = users_.get()] { return users->CurrentUser().Username; });
    partners_->SetSatelliteCopier(partnerSatellites_ ? partnerSatellites_ : satelliteCopier_.get());
    satellites_->SetPartnerManager(partners_.get());
    partners_->SetSupportNotifier(supportNotifier_);
    // Made here because the document environment in CreateDocuments needs it.
    partnerPayments_ = std::make_unique<TPartnerPaymentDAL>(connection_);
}

void TAppRoot::CreateDocuments() {
    auto environment =
        std::make_unique<TDocEnvironment>(*tables_, *partners_, *users_, *partnerPayments_, clock_);
    // The environment is created before the document manager, which takes a pointer to it together
    // with any outside processing (null unless set).
    docEnvironment_ = std::move(environment);
    documents_ = std::make_unique<TDocManager>(&connection_, docEnvironment_.get(), docProcessing_);
    documents_->SetSchemaAccount(settings_.Db.CreateUsr, settings_.Db.CreatePass);
}

void TAppRoot::CreatePayments() {
    paymentDocuments_ = std::make_unique<TDocManagerPaymentDocuments>(*documents_);
    payments_ = std::make_unique<TPartnerPaymentManager>(connection_, *tables_, *partners_,
                                                         *paymentDocuments_, settings_, clock_);
    payments_->SetCurrentUserSource(
        [users = users_.get()] { return users->CurrentUser().Username; });
}

void TAppRoot::CreatePrinting() {
    printing_ = std::make_unique<TPrintManager>(&connection_, tables_.get());
}

void TAppRoot::SetPrintDevices(IPageOutput* pages, IPrintDialogs* dialogs, TPrintFolders folders) {
    // Dropping the module makes the next PrintModule call rebuild it with the new devices and
    // folders.
    printModule_.reset();
    printPages_ = pages;
    printDialogs_ = dialogs;
    printFolders_ = std::move(folders);
}

TmodMain* TAppRoot::PrintModule() {
    // For example, after ConnectManagers(TUpTo::Documents) printing_ is still null, so this
    // returns null.
    if (!printing_ || !documents_ || !partners_ || !tables_ || !docEnvironment_)
        return nullptr;
    if (!printModule_)
        printModule_ = std::make_unique<TmodMain>(TPrintSetup::Context(*this, printFolders_),
                                                  *printing_, printPages_, printDialogs_);
    // A printer or template changed on the settings screen prints from the next receipt on.
    printModule_->Context().Print = settings_.PrintSettings;
    return printModule_.get();
}

void TAppRoot::CreateStock() {
    stockTables_ = std::make_unique<TTableManagerStockTables>(*tables_);
    stock_ = std::make_unique<TStockManager>(
        &connection_, stockTables_.get(),
        stockSatellites_ ? stockSatellites_
                         : static_cast<ISatelliteCopier*>(satelliteCopier_.get()));
    satellites_->SetStockManager(stock_.get());
    stock_->SetSchemaAccount(settings_.Db.CreateUsr, settings_.Db.CreatePass);
    // The cast relies on CreateDocuments having made the environment as a TDocEnvironment. Stock
    // is made after documents, so the environment gets it only now.
    static_cast<TDocEnvironment*>(docEnvironment_.get())->SetStockManager(stock_.get());
}

void TAppRoot::CreatePos() {
    // The close reads the payment views and locks through the document manager, on the one
    // shared connection, so its row and its locks commit together.
    posDocuments_ = std::make_unique<TDocManagerPosDocuments>(connection_, *documents_);
    // A null event sender is passed as is.
    pos_ = std::make_unique<TPosManager>(connection_, *tables_, *posDocuments_, posEvents_, clock_);
}

void TAppRoot::CreateDavBlag() {
    davBlag_ = std::make_unique<TDavBlag>(settings_.Session.TaxSettings, TDavBlag::kShared);
    davBlag_->AttachDatabase(connection_, *documents_, *tables_);
    davBlag_->SetOperatorTaxNumber(
        [users = users_.get()](const std::string& login) { return users->TaxId(login); });
    // settingsChanged_ is read at each call, so SetSettingsChanged also works after this step.
    davBlag_->SetSettingsChanged([this] {
        if (settingsChanged_)
            settingsChanged_();
    });
}

void TAppRoot::CreateAccommodation() {
    // The hostel settings are passed by reference, so later reloads by LoadDbSettings are seen.
    accommodation_ = std::make_unique<TAccommodationRoot>(
        TAccommodationRoot::TParts{connection_, *tables_, *partners_, *documents_, *docEnvironment_,
                                   settings_.Server.Hostel, clock_});
    // Gives the new plan manager the operator who is already logged in.
    OperatorChanged();
}

TAccommodationRoot* TAppRoot::OpenAccommodation() {
    // The parts need the document manager, its environment and the partners, all of which exist
    // once documents_ does.
    if (!accommodation_ && documents_)
        CreateAccommodation();
    return accommodation_.get();
}

void TAppRoot::StartProductSearch() {
    // Searching 200 000 products as the operator types needs them in memory; they are read
    // aside so the start-up does not wait.
    productSearch_ = std::make_unique<TProductSearch>(connection_.Params());
    productSearch_->Start();
}

void TAppRoot::CreateResender() {
    resender_ = std::make_unique<TFursResender>(connection_, *documents_, *davBlag_);
}

void TAppRoot::CreateProcessing() {
    // Stages of one's own (tests) stay in place.
    if (!processingSettings_ || docProcessing_)
        return;
    TDocProcessingSettings settings = *processingSettings_;
    if (settings.SchemaName.empty())
        settings.SchemaName = connection_.Params().Database;
    // The shop's own number for the missing-bill notice, never one built into the program.
    if (settings.MissingBomSmsPhone.empty())
        settings.MissingBomSmsPhone = tables_->GetVariable("BOM_SMS_PHONE", true);
    // The settings' owner id wins over the database variable.
    if (settings.CompanyPartnerId < 1 && settings_.OwnerId > 0)
        settings.CompanyPartnerId = settings_.OwnerId;
    if (settings.CompanyPartnerId < 1) {
        // The company's own partner, as the back office names it.
        const auto owner = tables_->GetVariable("OWNER_ID", true);
        int id = 0;
        // For example, "12" gives 12, and so does "12x", because from_chars stops at the first
        // non-digit. An empty string, "abc" or "0" all end as 1.
        const auto [end, error] = std::from_chars(owner.data(), owner.data() + owner.size(), id);
        settings.CompanyPartnerId = error == std::errc{} && id > 0 ? id : 1;
    }
    processing_ = std::make_unique<TDocProcessing>(*documents_, *docEnvironment_, *stock_, *tables_,
                                                   std::move(settings));
    processing_->SetFiscal(resender_.get());
    // Payments follow the document that uses theirs (MOVE_PAY), inside its save.
    processing_->SetPaymentMover(
        [payments = payments_.get()](int from, int to, const std::string& number) {
            // Each payment of the old document is relinked and saved in turn. The first save that
            // returns 0 or less makes the mover return false, and payments saved before it keep
            // their new link.
            for (auto& payment : payments->GetPaymentsForDocList(from)) {
                payment->LinkedDocUniq = to;
                payment->LinkedDoc = number;
                if (payments->Save(*payment, false) <= 0)
                    return false;
            }
            return true;
        });
    // Lines for other databases travel as the document's XML form to their topic; the
    // broker comes at the first login, so it is looked up at each send.
    processing_->SetMultiDbSender(
        [this](const std::string& topic, const std::string& target, TDocument& document) {
            // mqtt_ is read at each send rather than captured, because it may be set after this
            // step.
            if (!mqtt_) {
                LogMessage(3, "(PostProcessing) no MQTT connection for " + topic);
                return false;
            }
            TDocXmlCatalogue catalogue(*stock_, *partners_);
            TDocumentXml xml(*documents_, catalogue);
            return mqtt_->SendSlaveSaveDoc(target, xml.DocumentToXmlStr(document, false),
                                           connection_.Params().Database);
        });
    // No outside processing was set (checked above), so this installs the built stages in the
    // document manager.
    documents_->SetProcessing(processing_.get());
}

std::vector<TDocTypeSummary> TAppRoot::DocTypeSummaries() const {
    std::vector<TDocTypeSummary> summaries;
    if (!documents_)
        return summaries;
    for (const auto& type : documents_->GetDocumentTypes({}, -1, false))
        summaries.push_back({type->Id, type->Active, type->StoredProperties()});
    return summaries;
}

void TAppRoot::LoadDbSettings() {
    if (!tables_)
        return;
    const auto types = DocTypeSummaries();
    // The higher tax rate is narrowed to float for the settings loader.
    settings_.LoadDb(*tables_, static_cast<float>(tables_->TaxHi()), types);
    // The accommodation managers only where the settings say rooms are sold.
    if (!accommodation_ && settings_.Server.Hostel.Active)
        CreateAccommodation();
    // Runs at every call once the managers exist, including when OpenAccommodation made them.
    if (accommodation_)
        accommodation_->ActivateChannelManager();
}

void TAppRoot::DisconnectManagers() {
    try {
        // Its thread has a connection of its own; stop it before the program's goes.
        productSearch_.reset();
        // The print module holds references into printing, documents, partners, tables and the
        // environment, so it goes before them.
        printModule_.reset();
        // Whatever reaches another manager goes before it.
        if (documents_)
            documents_->SetProcessing(docProcessing_);
        accommodation_.reset();
        processing_.reset();
        resender_.reset();
        davBlag_.reset();
        pos_.reset();
        posDocuments_.reset();
        payments_.reset();
        paymentDocuments_.reset();
        documents_.reset();
        docEnvironment_.reset();
        stock_.reset();
        stockTables_.reset();
        printing_.reset();
        partnerPayments_.reset();
        partners_.reset();
        satelliteCopier_.reset();
        satelliteNotifier_.reset();
        satellites_.reset();
        if (users_)
            users_->SetTableManager(nullptr);
        tables_.reset();
    } catch (const std::exception& error) {
        // An exception stops the resets that follow it; the managers not yet freed stay.
        LogMessage(4, std::string("(DisconnectManagers) ") + error.what());
    }
}

TUser* TAppRoot::CheckUser(const std::string& pin, const std::string& database,
                           bool useCompression) {
    TUser* user = users_->CheckUser(pin, database, useCompression);
    users_->SetCurrentUser(user);
    // Pushes the new current user to the accommodation managers, which keep a copy.
    OperatorChanged();
    return user;
}

TUser* TAppRoot::UseOperator(const std::string& login) {
    TUser* user = users_->UseOperator(login);
    OperatorChanged();
    return user;
}

void TAppRoot::LogOff() {
    if (users_)
        users_->LogOff();
    // Runs even without a user manager; OperatorChanged checks for one.
    OperatorChanged();
}

void TAppRoot::OperatorChanged() {
    // The partner, payment and document managers ask at every save; these keep a copy.
    if (accommodation_ && users_)
        accommodation_->SetOperator(users_->CurrentUser().Username);
}

TUser* TAppRoot::CurrentUser() const {
    return users_ ? &users_->CurrentUser() : nullptr;
}

} // namespace vesk
