/*
 * Loads and saves the accommodation options. LoadDb derives Active and HostelDocType from the
 * given document types and reads the HOSTEL_* and ETURIZEM_* variables through TVariableRules.
 * SaveDb writes them back through the same helper and reports failure only after every write has
 * been issued. AssociationMaxAge and ResourcePlanWidth are neither read nor written here, so they
 * keep whatever the caller set.
 */
#include "config/THostelSettings.h"

#include "config/TDocTypeSummary.h"
#include "config/TVariableRules.h"

#include <algorithm>

namespace vesk {
namespace {

using namespace std::chrono_literals;

bool IsHostelType(const TDocTypeSummary& type) {
    // The token is found by substring search anywhere in the property text.
    return type.Properties.find("HOSTEL") != std::string::npos;
}

} // namespace

void THostelSettings::LoadDb(IVariableStore& store,
                             std::span<const TDocTypeSummary> documentTypes) {
    TVariableRules vars(store);
    // Active needs at least one type that is both active and marked HOSTEL; an empty span gives
    // false.
    Active = std::any_of(documentTypes.begin(), documentTypes.end(),
                         [](const auto& type) { return type.IsActive && IsHostelType(type); });
    AdultMinAge = vars.Int("HOSTEL_AGE_MINADULT", 18);
    ChildrenMaxAge = vars.Int("HOSTEL_AGE_MINSENIOR", 7);
    SeniorMinAge = vars.Int("HOSTEL_AGE_MAXCHILD", 65);
    WorkDocumentTypeId = vars.Int("HOSTEL_WORK_DOCID", 5);
    // Times of day are durations since midnight: 14h is 14:00:00, 11h is 11:00:00.
    CheckInFrom = vars.Time("HOSTEL_CHECKIN_FROM", 14h);
    CheckOutBefore = vars.Time("HOSTEL_CHECKOUT_BEFORE", 11h);
    // The first HOSTEL type in span order wins even when it is inactive; with none, HostelDocType
    // keeps its previous value rather than being reset.
    const auto hostelType = std::find_if(documentTypes.begin(), documentTypes.end(), IsHostelType);
    if (hostelType != documentTypes.end())
        HostelDocType = hostelType->Id;

    ETurizemSettings.Active = vars.IsOne("ETURIZEM_ACTIVE");
    ETurizemSettings.UserName = vars.Text("ETURIZEM_USERNAME");
    ETurizemSettings.Password = vars.Text("ETURIZEM_PASSWORD");
    ETurizemSettings.CertSerial = vars.Text("ETURIZEM_CERT_SERIAL");
    ETurizemSettings.UseTest = vars.IsOne("ETURIZEM_USE_TEST");
    ETurizemSettings.TimeOut = vars.Int("ETURIZEM_TIMEOUT", 4);

    ItemFontSize = vars.Int("HOSTEL_DISP_ITEMFONTSIZE", 8);
    ResourceFontSize = vars.Int("HOSTEL_DISP_RESFONTSIZE", 8);
    DynamicDateRange = vars.IsOne("HOSTEL_DISP_DYNAMICRANGE");
    ResourcePlanHeight = vars.Int("HOSTEL_DISP_RESHEIGHT", 40);
    ResourceNameWidth = vars.Int("HOSTEL_DISP_RESNAMEWIDTH", 180);
    ShowResourceGroup = vars.IsOne("HOSTEL_SHOWGROUP");
    ShowResourceCapacity = vars.NotZero("HOSTEL_SHOWCAPACITY");
    ShowResourceState = vars.NotZero("HOSTEL_SHOWSTATE");

    ChannelManagerActive = vars.IsOne("HOSTEL_SMOOBU_ACTIVE");
    ChannelManagerSecret = vars.Text("HOSTEL_SMOOBU_SECRET");
    CancelDaysBefore = vars.Int("HOSTEL_CANCEL_DAYSBEFORE", 7);
}

bool THostelSettings::SaveDb(IVariableStore& store) const {
    TVariableRules vars(store);
    // HOSTEL_ACTIVE is written from the Active that LoadDb derived from the document types; LoadDb
    // itself never reads that variable.
    vars.WriteBool("HOSTEL_ACTIVE", Active);
    vars.WriteInt("HOSTEL_AGE_MINADULT", AdultMinAge);
    vars.WriteInt("HOSTEL_AGE_MINSENIOR", ChildrenMaxAge);
    vars.WriteInt("HOSTEL_AGE_MAXCHILD", SeniorMinAge);
    vars.WriteInt("HOSTEL_WORK_DOCID", WorkDocumentTypeId);
    vars.WriteTime("HOSTEL_CHECKIN_FROM", CheckInFrom);
    vars.WriteTime("HOSTEL_CHECKOUT_BEFORE", CheckOutBefore);

    vars.WriteBool("ETURIZEM_ACTIVE", ETurizemSettings.Active);
    vars.WriteText("ETURIZEM_USERNAME", ETurizemSettings.UserName);
    // The registration password, like the channel secret below, goes to the store through
    // WriteText like any other text value.
    vars.WriteText("ETURIZEM_PASSWORD", ETurizemSettings.Password);
    vars.WriteText("ETURIZEM_CERT_SERIAL", ETurizemSettings.CertSerial);
    vars.WriteBool("ETURIZEM_USE_TEST", ETurizemSettings.UseTest);
    vars.WriteInt("ETURIZEM_TIMEOUT", ETurizemSettings.TimeOut);

    vars.WriteInt("HOSTEL_DISP_ITEMFONTSIZE", ItemFontSize);
    vars.WriteInt("HOSTEL_DISP_RESFONTSIZE", ResourceFontSize);
    vars.WriteBool("HOSTEL_DISP_DYNAMICRANGE", DynamicDateRange);
    vars.WriteInt("HOSTEL_DISP_RESHEIGHT", ResourcePlanHeight);
    vars.WriteBool("HOSTEL_SHOWGROUP", ShowResourceGroup);
    vars.WriteBool("HOSTEL_SHOWCAPACITY", ShowResourceCapacity);
    vars.WriteBool("HOSTEL_SHOWSTATE", ShowResourceState);

    vars.WriteBool("HOSTEL_SMOOBU_ACTIVE", ChannelManagerActive);
    vars.WriteText("HOSTEL_SMOOBU_SECRET", ChannelManagerSecret);
    vars.WriteInt("HOSTEL_CANCEL_DAYSBEFORE", CancelDaysBefore);
    return !vars.Failed();
}

} // namespace vesk
