#pragma once

// Accommodation options (variables HOSTEL_*, ETURIZEM_*), shared by all workstations.

#include "config/TETurizemSettings.h"

#include <chrono>
#include <span>
#include <string>

namespace vesk {

class IVariableStore;
struct TDocTypeSummary;

struct THostelSettings {
    bool Active = false;
    TETurizemSettings ETurizemSettings;
    int AdultMinAge = 18;
    int ChildrenMaxAge = 7;
    int SeniorMinAge = 65;
    int AssociationMaxAge = 0;
    int HostelDocType = 0; ///< id of the accommodation document type
    int ItemFontSize = 0;
    int ResourcePlanHeight = 0;
    int ResourcePlanWidth = 0;
    int ResourceNameWidth = 0;
    int ResourceFontSize = 0;
    bool ShowResourceGroup = false;
    bool ShowResourceCapacity = false;
    bool ShowResourceState = false;
    int WorkDocumentTypeId = 0;
    std::chrono::seconds CheckInFrom{0};    ///< time of day
    std::chrono::seconds CheckOutBefore{0}; ///< time of day
    bool DynamicDateRange = true;
    bool ChannelManagerActive = false;
    std::string ChannelManagerSecret; ///< never logged
    int CancelDaysBefore = 0;

    /// Active and HostelDocType from the document types (in their lookup order), the rest
    /// from the variables. The age keys are crossed over against the fields as the back
    /// office stores them: ChildrenMaxAge is HOSTEL_AGE_MINSENIOR, SeniorMinAge is
    /// HOSTEL_AGE_MAXCHILD.
    void LoadDb(IVariableStore& store, std::span<const TDocTypeSummary> documentTypes);
    /// Writes HOSTEL_ACTIVE and the loaded variables with the same crossing, all but
    /// HOSTEL_DISP_RESNAMEWIDTH; false when a write failed (the others still run).
    [[nodiscard]] bool SaveDb(IVariableStore& store) const;
};

} // namespace vesk
