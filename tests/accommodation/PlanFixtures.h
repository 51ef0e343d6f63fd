#pragma once

// A booking manager with every collaborator real on the suite's demo database (products,
// VAT rates, document types, partners) and a small property of its own; the channel manager
// is a recording stand-in where a test looks only at the booking rules.

#include "accommodation/HostelFixtures.h"
#include "accommodation/IChannelManager.h"
#include "accommodation/THostelDocumentsAdapter.h"
#include "accommodation/THostelManager.h"
#include "accommodation/THostelPartnersAdapter.h"
#include "accommodation/THostelPlanManager.h"
#include "data/FixedClock.h"
#include "data/TTableManager.h"
#include "documents/DocDbFixture.h"
#include "partners/TPartnerManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vesk::test {

/// Answers with the reservations it was given per room and records every call.
class RecordingChannelManager final : public IChannelManager {
public:
    // Only stores what it is given, so a test can check what the plan handed over.
    void SetApiKey(std::string apiKey) override { ApiKey = std::move(apiKey); }
    void SetSources(std::vector<TChannelSource> sources) override { Sources = std::move(sources); }
    std::optional<std::vector<THostelItem>> GetReservations(const THostelResource& resource,
                                                            TDateTime, TDateTime,
                                                            bool includeCancelled) override {
        // The room is recorded before the failure check, so a room that fails still appears in
        // Asked.
        Asked.push_back(resource.ExternalId);
        EXPECT_TRUE(includeCancelled) << "the pull must see cancellations";
        // Naming one room's external id here makes a pull fail part-way, as a half-read pull
        // would.
        if (FailFor == resource.ExternalId)
            return std::nullopt;
        // For a room the test did not fill, operator[] inserts and returns an empty list, so the
        // answer is no reservations.
        return Reservations[resource.ExternalId];
    }
    bool BookingCreate(THostelItem& booking) override {
        Created.push_back(booking.Id);
        // Gives the booking an external id built from its local id, e.g. id 5 becomes "NEW-5", as
        // the service would answer a creation.
        booking.ExternalId = "NEW-" + std::to_string(booking.Id);
        return true;
    }
    bool BookingUpdate(THostelItem& booking, bool) override {
        Updated.push_back(booking.Id);
        return true;
    }
    bool BookingCancel(const THostelItem& booking) override {
        // Keyed by external id, because a cancellation is recorded by the service's id.
        Cancelled.push_back(booking.ExternalId);
        return true;
    }
    double GetPrice(const std::string& externalId, const std::string& elementType) override {
        EXPECT_EQ(elementType, "basePrice");
        // count is checked first because operator[] would insert a key. Rooms without a configured
        // base price answer 0.0.
        return BasePrice.count(externalId) ? BasePrice[externalId] : 0.0;
    }

    std::string ApiKey;
    std::vector<TChannelSource> Sources;
    std::map<std::string, std::vector<THostelItem>> Reservations;
    std::map<std::string, double> BasePrice;
    std::string FailFor;
    // Filled in call order, so a test can compare whole sequences.
    std::vector<std::string> Asked;
    std::vector<int> Created;
    std::vector<int> Updated;
    std::vector<std::string> Cancelled;
};

/// Tourist-tax classes as the municipality sets them: children free, youth half, members of
/// the youth-hostel federation 80 %, adults in full (product 97, 2.50 per night).
inline constexpr const char* kTurTaxClasses = R"SQL(
DELETE FROM type_hostel_turtax;
INSERT INTO type_hostel_turtax (ID, TAG, DESCRIPTION, PRODUCT_ID, PERCENT) VALUES
(1, 'OTROK', 'otrok', 97, 0), (11, 'MLADI', 'mladi', 97, 50),
(12, 'IYHF', 'član IYHF', 97, 80), (17, 'POLNA', 'odrasli', 97, 100);
)SQL";

class PlanDbTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        sql_ = std::make_unique<TestSql>(Database().Params());
        ASSERT_TRUE(sql_->Connected());
        ASSERT_TRUE(sql_->Exec(kSmallHostel)) << sql_->LastError();
        ASSERT_TRUE(sql_->Exec(kTurTaxClasses)) << sql_->LastError();
        // The backslash makes the underscore literal, so only tags starting with "T_" are removed
        // and each test's Template rows start from none.
        ASSERT_TRUE(sql_->Exec("DELETE FROM doc_template WHERE TAG LIKE 'T\\_%'"));
        till_ = std::make_unique<TTill>(Database().Params());
        // An ASSERT in SetUp stops the setup, so nothing below runs on a till that did not come
        // up.
        ASSERT_TRUE(till_->Ok);
        // Built before the partner manager and the plan, both of which are given *tables_.
        tables_ = std::make_unique<TTableManager>(till_->Connection, clock_);
        hostels_ = std::make_unique<THostelManager>(till_->Connection);
        partnerManager_ = std::make_unique<TPartnerManager>(till_->Connection, *tables_, clock_);
        partners_ = std::make_unique<THostelPartnersAdapter>(*partnerManager_);
        documents_ = std::make_unique<THostelDocumentsAdapter>(*till_->Manager, till_->Environment);
        // The age limits are set on settings_ before the plan manager is built from it.
        settings_.AdultMinAge = 18;
        settings_.ChildrenMaxAge = 7;
        settings_.AssociationMaxAge = 27;
        plan_ = std::make_unique<THostelPlanManager>(till_->Connection, *hostels_, *partners_,
                                                     *documents_, *tables_, settings_, clock_);
        plan_->SetCurrentUser("admin");
    }

    /// Stores template rows under `tag`: (product, qty, factor, params) each.
    void Template(const std::string& tag,
                  const std::vector<std::tuple<int, std::string, std::string, std::string>>& rows) {
        // The index is pre-incremented, so IDX runs 1, 2, 3 in the order of `rows`.
        int index = 0;
        for (const auto& [product, qty, factor, params] : rows) {
            ASSERT_TRUE(Sql().Exec("INSERT INTO doc_template (TAG, IDX, PRODUCT_ID, QTY, FACTOR, "
                                   "PARAMS) VALUES ('"
                                   + tag + "', " + std::to_string(++index) + ", "
                                   + std::to_string(product) + ", '" + qty + "', '" + factor
                                   + "', '" + params + "')"))
                << Sql().LastError();
        }
    }

    /// A saved booking of `resourceId` from the 20th 14:00 to the 20th + `nights` 10:00.
    THostelItem Booking(int resourceId, int nights, Money total, int adults, int teens,
                        int children) {
        auto item = plan_->New(resourceId);
        item->Title = "GOST TESTNI";
        item->DateFrom = TDateTime::FromDate(2026, 7, 20, 14);
        // Using 20 + nights as the day number gives, for nights 3, a stay that ends three days
        // after arrival at 10:00.
        item->DateTo = TDateTime::FromDate(2026, 7, 20 + nights, 10);
        item->TotalPrice = total;
        item->Adults = adults;
        item->Teens = teens;
        item->Children = children;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. A
        // positive result means the booking was saved.
        EXPECT_GT(plan_->Save(*item, THostelItemAction::haNone), 0);
        return *item;
    }

    TestSql& Sql() { return *sql_; }
    TTill& Till() { return *till_; }
    std::string Value(const std::string& sql) { return Sql().Value(sql).value_or("<null>"); }
    int Count(const std::string& sql) { return std::stoi(Sql().Value(sql).value_or("0")); }

    // Set to 10:00 on the bookings' arrival day, four hours before Booking's 14:00 check-in.
    FixedClock clock_{LocalTime(2026, 7, 20, 10)};
    THostelSettings settings_;
    std::unique_ptr<TestSql> sql_;
    // Members are destroyed in reverse order, so plan_ goes first, then the adapters and managers
    // it was built from, and the till last.
    std::unique_ptr<TTill> till_;
    std::unique_ptr<TTableManager> tables_;
    std::unique_ptr<THostelManager> hostels_;
    std::unique_ptr<TPartnerManager> partnerManager_;
    std::unique_ptr<THostelPartnersAdapter> partners_;
    std::unique_ptr<THostelDocumentsAdapter> documents_;
    std::unique_ptr<THostelPlanManager> plan_;
};

} // namespace vesk::test
