// What the processing does through the managers the root wires into it: payments that follow
// the document using theirs, lines for other databases through the real broker, and the
// missing-bill notice to the shop's own phone number.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"
#include "partners/TPartnerPayment.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

using ::testing::HasSubstr;

// Each test makes its roots through Start, once per pass in the looped tests, all on the one
// connection_; sql_ is a second client used to set the database up and to read what the saves left
// in it.
class TAppRootProcessingTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sql_.Connected());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
    }

    // Document processing is enabled with default settings and an operator is chosen before
    // ConnectManagers, and the test then requires that the processing was made. A root left from
    // an earlier pass is replaced here.
    void Start() {
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
        root_->EnableDocProcessing(TDocProcessingSettings{});
        root_->CreateUserManager(false);
        root_->UseOperator("admin");
        ASSERT_TRUE(root_->ConnectManagers());
        ASSERT_NE(root_->Processing(), nullptr);
    }

    // One line per product id, each at quantity 1.0, on the document manager's default partner;
    // RecalcDocValues runs last so the totals include every line before the caller saves.
    std::unique_ptr<TDocument> NewDocument(int type, const std::vector<int>& products) {
        auto document = root_->Documents()->New(type, root_->Documents()->DefaultPartnerId());
        for (const int product : products)
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), root_->DocEnvironment()->LoadProduct(product), 1.0, 1.0, 0.0));
        document->RecalcDocValues();
        return document;
    }
    // A NULL or missing row reads as ?, which no expected value here equals.
    std::string Value(const std::string& query) { return sql_.Value(query).value_or("?"); }

    test::TestSql sql_{Database().Params()};
    TDbConnection connection_{Database().Params()};
    TSystemClock clock_;
    TAppSettings settings_;
    std::unique_ptr<TAppRoot> root_;
};

// A payment on a pro-forma moves to the invoice made from it when the pro-forma's type says
// so (MOVE_PAY), in the invoice's save; otherwise it stays where it was.
TEST_F(TAppRootProcessingTest, PaymentsFollowTheDocumentThatUsesTheirs) {
    for (const bool movePay : {true, false}) {
        SCOPED_TRACE(movePay ? "MOVE_PAY" : "without MOVE_PAY");
        // The type's properties are set before Start, so the root made for this pass works with
        // them.
        ASSERT_TRUE(sql_.Exec(std::string("UPDATE type_document SET PROPERTIES = ")
                              + (movePay ? "'PROFORMA,SUMMARY,MOVE_PAY'" : "'PROFORMA,SUMMARY'")
                              + " WHERE ID = 2"));
        Start();
        auto proforma = NewDocument(2, {1});
        const int proformaId = root_->Documents()->Save(proforma.get(), false, false);
        ASSERT_GT(proformaId, 0);
        auto advance = root_->Payments()->New(TPaymentType::ptIncoming);
        ASSERT_NE(advance, nullptr);
        advance->PaymentMode = 3;
        advance->Value = Money::FromDouble(5.0);
        // The advance is linked to the pro-forma by its saved header id.
        advance->LinkedDocUniq = proformaId;
        const int advanceId = root_->Payments()->Save(*advance, false);
        ASSERT_GT(advanceId, 0);

        auto invoice = NewDocument(1, {1});
        // The invoice names the pro-forma by DocUniqId, not by its header id.
        invoice->Link = proforma->DocUniqId();
        const int invoiceId = root_->Documents()->Save(invoice.get(), false, false);
        ASSERT_GT(invoiceId, 0) << ::testing::PrintToString(invoice->Errors);

        // Only the payment row with a value is checked. Its LINK is the invoice id when the
        // pro-forma's payments move, and the pro-forma id otherwise.
        EXPECT_EQ(Value("SELECT LINK FROM payments WHERE ID = " + std::to_string(advanceId)
                        + " AND PAYMENT_VALUE <> 0"),
                  std::to_string(movePay ? invoiceId : proformaId));
        // The root is dropped so the next pass starts one that works with the other setting.
        root_.reset();
    }
}

// The lines meant for another database reach its topic on the broker as the document's XML
// form, with the database they came from.
TEST_F(TAppRootProcessingTest, LinesForAnotherDatabaseTravelOverTheBroker) {
    // A unique database name gives this run a topic no other run uses.
    const std::string target = test::UniqueName("Shop");
    const std::string topic = TMqttManager::DatabaseTopic(target);
    auto broker = [](const std::string& subscription) {
        TMqttSettings settings;
        settings.Host = test::TestServer::MqttHost();
        settings.Port = static_cast<unsigned>(test::TestServer::MqttPort());
        settings.Username = "vesk-test";
        settings.Password = "s3cret-broker-pw";
        settings.Subscriptions = {subscription};
        settings.ReconnectDelayMin = 1;
        settings.ReconnectDelayMax = 1;
        return settings;
    };
    test::TQueueDispatcher tillUi, shopUi;
    // The till listens on its own database's topic and the shop on the target's.
    TMqttManager till(broker(TMqttManager::DatabaseTopic(Database().Name())),
                      TMqttManager::MakeClientId("VeskPOS", test::UniqueName("till")), tillUi);
    TMqttManager shop(broker(topic), TMqttManager::MakeClientId("VeskPOS", test::UniqueName("s")),
                      shopUi);
    std::vector<TXmlPacket> heard;
    shop.SetPacketHandler(
        [&](const TXmlPacket& packet, std::string_view) { heard.push_back(packet); });
    ASSERT_TRUE(till.Start());
    ASSERT_TRUE(shop.Start());
    ASSERT_TRUE(tillUi.RunUntil([&] { return till.IsConnected(); }));
    // Waiting until the shop is subscribed makes sure it listens before the save publishes
    // anything.
    ASSERT_TRUE(shopUi.RunUntil([&] { return shop.IsSubscribed(topic); }));

    ASSERT_TRUE(sql_.Exec("UPDATE type_document SET IS_ACTIVE = '1' WHERE ID = 108"));
    Start();
    // The root is given the till's broker connection only after its managers are connected.
    root_->SetMqttManager(&till);
    auto document = NewDocument(108, {1, 2});
    // Each line's SerialNumber names the database the line goes to.
    document->Item(0).SerialNumber = target;
    document->Item(1).SerialNumber = "a/b"; // no database name: goes nowhere
    ASSERT_GT(root_->Documents()->Save(document.get(), false, false), 0);

    ASSERT_TRUE(shopUi.RunUntil([&] { return !heard.empty(); })) << "nothing reached " << topic;
    const TXmlPacket& packet = heard.front();
    EXPECT_EQ(packet.Command, TCommand::SLAVE_SAVE_DOC);
    // The packet names the sending database, and its Doc holds the target and the document's uniq
    // id as "target: id".
    EXPECT_EQ(packet.Value("Environment"), Database().Name());
    EXPECT_THAT(packet.Value("Doc"), HasSubstr(target + ": " + document->DocUniqId()));
    // Exactly one packet arrives, because the a/b line sent nothing.
    EXPECT_EQ(heard.size(), 1u);

    // The root lets go of the till before the root is destroyed and the till stopped.
    root_->SetMqttManager(nullptr);
    root_.reset();
    till.Stop();
    shop.Stop();
}

// A sale naming a bill of materials that does not exist sends its notice to the number the
// shop set, and none when it set none.
TEST_F(TAppRootProcessingTest, MissingBillNoticeGoesToTheShopsNumber) {
    // One pass with a number set and one with the variable empty.
    for (const std::string phone : {"+38640555111", ""}) {
        SCOPED_TRACE("phone \"" + phone + "\"");
        ASSERT_TRUE(sql_.Exec("REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('BOM_SMS_PHONE', '"
                              + phone + "')"))
            << sql_.LastError();
        // The outbox is emptied so each pass counts only its own notices.
        ASSERT_TRUE(sql_.Exec("DELETE FROM sms_outbox"));
        Start();
        auto sale = NewDocument(88, {1});
        // 987654 names no bill of materials in the demo database, and the notice text quotes it
        // with the product id 1.
        sale->Item(0).BillOfMaterials = 987654;
        ASSERT_GT(root_->Documents()->Save(sale.get(), false, false), 0);
        if (phone.empty()) {
            EXPECT_EQ(Value("SELECT COUNT(*) FROM sms_outbox"), "0");
        } else {
            EXPECT_EQ(Value("SELECT PHONE FROM sms_outbox"), phone);
            EXPECT_THAT(Value("SELECT `TEXT` FROM sms_outbox"),
                        HasSubstr("manjka BoM 987654 za produkt 1"));
        }
        root_.reset();
    }
}

} // namespace
} // namespace vesk
