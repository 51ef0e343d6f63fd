#pragma once
// The composition root: the one place that creates the till's managers, in their documented
// order, wires what each needs of the others and frees them in reverse. The till, veskctl
// and the tests build it; nothing else constructs a manager.
//
// A new manager is added here: a member below, one step in ConnectManagers (in its place in
// the order), its collaborators wired in Wire*, and its reset in DisconnectManagers.

#include "core/TPrintFolders.h"
#include "data/TTableManager.h"
#include "stock/TDocProcessing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class TAccommodationRoot;
class IDocEnvironment;
class IDocProcessing;
class IPageOutput;
class IPrintDialogs;
class IPartnerSatelliteCopier;
class IPosEventSender;
class ISatelliteCopier;
class ISupportNotifier;
class TAppSettings;
class TDavBlag;
class TDbConnection;
class TDocManager;
class TFursResender;
class TMqttManager;
class TMqttSlaveNotifier;
class TPartnerManager;
class TDocManagerPaymentDocuments;
class TPartnerPaymentDAL;
class TPartnerPaymentManager;
class TDocManagerPosDocuments;
class TPosManager;
class TPrintManager;
class TmodMain;
class TProductSearch;
class TSlaveCopier;
class TSlaveManager;
class TStockManager;
class TTableManagerStockTables;
class TUser;
class TUserManager;
struct TDocTypeSummary;

class TAppRoot {
public:
    /// Rows a list view shows while the settings' SQL limit flag is on.
    static constexpr int kSqlViewsLimit = 500;

    /// `settings`, `connection` and `clock` are not owned and outlive the root; every manager
    /// works on these very objects (a setting a manager changes is the root's).
    TAppRoot(TAppSettings& settings, TDbConnection& connection, const IClock& clock);
    ~TAppRoot();
    TAppRoot(const TAppRoot&) = delete;
    TAppRoot& operator=(const TAppRoot&) = delete;

    // --- collaborators from outside (set before ConnectManagers; not owned) ---------------
    /// Written to the business log as the application name.
    void SetApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }
    /// Lets the table manager tell the other workstations about `FLUSH_CACHE` and
    /// `REFRESH_REPORT`; may be set (again) at any time, e.g. once messaging runs.
    void SetCommandSender(TTableManager::TCommandSender sender);
    /// Copiers of one's own for the partner and stock managers (tests); without them the
    /// root's satellite manager copies.
    void SetPartnerSatelliteCopier(IPartnerSatelliteCopier* copier);
    /// Only before ConnectManagers: the stock manager takes it when it is made.
    void SetStockSatelliteCopier(ISatelliteCopier* copier) { stockSatellites_ = copier; }
    /// The broker client, once the login started it (null: nothing is sent): satellite
    /// copies and key cards are announced through it.
    void SetMqttManager(TMqttManager* mqtt);
    void SetSupportNotifier(ISupportNotifier* notifier);
    /// Stages of one's own around a document save (tests); they take the place of the
    /// processing `EnableDocProcessing` makes.
    void SetDocProcessing(IDocProcessing* processing);
    /// Only before ConnectManagers: every document the document manager saves goes through
    /// the processing stages (prices, stock, bills of materials, registration with the tax
    /// authority after the commit, source links, lines for other databases). Without it a
    /// save stores the document alone (tools that only read or fix rows). A company partner
    /// id below 1 takes `OWNER_ID`, an empty schema name the connection's database.
    void EnableDocProcessing(TDocProcessingSettings settings);
    /// Tells the other tills about a close or a cash movement; may be set (again) at any
    /// time, e.g. once messaging runs; null announces nothing.
    void SetPosEventSender(IPosEventSender* events);
    /// Called after a manager changed a local setting (the fiscal client's last invoice-book
    /// numbers), so the owner of the settings file stores it at once.
    void SetSettingsChanged(std::function<void()> changed) {
        settingsChanged_ = std::move(changed);
    }
    /// Where the printing module draws pages and asks the operator (both may be null: no
    /// page devices, nobody to ask; neither is owned) and where it keeps templates. The
    /// module is made on first use with these; a module made before is dropped.
    void SetPrintDevices(IPageOutput* pages, IPrintDialogs* dialogs, TPrintFolders folders);

    // --- start-up steps, in this order ---------------------------------------------------
    /// The user manager comes before every other manager (the login needs nothing else).
    void CreateUserManager(bool diagnosticMode);
    /// Reads every database variable at once and answers the managers' variable reads from
    /// that copy until ReleaseVariables: start-up and one-shot commands read dozens of them.
    void HoldVariables();
    void ReleaseVariables();
    /// How far ConnectManagers goes: a tool that needs only variables makes no more.
    enum class TUpTo { Tables, Partners, Documents, Stock, Pos, All };
    /// Table, partner, document and stock managers, then the fiscal client, each wired to
    /// the ones before it. A manager that cannot be made stops the sequence (logged as
    /// "(ConnectManagers)"); false then, and the later managers stay missing.
    [[nodiscard]] bool ConnectManagers(TUpTo last = TUpTo::All);
    /// The in-memory product index the sale screen searches as the operator types, read
    /// aside on a connection of its own (the till only; one-shot tools never need it).
    void StartProductSearch();
    /// The database settings of the settings root, once a user is logged in. Where they say
    /// rooms are sold, the accommodation managers are made (once) and the channel manager is
    /// switched on when the settings want it.
    void LoadDbSettings();
    /// The accommodation managers even where the settings sell no rooms (the administrator's
    /// key-card and channel commands); made once, after the document manager. Null before.
    TAccommodationRoot* OpenAccommodation();
    /// Frees the managers in the reverse order of their creation (the user manager last).
    void DisconnectManagers();

    // --- the operator ----------------------------------------------------------------------
    /// The PIN check; the result becomes the current user whether or not it is active, and
    /// every manager that records an operator records this one from now on.
    TUser* CheckUser(const std::string& pin, const std::string& database, bool useCompression);
    /// Acts in the name of `login` without a PIN (the administrator's tools, tests).
    TUser* UseOperator(const std::string& login);
    /// Back to the empty, inactive user.
    void LogOff();
    /// The logged-in operator; null before the user manager exists.
    [[nodiscard]] TUser* CurrentUser() const;

    // --- the managers (null until made) -------------------------------------------------
    [[nodiscard]] TUserManager* Users() const { return users_.get(); }
    [[nodiscard]] TTableManager* Tables() const { return tables_.get(); }
    [[nodiscard]] TPartnerManager* Partners() const { return partners_.get(); }
    [[nodiscard]] TDocManager* Documents() const { return documents_.get(); }
    /// The partner payments (the payments of sales, purchases, reminders).
    [[nodiscard]] TPartnerPaymentManager* Payments() const { return payments_.get(); }
    /// The template catalogue and stored template files.
    [[nodiscard]] TPrintManager* Printing() const { return printing_.get(); }
    /// The one printing module (receipts, order tickets, journal printouts, reprints), made
    /// on first use after the login: making it reads the company and its variables. It
    /// follows the settings root's print settings as they are at each call. Null while the
    /// managers it prints from are missing.
    [[nodiscard]] TmodMain* PrintModule();
    [[nodiscard]] TStockManager* Stock() const { return stock_.get(); }
    [[nodiscard]] TDavBlag* DavBlag() const { return davBlag_.get(); }
    /// Registers saved invoices and resends the unsent ones (the till's timer, veskctl).
    [[nodiscard]] TFursResender* Resender() const { return resender_.get(); }
    /// The processing stages; null unless enabled.
    [[nodiscard]] TDocProcessing* Processing() const { return processing_.get(); }
    /// The till journal: the daily close, cash movements, order sources and counters.
    [[nodiscard]] TPosManager* Pos() const { return pos_.get(); }
    [[nodiscard]] TProductSearch* ProductSearch() const { return productSearch_.get(); }
    /// The copies into satellite databases.
    [[nodiscard]] TSlaveManager* Satellites() const { return satellites_.get(); }
    /// The property, bookings, guests, channel manager and key cards; null until the
    /// database settings say rooms are sold.
    [[nodiscard]] TAccommodationRoot* Accommodation() const { return accommodation_.get(); }
    /// What the document rules read of the other managers.
    [[nodiscard]] IDocEnvironment* DocEnvironment() const { return docEnvironment_.get(); }

    [[nodiscard]] TAppSettings& Settings() const { return settings_; }
    [[nodiscard]] TDbConnection& Connection() const { return connection_; }
    [[nodiscard]] const IClock& Clock() const { return clock_; }

private:
    void CreateTables();
    void CreateSatellites();
    void CreatePartners();
    void CreateDocuments();
    void CreatePayments();
    void CreatePrinting();
    void CreateStock();
    void CreatePos();
    void CreateDavBlag();
    void CreateResender();
    void CreateProcessing();
    void CreateAccommodation();
    /// Tells the managers that record an operator who it is now.
    void OperatorChanged();
    [[nodiscard]] std::vector<TDocTypeSummary> DocTypeSummaries() const;

    TAppSettings& settings_;
    TDbConnection& connection_;
    const IClock& clock_;
    std::string applicationTitle_ = "VeskPOS";
    TTableManager::TCommandSender commandSender_;
    IPartnerSatelliteCopier* partnerSatellites_ = nullptr;
    ISatelliteCopier* stockSatellites_ = nullptr;
    ISupportNotifier* supportNotifier_ = nullptr;
    IDocProcessing* docProcessing_ = nullptr;
    TMqttManager* mqtt_ = nullptr;
    std::optional<TDocProcessingSettings> processingSettings_;
    IPosEventSender* posEvents_ = nullptr;
    std::function<void()> settingsChanged_;
    bool holdVariables_ = false;
    IPageOutput* printPages_ = nullptr;
    IPrintDialogs* printDialogs_ = nullptr;
    TPrintFolders printFolders_;

    // In creation order; freed from the bottom up.
    std::unique_ptr<TUserManager> users_;
    std::unique_ptr<TTableManager> tables_;
    std::unique_ptr<TSlaveManager> satellites_;
    std::unique_ptr<TMqttSlaveNotifier> satelliteNotifier_;
    std::unique_ptr<TSlaveCopier> satelliteCopier_;
    std::unique_ptr<TPartnerManager> partners_;
    std::unique_ptr<TPartnerPaymentDAL>
        partnerPayments_; ///< what the document rules read of payments
    std::unique_ptr<TStockManager> stock_;
    std::unique_ptr<TTableManagerStockTables> stockTables_;
    std::unique_ptr<IDocEnvironment> docEnvironment_;
    std::unique_ptr<TDocManager> documents_;
    std::unique_ptr<TDocManagerPaymentDocuments> paymentDocuments_;
    std::unique_ptr<TPartnerPaymentManager> payments_;
    std::unique_ptr<TPrintManager> printing_;
    std::unique_ptr<TmodMain> printModule_; ///< made by PrintModule, freed before the others
    std::unique_ptr<TDocManagerPosDocuments> posDocuments_;
    std::unique_ptr<TPosManager> pos_;
    std::unique_ptr<TDavBlag> davBlag_;
    std::unique_ptr<TFursResender> resender_;
    std::unique_ptr<TDocProcessing> processing_;
    std::unique_ptr<TAccommodationRoot> accommodation_;
    std::unique_ptr<TProductSearch> productSearch_;
};

} // namespace vesk
