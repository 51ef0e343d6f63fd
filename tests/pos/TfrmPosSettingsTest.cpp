// The settings screen on the demo database and the test broker: "Shrani" without a change
// stores what was there (read back from the INI file and the database), the switches and
// their rules as the operator taps them, the display discovery against a display on the
// broker, and who may open it. Also its picture for the README.

#include "pos/TfrmPosSettings.h"

#include "PosTestFiles.h"
#include "SaleScreenFixture.h"
#include "config/TMqttSettings.h"
#include "config/TPaths.h"
#include "messaging/TMqttManager.h"
#include "messaging/TXmlPacket.h"
#include "platform/IUiDispatcher.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosList.h"
#include "printing/TPrintManager.h"
#include "sale/TSettingsServices.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <mosquitto.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <optional>

namespace vesk {
namespace {

/// Hands the broker's packets to the Qt event loop, as the till does.
class TQtLoopDispatcher : public IUiDispatcher {
public:
    // Queues the job on the application object, so it runs on the GUI thread at the next
    // event-loop pass whichever thread posts it.
    void Post(std::function<void()> job) override {
        QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection);
    }
};

// Appends the process id and a per-process counter, so parallel test processes and repeated calls
// in one process get distinct client ids and topics; the atomic counter keeps concurrent calls
// apart.
std::string UniqueName(const std::string& stem) {
    static std::atomic<int> counter = 0;
    return stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

/// A customer display on the test broker: it answers every ENUM_DISPLAYS_REQ addressed to
/// `address` with one ENUM_DISPLAYS_ANS per name, as the displays do.
class TFakeDisplay {
public:
    // Connects at once and runs the client's network loop on its own thread, so the callbacks
    // below run off the test's thread; the object is the callbacks' user data and must outlive the
    // client.
    TFakeDisplay(std::string topic, std::string address, std::vector<std::string> names)
        : topic_(std::move(topic))
        , address_(std::move(address))
        , names_(std::move(names)) {
        mosquitto_lib_init();
        client_ = mosquitto_new(UniqueName("display").c_str(), true, this);
        // Subscribing in the connect callback, at QoS 1, also renews the subscription after a
        // reconnect.
        mosquitto_connect_callback_set(client_, [](mosquitto* client, void* self, int) {
            auto* display = static_cast<TFakeDisplay*>(self);
            mosquitto_subscribe(client, nullptr, display->topic_.c_str(), 1);
        });
        // Set from the network thread once the broker acknowledges, hence the atomic flag; tests
        // wait for it before the till asks, or the request would go unheard.
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TFakeDisplay*>(self)->subscribed_ = true;
        });
        mosquitto_message_callback_set(
            client_, [](mosquitto* client, void* self, const mosquitto_message* message) {
                // The payload carries no terminator, so it is copied with its explicit length.
                static_cast<TFakeDisplay*>(self)->Answer(
                    client, std::string(static_cast<const char*>(message->payload),
                                        static_cast<std::size_t>(message->payloadlen)));
            });
        // Keep-alive of 30 seconds.
        mosquitto_connect(client_, test::TestServer::MqttHost().c_str(),
                          test::TestServer::MqttPort(), 30);
        mosquitto_loop_start(client_);
    }
    // Disconnects before stopping the loop so the thread can finish without being forced, then
    // frees the client.
    ~TFakeDisplay() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    [[nodiscard]] bool Subscribed() const { return subscribed_; }

private:
    // Receives everything on the topic, its own answers included; only a parseable
    // ENUM_DISPLAYS_REQ aimed at this display's address gets a reply, which also keeps it from
    // answering itself.
    void Answer(mosquitto* client, const std::string& payload) {
        const auto packet = TXmlPacket::Parse(payload);
        if (!packet || packet->Command != TCommand::ENUM_DISPLAYS_REQ
            || packet->Target != address_) {
            return;
        }
        for (const auto& name : names_) {
            // One answer per name, sent back to the asker with sender "DISPLAY-<name>" and the
            // name as DisplayId.
            const TXmlPacket answer(topic_, "DISPLAY-" + name, packet->Sender,
                                    TCommand::ENUM_DISPLAYS_ANS,
                                    std::vector<std::string>{"DisplayId=" + name});
            const std::string text = answer.ToString();
            // QoS 1 and not retained, so a later listener does not see old answers.
            mosquitto_publish(client, nullptr, topic_.c_str(), static_cast<int>(text.size()),
                              text.data(), 1, false);
        }
    }

    std::string topic_;
    std::string address_;
    std::vector<std::string> names_;
    mosquitto* client_ = nullptr;
    std::atomic<bool> subscribed_ = false;
};

class TfrmPosSettingsTest : public test::SaleScreenTest {
protected:
    // Builds the settings services from test parts: a fixed printer list, saves into the scratch
    // INI and the demo database, a listener slot the till's handler feeds, and the till itself,
    // which is null until StartTill.
    void SetUp() override {
        SaleScreenTest::SetUp();
        ini_ = scratch_.Path() / "VeskPOS.ini";
        TSettingsServices::TParts parts;
        parts.Tables = tableManager_;
        parts.Print = root_->Printing();
        parts.Printers = [] { return std::vector<std::string>{"Kuhinja", "Sank"}; };
        // Counts full saves only; the && skips the database when the INI write fails.
        parts.SaveSettings = [this] {
            ++saves_;
            return appSettings_.Save(ini_, nullptr) && appSettings_.SaveDb(*tableManager_);
        };
        // Writes the INI alone and is not counted in saves_.
        parts.SaveLocalSettings = [this] { return appSettings_.Save(ini_, nullptr); };
        // The screen hands over its listener here; the discovery test shows it hands over an empty
        // one when it is done.
        parts.ListenForDisplays = [this](TSettingsServices::TPacketListener listener) {
            displayListener_ = std::move(listener);
        };
        parts.Mqtt = till_.get();
        services_ = std::make_unique<TSettingsServices>(std::move(parts));
    }

    /// Settings read back as the till reads them at its next start.
    std::unique_ptr<TAppSettings> ReadBack() {
        // Loads the INI afresh, then opens a new connection and a TAppRoot of its own up to the
        // table manager to read the database half, so nothing comes from the objects under test.
        auto settings = std::make_unique<TAppSettings>();
        TPaths paths;
        settings->Load(ini_, paths, nullptr);
        TDbConnection connection(database_->Params());
        EXPECT_TRUE(connection.Connect());
        // A till of its own, made as the start-up makes it.
        TAppRoot root(*settings, connection, clock_);
        EXPECT_TRUE(root.ConnectManagers(TAppRoot::TUpTo::Tables));
        settings->LoadDb(*root.Tables(), 22, {});
        return settings;
    }

    std::string Variable(const std::string& name) {
        // The value stored under `name` in the vars table, or empty when there is none.
        return sql_->Value("SELECT `VALUE` FROM vars WHERE `VAR` = '" + name + "'").value_or("");
    }

    /// The till on the test broker, its packets routed to the screen's listener.
    void StartTill(const std::string& database) {
        TMqttSettings settings;
        settings.Host = test::TestServer::MqttHost();
        settings.Port = static_cast<unsigned>(test::TestServer::MqttPort());
        // The till listens only on this database's topic, the one TFakeDisplay uses too.
        settings.Subscriptions = {TMqttManager::DatabaseTopic(database)};
        // The till sends nothing without an account name; the test broker takes any.
        settings.Username = "vesk-test";
        till_ = std::make_unique<TMqttManager>(
            settings, TMqttManager::MakeClientId("VeskPOS", UniqueName("till")), dispatcher_);
        till_->SetPacketHandler([this](const TXmlPacket& packet, std::string_view) {
            // Packets arrive through dispatcher_ on the GUI thread and are dropped while no
            // listener is set.
            if (displayListener_) {
                displayListener_(packet);
            }
        });
        ASSERT_TRUE(till_->Start());
        const auto topic = TMqttManager::DatabaseTopic(database);
        // Polls for up to 300 rounds of 20 ms, about 6 seconds, letting the event loop run the
        // queued packets.
        for (int round = 0; round < 300 && !till_->IsSubscribed(topic); ++round) {
            QTest::qWait(20);
        }
        ASSERT_TRUE(till_->IsSubscribed(topic));
        // The services were made without the broker: again with it.
        SetUp();
    }

    test::TScratchFolder scratch_;
    std::filesystem::path ini_;
    TQtLoopDispatcher dispatcher_;
    std::unique_ptr<TMqttManager> till_;
    TSettingsServices::TPacketListener displayListener_;
    std::unique_ptr<TSettingsServices> services_;
    // Count of SaveSettings calls, which tells "Shrani" from "Opusti".
    int saves_ = 0;
};

// Sets values across several groups, among them switches shown inverted, named modes, document
// types and an ESC/POS address, so the read-back in the next test has differences it could lose.
void SetUnusual(TAppSettings& settings) {
    settings.Session.SizeableWindow = true; // "Celozaslonski prikaz" shows off
    settings.Server.AllowDiscounts = false; // "Onemogoči popuste ..." shows on
    settings.Server.ProductSort = TProductSort::psortName;
    settings.Session.DirectSearchAlign = kPanelAlignRight;
    settings.Server.SkipPayments = false;
    settings.Session.SearchSupplier = true;
    settings.PrintSettings.PreviewReicept = true;
    settings.Server.DefaultSourceDocTypeId = 11;
    settings.Server.PosSourcesMode = TPosSourceMode::psmNames;
    settings.Server.AutoMaximum = true;
    settings.Server.AutoMaximumValue = 350;
    settings.Session.FinishDocTypeId = 2;
    settings.PrintSettings.PosPrinter = "Kuhinja";
    settings.PrintSettings.PosPrinterOrder2 = "escpos:tcp://192.168.1.50";
}

// Opening and "Shrani" without a change: everything reads back as it was, inverted switches
// and named values included, and the table mode is in USE_POS_SOURCES.
TEST_F(TfrmPosSettingsTest, SavingUnchangedStoresTheSameValues) {
    SetUnusual(appSettings_);
    TfrmPosSettings screen(nullptr, appSettings_, *services_, {}, &prompts_);
    screen.show();
    const auto fullScreen = SwitchIndex("Celozaslonski prikaz");
    // SizeableWindow true shows the full-screen switch off: the form shows this setting inverted.
    EXPECT_FALSE(screen.Form().Switch(fullScreen));
    EXPECT_EQ(screen.SwitchTile(fullScreen)->SubCaption(), QStringLiteral("izklopljeno"));
    EXPECT_TRUE(screen.Form().Switch(SwitchIndex("Onemogoči popuste nižjim uporabnikom")));
    // The All printer slot shows PosPrinter.
    EXPECT_EQ(screen.PrinterLabel(TPrinterSlot::All)->text(), QStringLiteral("Kuhinja"));

    Tap(screen, "btnShrani");
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(saves_, 1);
    // psmNames is stored as "2"; the next test shows psmNone stored as "0".
    EXPECT_EQ(Variable("USE_POS_SOURCES"), "2");

    const auto stored = ReadBack();
    // Every switch that has a Read accessor must read back equal, named by its caption when it
    // differs.
    for (const auto& entry : SettingsSwitches()) {
        if (entry.Read) {
            EXPECT_EQ(entry.Read(*stored), entry.Read(appSettings_)) << entry.Caption;
        }
    }
    EXPECT_TRUE(stored->Session.SizeableWindow);
    EXPECT_FALSE(stored->Server.AllowDiscounts);
    EXPECT_EQ(stored->Server.ProductSort, TProductSort::psortName);
    EXPECT_EQ(stored->Session.DirectSearchAlign, kPanelAlignRight);
    EXPECT_EQ(stored->Server.PosSourcesMode, TPosSourceMode::psmNames);
    EXPECT_TRUE(stored->Server.AutoMaximum);
    // AutoMaximumValue is a float, so 350 is compared as 350.0F.
    EXPECT_EQ(stored->Server.AutoMaximumValue, 350.0F);
    EXPECT_EQ(stored->Session.FinishDocTypeId, 2);
    EXPECT_EQ(stored->Server.DefaultSourceDocTypeId, 11);
    EXPECT_EQ(stored->PrintSettings.PosPrinter, "Kuhinja");
    EXPECT_EQ(stored->PrintSettings.PosPrinterOrder2, "escpos:tcp://192.168.1.50");
}

// The operator's taps: the order-keeping switches exclude each other, the switches that need
// an order type are disabled without one, the order-only printout brings the notice, and
// "Opusti" stores nothing.
TEST_F(TfrmPosSettingsTest, SwitchRulesAsTapped) {
    // A source document type enables the order-keeping switches; 0 disables them, as the end of
    // this test shows.
    appSettings_.Server.DefaultSourceDocTypeId = 11;
    appSettings_.Server.PosSourcesMode = TPosSourceMode::psmNames;
    appSettings_.Server.MultipleProducts = false;
    TfrmPosSettings screen(nullptr, appSettings_, *services_, {}, &prompts_);
    screen.show();
    const auto tables = SwitchIndex(TSwitchRole::OrdersTables);
    const auto names = SwitchIndex(TSwitchRole::OrdersNames);
    Tap(screen, "page4");
    // The "page4" tile shows stack page 4.
    EXPECT_EQ(screen.Pages()->currentIndex(), 4);
    ASSERT_TRUE(screen.SwitchTile(tables)->isEnabled());
    // Tables and names exclude each other: turning tables on turns names off, and the names tile
    // reads "izklopljeno".
    QTest::mouseClick(screen.SwitchTile(tables), Qt::LeftButton);
    EXPECT_TRUE(screen.Form().Switch(tables));
    EXPECT_FALSE(screen.Form().Switch(names));
    EXPECT_EQ(screen.SwitchTile(names)->SubCaption(), QStringLiteral("izklopljeno"));
    EXPECT_FALSE(screen.SwitchTile(SwitchIndex(TSwitchRole::OrdersHostel))->isEnabled())
        << "no accommodation";

    Tap(screen, "page3");
    // Turning WorkDocOnlyDiff on forces MultipleProducts on and shows the notice about repeated
    // products.
    QTest::mouseClick(screen.SwitchTile(SwitchIndex(TSwitchRole::WorkDocOnlyDiff)), Qt::LeftButton);
    EXPECT_TRUE(screen.Form().Switch(TSwitchRole::MultipleProducts));
    EXPECT_TRUE(screen.Notice()->isVisibleTo(&screen));
    EXPECT_EQ(screen.Notice()->text(),
              QStringLiteral("Opomba: Vklopljeno je ponavljanje artiklov na dokumentu..."));

    // "Opusti" rejects, calls no save and leaves appSettings_ as it was, so taps change only the
    // form.
    Tap(screen, "btnOpusti");
    EXPECT_EQ(screen.result(), QDialog::Rejected);
    EXPECT_EQ(appSettings_.Server.PosSourcesMode, TPosSourceMode::psmNames);
    EXPECT_FALSE(appSettings_.Server.MultipleProducts);
    EXPECT_EQ(saves_, 0);

    appSettings_.Server.DefaultSourceDocTypeId = 0;
    // A fresh screen over order type 0: both order switches and the order printer tile are
    // disabled, and "Shrani" clears the psmNames mode in memory and in USE_POS_SOURCES.
    TfrmPosSettings without(nullptr, appSettings_, *services_, {}, &prompts_);
    EXPECT_FALSE(without.SwitchTile(tables)->isEnabled());
    EXPECT_FALSE(without.SwitchTile(names)->isEnabled());
    EXPECT_FALSE(without.findChild<TTouchTile*>(QStringLiteral("btnPrinterOrder"))->isEnabled());
    Tap(without, "btnShrani");
    EXPECT_EQ(appSettings_.Server.PosSourcesMode, TPosSourceMode::psmNone)
        << "no order type: no orders kept";
    EXPECT_EQ(Variable("USE_POS_SOURCES"), "0");
}

// "Izberi prikazovalnik" asks the displays on the broker, offers what answered after an
// empty entry, and stores the choice; the empty entry turns the display off.
TEST_F(TfrmPosSettingsTest, DisplayDiscoveryOnTheBroker) {
    // A unique database name gives a topic no other run shares.
    const std::string database = UniqueName("Vt_Settings");
    StartTill(database);
    // The display answers only requests aimed at "Display", with the names "Sank" and "Terasa".
    TFakeDisplay display(TMqttManager::DatabaseTopic(database), "Display", {"Sank", "Terasa"});
    for (int round = 0; round < 300 && !display.Subscribed(); ++round) {
        QTest::qWait(20);
    }
    ASSERT_TRUE(display.Subscribed());

    // The request goes to the configured display name, so this round reaches the fake display and
    // the second, after the name has become "Terasa", reaches none.
    appSettings_.Session.MqttDisplayName = "Display";
    TfrmPosSettings screen(nullptr, appSettings_, *services_, {}, &prompts_);
    QStringList offered;
    // Scripts the list dialog: records the offered rows, selects "Terasa" and accepts.
    prompts_.RunScript = [&](QDialog& dialog) {
        auto& list = static_cast<TfrmPosList&>(dialog);
        for (int row = 0; row < list.List()->model()->rowCount(); ++row) {
            offered << list.List()->model()->index(row, 0).data().toString();
        }
        list.SetDefaultItem(QStringLiteral("Terasa"));
        return int(QDialog::Accepted);
    };
    screen.ChooseDisplay();
    // The empty entry comes first, then the displays that answered.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("Sank"), QStringLiteral("Terasa")}));
    EXPECT_EQ(appSettings_.Session.MqttDisplayName, "Terasa");
    // Choosing a display sets USE_DISPLAY to 1 in the database right away, without any "Shrani".
    EXPECT_EQ(Variable("USE_DISPLAY"), "1");
    TAppSettings reread;
    TPaths paths;
    reread.Load(ini_, paths, nullptr);
    EXPECT_EQ(reread.Session.MqttDisplayName, "Terasa") << "the INI file is written at once";

    // "Terasa" is not there to answer: only the empty entry, and choosing it turns the
    // display off instead of leaving an empty target behind.
    offered.clear();
    prompts_.RunScript = [&](QDialog& dialog) {
        auto& list = static_cast<TfrmPosList&>(dialog);
        for (int row = 0; row < list.List()->model()->rowCount(); ++row) {
            offered << list.List()->model()->index(row, 0).data().toString();
        }
        list.SetDefaultItem(QString());
        return int(QDialog::Accepted);
    };
    screen.ChooseDisplay();
    // Nobody answers at "Terasa", so only the empty entry is offered.
    EXPECT_EQ(offered, QStringList{QString()});
    EXPECT_EQ(appSettings_.Session.MqttDisplayName, "");
    EXPECT_EQ(Variable("USE_DISPLAY"), "0");
    EXPECT_FALSE(displayListener_) << "the screen stops listening after the discovery";
}

// Only power users and administrators get the screen; others are told and nothing opens.
TEST_F(TfrmPosSettingsTest, OpensOnlyWithTheRight) {
    struct TCase {
        bool Administrator;
        bool PowerUser;
        bool Opens;
    };
    // Neither right refuses with a message; either right alone opens the screen.
    for (const TCase entry :
         {TCase{false, false, false}, TCase{false, true, true}, TCase{true, false, true}}) {
        prompts_.Messages.clear();
        bool opened = false;
        // Records whether the dialog run was the settings screen and closes it at once.
        prompts_.RunScript = [&](QDialog& dialog) {
            opened = dynamic_cast<TfrmPosSettings*>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        TfrmPosSettings::Execute(nullptr, {entry.Administrator, entry.PowerUser}, appSettings_,
                                 *services_, {}, &prompts_);
        EXPECT_EQ(opened, entry.Opens) << entry.Administrator << entry.PowerUser;
        // A message appears exactly when the screen is refused.
        EXPECT_EQ(prompts_.Messages.isEmpty(), entry.Opens);
    }
}

TEST_F(TfrmPosSettingsTest, Picture) {
    test::TScratchFolder scratch;
    // Writes to a scratch folder unless VESK_WRITE_DOCS is "1" and VESK_SOURCE_ROOT is set; the
    // picture then lands in the source tree's docs/screenshots.
    std::filesystem::path folder = scratch.Path();
    const char* write = std::getenv("VESK_WRITE_DOCS");
    const char* root = std::getenv("VESK_SOURCE_ROOT");
    if (write && std::string(write) == "1" && root) {
        folder = std::filesystem::path(root) / "docs/screenshots";
        std::filesystem::create_directories(folder);
    }
    // Values that fill page 3 with a chosen order template, a named printer and an ESC/POS order
    // printer.
    appSettings_.Server.DefaultSourceDocTypeId = 3;
    appSettings_.PrintSettings.DefaultPrintOrder = 3;
    appSettings_.PrintSettings.PosPrinter = "Kuhinja";
    appSettings_.PrintSettings.PosPrinterOrder = "escpos:tcp://192.168.1.50";
    appSettings_.PrintSettings.PreviewReicept = true;
    TfrmPosSettings screen(nullptr, appSettings_, *services_, {}, &prompts_);
    screen.resize(1100, 760);
    screen.show();
    Tap(screen, "page3");
    // Lets pending layout and paint events run so the grab shows the finished page.
    QApplication::processEvents();
    const QImage picture = screen.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "settings.png").string())));
    EXPECT_EQ(picture.size(), QSize(1100, 760));
    // The template tiles show the names of the chosen templates.
    EXPECT_EQ(screen.findChild<TTouchTile*>(QStringLiteral("btnTemplateAll"))->SubCaption(),
              QStringLiteral("Račun POS"));
    EXPECT_EQ(screen.findChild<TTouchTile*>(QStringLiteral("btnTemplateOrder"))->SubCaption(),
              QStringLiteral("Naročilo za šank"));
}

// The choice tiles on the demo database: a list dialog on the current choice, the chosen
// id or name kept until "Shrani"; "(vse)" stores 0; a cancelled order type turns the table
// mode off at once; an ESC/POS printer is written as its kind and address, a bad address
// refused.
TEST_F(TfrmPosSettingsTest, ChoiceTiles) {
    appSettings_.Server.DefaultSourceDocTypeId = 3;
    appSettings_.Server.PosSourcesMode = TPosSourceMode::psmTables;
    appSettings_.Session.FinishDocTypeId = 1;
    TfrmPosSettings screen(nullptr, appSettings_, *services_, {}, &prompts_);
    screen.show();
    std::vector<QStringList> offered;
    std::deque<std::optional<QString>> answers;
    // Each list dialog is logged with its rows and its current choice, then consumes one queued
    // answer: a name to select and accept, or nullopt to cancel.
    prompts_.RunScript = [&](QDialog& dialog) {
        auto& list = static_cast<TfrmPosList&>(dialog);
        QStringList rows;
        for (int row = 0; row < list.List()->model()->rowCount(); ++row) {
            rows << list.List()->model()->index(row, 0).data().toString();
        }
        rows << QStringLiteral("current=") + list.SelectedItem();
        offered.push_back(rows);
        const auto answer = answers.front();
        answers.pop_front();
        if (!answer) {
            return int(QDialog::Rejected);
        }
        list.SetDefaultItem(*answer);
        return int(QDialog::Accepted);
    };

    answers = {QStringLiteral("Račun A4")};
    Tap(screen, "page3");
    Tap(screen, "btnTemplateTax");
    ASSERT_EQ(offered.size(), 1U);
    // Two tax templates are offered with "Račun POS" current; choosing "Račun A4" keeps its id 2
    // in the form until "Shrani".
    EXPECT_EQ(offered[0], (QStringList{QStringLiteral("Račun POS"), QStringLiteral("Račun A4"),
                                       QStringLiteral("current=Račun POS")}));
    EXPECT_EQ(screen.Form().Choices().PosTemplateTax, 2);

    answers = {QStringLiteral("(vse)")};
    Tap(screen, "page4");
    Tap(screen, "btnDocTypeFinish");
    EXPECT_TRUE(offered.back().contains(QStringLiteral("current=Račun")));
    // "(vse)" heads the list of finishing types and is stored as 0.
    EXPECT_EQ(offered.back().front(), QStringLiteral("(vse)"));
    EXPECT_EQ(screen.Form().Choices().FinishDocType, 0);
    EXPECT_EQ(screen.findChild<TTouchTile*>(QStringLiteral("btnDocTypeFinish"))->SubCaption(),
              QStringLiteral("(vse)"));

    answers = {std::nullopt};
    Tap(screen, "btnDocTypeSource");
    // Unlike the other tiles, cancelling the order-type choice changes appSettings_ at once.
    EXPECT_EQ(appSettings_.Server.PosSourcesMode, TPosSourceMode::psmNone)
        << "a cancelled order type turns the table mode off in memory";

    answers = {QStringLiteral("Sank")};
    Tap(screen, "page3");
    Tap(screen, "btnPrinterTax");
    // The printer list opens with an empty entry, then the printers from parts.Printers.
    EXPECT_EQ(offered.back().mid(0, 3),
              (QStringList{QString(), QStringLiteral("Kuhinja"), QStringLiteral("Sank")}));
    EXPECT_EQ(screen.PrinterLabel(TPrinterSlot::Tax)->text(), QStringLiteral("Sank"));

    answers = {QStringLiteral("ESC/POS tiskalnik ..."), QStringLiteral("Omrežje (naslov:vrata)")};
    prompts_.TextAnswer = QStringLiteral("192.168.1.60:9100");
    Tap(screen, "btnPrinterAll");
    EXPECT_EQ(screen.Form().Printer(TPrinterSlot::All), "escpos:tcp://192.168.1.60:9100");

    answers = {QStringLiteral("ESC/POS tiskalnik ..."), QStringLiteral("Omrežje (naslov:vrata)")};
    // Port 99999 exceeds 65535, so the address is refused with a message and the previous printer
    // stays.
    prompts_.TextAnswer = QStringLiteral("192.168.1.60:99999");
    Tap(screen, "btnPrinterAll");
    EXPECT_EQ(screen.Form().Printer(TPrinterSlot::All), "escpos:tcp://192.168.1.60:9100")
        << "a port out of range is refused";
    EXPECT_TRUE(prompts_.Messages.contains(QStringLiteral("Naslov tiskalnika ni veljaven!")));

    // "Shrani" writes the form's choices into appSettings_: tax template 2, finishing type 0 and
    // both printers.
    Tap(screen, "btnShrani");
    EXPECT_EQ(appSettings_.PrintSettings.DefaultPrintTax, 2U);
    EXPECT_EQ(appSettings_.Session.FinishDocTypeId, 0);
    EXPECT_EQ(appSettings_.PrintSettings.PosPrinterTax, "Sank");
    EXPECT_EQ(appSettings_.PrintSettings.PosPrinter, "escpos:tcp://192.168.1.60:9100");
}

} // namespace
} // namespace vesk
