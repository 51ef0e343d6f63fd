#pragma once

#include "accommodation/THostelResource.h"

#include <string>
#include <vector>

namespace vesk {

/// The property: one row of `hostel_hostels` with its resources in display order.
class THostel {
public:
    int Id = 0;
    bool Active = true;
    bool IYHFMember = false; ///< member of the youth hostel federation (tourist-tax class)
    std::string Description;
    std::string Address;
    int ZipId = 0;
    std::string MapPos;
    int eTurizemCategoryId = 0;
    int eTurizemUnitId = 0;
    int eTurizemId = 0;
    int DocType = 0;         ///< document type of accommodation bills, 0 when not set
    std::string TemplateTag; ///< document template that lists the lines of a billed stay
    std::vector<THostelResource> Resources;

    /// The resource with that id among `Resources`, null when there is none.
    [[nodiscard]] const THostelResource* FindResource(int resourceId) const;
};

} // namespace vesk
