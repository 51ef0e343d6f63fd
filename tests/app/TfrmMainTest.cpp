#include "app/TfrmMain.h"

#include "MainFormFixture.h"
#include "app/TMainCommandTarget.h"
#include "config/PasswordScrambling.h"
#include "config/TTempFolder.h"
#include "data/DbTestHelpers.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmTools.h"
#include "pos/TfrmVpisVkr.h"
#include "stock/TStockManager.h"
#include "support/StatementCount.h"
#include "support/TestDatabase.h"
#include "users/TUser.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vesk {
namespace {

// The whole start-up against a demo database, with a data folder and INI file of the test's
// own; the PIN pad and the messages are answered by the test.
class TfrmMainTest : public test::MainFormTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PrepareTill("frmmain"));
        options_.ShowReady = [] { return false; };
    }
    void TearDown() override {
        // The demo database lives for the whole suite: put back what a test changed.
        test::RawConnection raw(Database().Params());
        raw.Exec("DELETE FROM doc_params WHERE HEADER_ID BETWEEN 900 AND 909");
        raw.Exec("DELETE FROM doc_headers WHERE ID BETWEEN 900 AND 909");
        raw.Exec("UPDATE vars SET `VALUE` = \"\" WHERE `VAR` = \"BUSINESS_YEAR\"");
        raw.Exec("UPDATE vars SET `VALUE` = \"0\" WHERE `VAR` = \"STOCK_MODE\"");
        temp_.reset();
    }

    /// The log without the client id line, whose random GUID could hold any digits.
    std::string LogWithoutClientId() const {
        std::string kept;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("ClientID=") == std::string::npos)
                kept += line + "\n";
        return kept;
    }
};

TEST_F(TfrmMainTest, StartupWritesItsStepsInOrderAndLogsIn) {
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    EXPECT_EQ(form.Context().CurrentUser()->Username, "blagajna");
    EXPECT_EQ(form.StatusText(), "blagajna");
    EXPECT_TRUE(form.StartupTimer()->isActive());
    EXPECT_TRUE(form.PingTimer()->isActive());
    const std::string log = Log();
    const char* steps[] = {"Starting application...",
                           "Using report folder: ",
                           "DB selection unavailable, switching to default: ",
                           "Connecting to server: ",
                           "Loading theme...",
                           "Loading UserManager...",
                           "Loading all other managers...",
                           "Checking web shop update...",
                           "Checking workstation time...",
                           "Server UTC time ",
                           "Client UTC time ",
                           "Starting login procedures...",
                           "Successful login: blagajna",
                           "Loading app DB settings...",
                           "Checking default printers...",
                           "(FormCreate) Startup finished"};
    std::size_t at = 0;
    for (const char* step : steps) {
        const auto found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find(Database().Params().Password), std::string::npos);
    EXPECT_EQ(LogWithoutClientId().find("1111"), std::string::npos);
    form.FormClose();
}

// A remote back office is a LAN away, a millisecond a statement: the start-up reads every
// variable at once and reaches the PIN pad in a handful of statements.
TEST_F(TfrmMainTest, StartupReachesThePinPadInFewStatements) {
    pins_ = {"1111"};
    TfrmMain* shown = nullptr;
    long long atPad = -1;
    const auto pad = options_.ShowPad;
    options_.ShowPad = [&](const QString& caption) {
        if (atPad < 0 && shown)
            atPad = test::TStatementCounter(shown->Context().Connection).Count();
        return pad(caption);
    };
    TfrmMain form(options_);
    shown = &form;
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    std::cout << "[ statements ] start to PIN pad: " << atPad << "\n";
    EXPECT_GT(atPad, 0);
    EXPECT_LE(atPad, 10);
    form.FormClose();
}

TEST_F(TfrmMainTest, FourWrongPinsEndTheStartup) {
    pins_ = {"0001", "0002", "0003", "0004", "1234"};
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(ini_.string()));
    EXPECT_TRUE(form.Terminated());
    EXPECT_EQ(padsShown_, 4);
    EXPECT_EQ(Log().find("Successful login"), std::string::npos);
    EXPECT_EQ(LogWithoutClientId().find("0003"), std::string::npos);
    form.FormClose();
}

TEST_F(TfrmMainTest, PingReconnectsAfterTheServerKilledTheConnection) {
    pins_ = {"1234"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    const auto oldId = form.Context().Connection.ConnectionId();
    test::RawConnection(Database().Params()).Kill(oldId);
    form.PingTimerFired();
    EXPECT_TRUE(form.Context().Connection.Ping());
    EXPECT_NE(form.Context().Connection.ConnectionId(), oldId);
    EXPECT_NE(Log().find("Server ping failed! Reconnecting..."), std::string::npos) << Log();
    form.FormClose();
}

// What other workstations ask of the till reaches the shared tables and the operator.
TEST_F(TfrmMainTest, CommandTargetStoresAndFetchesFilesAndTellsWhoIsHere) {
    pins_ = {"1234"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    int remoteHelpStarted = 0;
    TMainCommandTarget target(form.Context(), &form, [&] { ++remoteHelpStarted; });
    const auto info = target.StationInfo();
    EXPECT_EQ(info.Environment, Database().Params().Database);
    EXPECT_EQ(info.Username, "admin");
    EXPECT_EQ(info.AppName, "VeskPOS");
    EXPECT_EQ(info.AppVer.empty(), false);

    const auto folder = temp_->Path() / "files";
    std::filesystem::create_directories(folder);
    test::TTempFolder::WriteAll(folder / "Racun.rtm", "template v1");
    ASSERT_TRUE(target.StoreResource(folder / "Racun.rtm"));
    std::filesystem::remove(folder / "Racun.rtm");
    ASSERT_TRUE(target.FetchResource("Racun.rtm", folder));
    EXPECT_EQ(test::TTempFolder::ReadAll(folder / "Racun.rtm"), "template v1");
    EXPECT_FALSE(target.FetchResource("Missing.rtm", folder));

    target.StartRemoteHelp();
    EXPECT_EQ(remoteHelpStarted, 1);
    form.FormClose();
}

// Without an argument the till reads the data folder's INI file and runs only once.
TEST_F(TfrmMainTest, SecondInstanceWithoutArgumentQuits) {
    const auto dataFolder = temp_->Path() / "data" / "VeskPOS";
    std::filesystem::create_directories(dataFolder);
    std::filesystem::copy_file(ini_, dataFolder / "VeskPOS.ini");
    pins_ = {"1234"};
    TfrmMain first(options_);
    ASSERT_TRUE(first.FormCreate("")) << Log();
    TfrmMain second(options_);
    EXPECT_FALSE(second.FormCreate(""));
    EXPECT_NE(Log().find("VeskPOS is already running - quitting..."), std::string::npos);
    second.FormClose();
    first.FormClose();
}

// A settings file is copied into the default INI file and the program starts again.
TEST_F(TfrmMainTest, SettingsFileIsImportedAndTheProgramRestarts) {
    const auto vesk = temp_->Path() / "shop.vesk";
    std::filesystem::copy_file(ini_, vesk);
    bool restarted = false;
    options_.Restart = [&] { restarted = true; };
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(vesk.string()));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(padsShown_, 0);
    const auto imported =
        test::TTempFolder::ReadAll(temp_->Path() / "data" / "VeskPOS" / "VeskPOS.ini");
    EXPECT_NE(imported.find("Db=" + Database().Params().Database), std::string::npos) << imported;
}

TEST_F(TfrmMainTest, UnreachableServerQuitsAfterTheConnectLine) {
    test::TTempFolder::WriteAll(ini_, "[Server]\nAddress=127.0.0.1\nPort=1\nUser=x\nDb=none\n");
    TfrmMain form(options_);
    EXPECT_FALSE(form.FormCreate(ini_.string()));
    EXPECT_EQ(padsShown_, 0);
    const auto log = Log();
    EXPECT_NE(log.find("Error connecting to database: "), std::string::npos) << log;
    EXPECT_NE(log.find("Connection failed, quitting."), std::string::npos);
}

// The operator learns why the till cannot start and which file to fix; a Port or Pass that
// cannot be read stops the start before any server is tried.
TEST_F(TfrmMainTest, UnreachableDatabaseIsExplainedOnScreen) {
    const struct {
        const char* Server;
        const char* Reason;
        bool Connects;
    } cases[] = {
        {"Address=127.0.0.1\nPort=1\nUser=x\nDb=none\n", "127.0.0.1", true},
        {"Address=127.0.0.1\nPort=1O858\nUser=x\nDb=none\n",
         "Server/Port is not a port number: 1O858", false},
        {"Address=127.0.0.1\nUser=x\nPass=plain-text-password\nDb=none\n",
         "Server/Pass is not a scrambled password", false},
    };
    for (const auto& c : cases) {
        messages_.clear();
        std::filesystem::remove(temp_->Path() / "data" / "VeskPOS" / "Logs" / "ErrorLog.Txt");
        test::TTempFolder::WriteAll(ini_, std::string("[Server]\n") + c.Server);
        TfrmMain form(options_);
        EXPECT_FALSE(form.FormCreate(ini_.string())) << c.Server;
        ASSERT_EQ(messages_.size(), 1) << c.Server;
        const std::string shown = messages_.front().toStdString();
        EXPECT_NE(shown.find("Povezava z bazo podatkov ni uspela: "), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.Reason), std::string::npos) << shown;
        EXPECT_NE(shown.find(ini_.string()), std::string::npos) << shown;
        EXPECT_EQ(Log().find("Connecting to server: ") != std::string::npos, c.Connects)
            << c.Server;
        EXPECT_EQ(padsShown_, 0);
    }
}

// The document manager and the fiscal client join the start-up; the business year the
// session works in is the document manager's, read at login.
TEST_F(TfrmMainTest, DocumentAndFiscalManagersStartAndTheBusinessYearIsSetAtLogin) {
    test::RawConnection(Database().Params())
        .Exec("UPDATE vars SET `VALUE` = \"2031\" WHERE `VAR` = \"BUSINESS_YEAR\"");
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    auto& context = form.Context();
    ASSERT_NE(context.Documents(), nullptr);
    ASSERT_NE(context.DavBlag(), nullptr);
    ASSERT_NE(context.Stock(), nullptr);
    EXPECT_EQ(context.Documents()->GetBusinessYear(), 2031);
    EXPECT_EQ(context.Settings->Session.BusinessYear, 2031u);
    EXPECT_EQ(context.Settings->GetAppVar("CURRENT_BUSINESS_YEAR"), "2031");
    // The rates are numbers as the back office writes them, not "22.000000".
    EXPECT_EQ(context.Settings->GetAppVar("TAX_HI"), "22");
    EXPECT_EQ(context.Settings->GetAppVar("TAX_LO"), "9.5");
    EXPECT_EQ(context.DavBlag()->CountUnsent(), 0) << "every demo receipt has its EOR";
    form.FormClose();
    EXPECT_EQ(context.DavBlag(), nullptr);
    EXPECT_EQ(context.Documents(), nullptr);
}

// Without a business year in the database the document manager starts the calendar year.
TEST_F(TfrmMainTest, EmptyBusinessYearBecomesTheCalendarYear) {
    test::RawConnection raw(Database().Params());
    raw.Exec("UPDATE vars SET `VALUE` = \"\" WHERE `VAR` = \"BUSINESS_YEAR\"");
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    const auto year = raw.One("SELECT YEAR(CURDATE())").value_or("?");
    EXPECT_EQ(raw.One("SELECT `VALUE` FROM vars WHERE `VAR` = \"BUSINESS_YEAR\""), year);
    EXPECT_EQ(std::to_string(form.Context().Settings->Session.BusinessYear), year);
    form.FormClose();
}

// A receipt still without its EOR is counted and, with fiscal verification on, the operator
// is told how many wait; the start-up then goes on to the sale window.
TEST_F(TfrmMainTest, UnsentInvoicesAreWarnedAboutWhenFiscalVerificationIsOn) {
    test::RawConnection raw(Database().Params());
    // One receipt of today as a till leaves it when the service could not be reached, one
    // with NULL as the back office may write it, and one of a type that is not registered.
    raw.Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, PARTNER_ID, "
             "STATUS, DATE_ENTRY, USER_ENTRY, EOR) VALUES (900, YEAR(CURDATE()), 1, 900, NOW(), "
             "1, 4, CURDATE(), \"blagajna\", \"\"), (901, YEAR(CURDATE()), 1, 901, NOW(), 1, 4, "
             "CURDATE(), \"blagajna\", NULL), (902, YEAR(CURDATE()), 99, 902, NOW(), 1, 1, "
             "CURDATE(), \"blagajna\", \"\")");
    std::ofstream(ini_, std::ios::app) << "[TaxSettings]\nActive=1\n";
    pins_ = {"1111"};
    int readyShown = 0;
    options_.ShowReady = [&] {
        ++readyShown;
        return false;
    };
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    ASSERT_TRUE(form.Context().Settings->Session.TaxSettings.Active);
    EXPECT_EQ(form.Context().DavBlag()->CountUnsent(), 2);
    messages_.clear();
    form.StartupTimerFired();
    ASSERT_EQ(messages_.size(), 1) << messages_.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(messages_.front(),
              QStringLiteral("2 računov še ni bilo poslanih na FURS. Račune pošlješ s klikom na "
                             "gumb \"Pošlji na FURS\", poskrbi, da se vsi računi pravočasno "
                             "pošljejo!"));
    EXPECT_EQ(readyShown, 1);
}

// With fiscal verification off the same receipt is not mentioned.
TEST_F(TfrmMainTest, UnsentInvoicesAreNotMentionedWithFiscalVerificationOff) {
    test::RawConnection(Database().Params())
        .Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, "
              "PARTNER_ID, STATUS, DATE_ENTRY, USER_ENTRY, EOR) VALUES (900, YEAR(CURDATE()), 1, "
              "900, NOW(), 1, 4, CURDATE(), \"blagajna\", \"\")");
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    EXPECT_EQ(form.Context().DavBlag()->CountUnsent(), 1);
    messages_.clear();
    form.StartupTimerFired();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QStringLiteral(" | ")).toStdString();
}

// While the stock is being counted the till does not sell: with one open inventory it opens
// the counting screen on it, without one it says why; either way the program ends after.
TEST_F(TfrmMainTest, InventoryModeCountsOrEndsWithTheNotice) {
    for (const bool openInventory : {false, true}) {
        SCOPED_TRACE(openInventory ? "an open inventory" : "none open");
        test::RawConnection raw(Database().Params());
        raw.Exec("UPDATE vars SET `VALUE` = \"1\" WHERE `VAR` = \"STOCK_MODE\"");
        raw.Exec("DELETE FROM doc_headers WHERE ID = 910");
        pins_ = {"1111"};
        int readyShown = 0;
        options_.ShowReady = [&] {
            ++readyShown;
            return false;
        };
        int countedOn = 0;
        options_.ShowInventory = [&](TDocument& inventory) { countedOn = inventory.Uniq; };
        TfrmMain form(options_);
        ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
        ASSERT_EQ(form.Context().Stock()->GetMode(), TStockManagerMode::smmInventory);
        if (openInventory)
            raw.Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, "
                     "PARTNER_ID, STATUS, DATE_ENTRY, USER_ENTRY) VALUES (910, "
                     + std::to_string(form.Context().Documents()->GetBusinessYear())
                     + ", 99, 910, NOW(), 1, 1, CURDATE(), \"blagajna\")");
        messages_.clear();
        form.StartupTimerFired();
        EXPECT_EQ(readyShown, 0);
        if (openInventory) {
            EXPECT_EQ(countedOn, 910);
            EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QStringLiteral(" | ")).toStdString();
            continue;
        }
        EXPECT_EQ(countedOn, 0);
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_EQ(messages_.front(),
                  QStringLiteral("Med izvajanjem inventure prodaja ni možna.\rProsim, preveri "
                                 "stanje inventure in poskusi ponovno po izvedenem zaključku "
                                 "inventure."));
    }
}

// The fiscal client of the running till asks for invoice-book numbers with "Vpis VKR":
// numbers already on the document are proposed and may be given up, which sends nothing.
TEST_F(TfrmMainTest, FiscalClientAsksForInvoiceBookNumbersWithTheDialog) {
    test::RawConnection raw(Database().Params());
    raw.Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, PARTNER_ID, "
             "STATUS, DATE_ENTRY, USER_ENTRY, EOR) VALUES (903, YEAR(CURDATE()), 1, 903, NOW(), "
             "1, 4, CURDATE(), \"blagajna\", \"\")");
    raw.Exec("INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`, EXTRA, IS_VISIBLE) VALUES "
             "(903, \"FURS_VKR_ID\", 0, \"57,3,AB12-0012345\", \"\", \"1\")");
    pins_ = {"1111"};
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    auto& context = form.Context();
    auto document = context.Documents()->Load(903);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetParam("FURS_VKR_ID"), "57,3,AB12-0012345");

    std::optional<TSalesBook> shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmVpisVkr*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "the invoice-book dialog is not showing";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        shown = dialog->SalesBook();
        auto* cancel = dialog->findChild<TTouchTile*>(QStringLiteral("btnCancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(context.DavBlag()->SendToFurs(*document, TFursParties{}, 0, false));
    EXPECT_EQ(shown, (TSalesBook{"57", "3", "AB12-0012345"}));
    EXPECT_EQ(raw.One("SELECT IFNULL(FURS_ID, \"\") FROM doc_headers WHERE ID = 903"), "")
        << "a cancelled book dialog stores nothing";
    EXPECT_EQ(context.DavBlag()->CountUnsent(), 1);
    form.FormClose();
}

// After the login the till is the sale screen with the screens around the sale: tables and
// orders, the till close, the fiscal tile, settings and, with rooms sold, the bookings.
TEST_F(TfrmMainTest, SaleScreenComesWithTheScreensAroundTheSale) {
    pins_ = {"1111"};
    options_.ShowReady = nullptr;
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    QStringList found;
    QTimer poll;
    poll.setInterval(50);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* sale = qobject_cast<TfrmPOS*>(QApplication::activeModalWidget());
        if (!sale && ++waited < 200)
            return;
        poll.stop();
        if (sale)
            for (const char* name :
                 {"btnTables", "btnTillClose", "btnFiscal", "btnSettings", "btnBookings"})
                if (sale->findChild<TTouchTile*>(QString::fromLatin1(name)))
                    found << QString::fromLatin1(name);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll.start();
    form.StartupTimerFired();
    EXPECT_EQ(found.join(QStringLiteral(" ")),
              QStringLiteral("btnTables btnTillClose btnFiscal btnSettings btnBookings"));
}

// The tools pop-up of the till opens the program's own settings screen and theme editor.
TEST_F(TfrmMainTest, ToolsOpenTheSettingsAndTheThemeEditor) {
    pins_ = {"1234"};
    options_.ShowReady = nullptr;
    TfrmMain form(options_);
    ASSERT_TRUE(form.FormCreate(ini_.string())) << Log();
    const char* tiles[] = {"btnSettings", "btnEditTheme"};
    std::size_t next = 0;
    bool waitingForSale = true;
    QStringList opened;
    QTimer poll;
    poll.setInterval(50);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* sale = qobject_cast<TfrmPOS*>(modal);
        if (++ticks > 400) {
            // Whatever hangs is closed, so the test ends and says what was missing.
            poll.stop();
            if (modal)
                modal->close();
            return;
        }
        if (waitingForSale) {
            if (!sale)
                return;
            if (next == std::size(tiles)) {
                poll.stop();
                sale->close();
                return;
            }
            waitingForSale = false;
            // Tapped from a fresh event, so this timer keeps running in the screen's loop.
            QTimer::singleShot(0, sale, [sale, name = tiles[next++]] {
                sale->ShowTools();
                auto* tile = sale->ToolsPopup()->findChild<TTouchTile*>(QString::fromLatin1(name));
                if (tile && tile->isEnabled())
                    QTest::mouseClick(tile, Qt::LeftButton);
            });
            return;
        }
        if (sale || !modal) {
            // The tile opened nothing, or its screen has not come up yet.
            if (sale && ticks % 20 == 0)
                waitingForSale = true;
            return;
        }
        opened << QString::fromLatin1(modal->metaObject()->className());
        modal->close();
        waitingForSale = true;
    });
    poll.start();
    form.StartupTimerFired();
    EXPECT_EQ(opened.join(QStringLiteral(" ")),
              QStringLiteral("vesk::TfrmPosSettings vesk::TfrmThemeEditor"));
}

} // namespace
} // namespace vesk
