#pragma once

#include "printing/TReportData.h"
#include "printing/TReportLayout.h"
#include "printing/TTemplate.h"

#include <functional>
#include <string>

namespace vesk {

/// Lays a template out over its data into pages of positioned boxes.
///
/// Order: the title, then for every row of the main dataset its bands in template order,
/// then the summary; page headers and footers frame every page of a sheet template. A
/// detail band with master-detail keys walks the rows of its dataset that belong to the
/// current main row; group header and footer bands of the same dataset right before and
/// after it frame each group (rows are taken group by group, in their order otherwise).
///
/// Sums and counts cover: in a group footer the group's rows, in the summary and in page
/// headers and footers all rows of the dataset, elsewhere the rows that belong to the
/// current main row. A field reads the current row of its dataset (the first row of a
/// dataset the report does not walk, such as "Company").
///
/// The parameters "PAGE" and "PAGES" are the page number and count unless the data has
/// parameters of those names.
class TBandLayout {
public:
    /// Reads a column of the current row of a dataset while the band prints.
    using TFieldReader =
        std::function<TFieldValue(const std::string& dataset, const std::string& column)>;
    /// Called before a band whose `BeforePrint` names an event; it may change the band's
    /// copy (element formats) for this one print.
    using TBeforePrint =
        std::function<void(const std::string& event, TBand& band, const TFieldReader& field)>;

    void SetBeforePrint(TBeforePrint handler) { beforePrint_ = std::move(handler); }

    [[nodiscard]] TReportLayout Layout(const TTemplate& report, const TReportData& data) const;

private:
    TBeforePrint beforePrint_;
};

} // namespace vesk
