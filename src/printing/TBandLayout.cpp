/*
 * Turns a band template and its data into pages of positioned boxes. Layout runs a one-shot TRun:
 * it opens a page, places the title, prints each main-dataset row's bands in template order, then
 * the summary, and closes the last page. While walking, rows_ holds the current row of each
 * iterated dataset and group_ the rows of the group being printed; field reads and sums consult
 * both. Page numbers go in as marker texts and are replaced once the page count is known.
 */
#include "printing/TBandLayout.h"

#include "printing/TDisplayFormat.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vesk {
namespace {

// A PAGE or PAGES parameter box holds one of these texts until NumberPages swaps in the real
// number, which is unknown until the last page exists.
constexpr const char* kPageNumberMark = "\x01PAGE\x01";
constexpr const char* kPageCountMark = "\x01PAGES\x01";

// ASCII upper-casing; dataset and parameter names are compared through it, so "items" and "Items"
// name the same dataset.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A null on either side never matches, so a null master key links no detail rows; other values
// compare by their text form.
bool SameKey(const TFieldValue& a, const TFieldValue& b) {
    return !a.IsNull() && !b.IsNull() && a.AsText() == b.AsText();
}

// Which rows a sum or a count adds up.
enum class TScope { CurrentMaster, Group, All };

class TRun {
public:
    TRun(const TTemplate& report, const TReportData& data,
         const TBandLayout::TBeforePrint& beforePrint)
        : report_(report)
        , data_(data)
        , beforePrint_(beforePrint) {
        // The footer's height is kept free at the bottom of every sheet page when deciding page
        // breaks.
        const TBand* footer = report.FindBand(TBandKind::PageFooter);
        footerHeight_ = footer != nullptr ? footer->Height : 0;
        for (const auto& band : report.Bands) {
            // Linked details indexed by dataset, so sums in other bands can narrow themselves to
            // the current main row's detail rows.
            if (band.Kind == TBandKind::Detail && !band.MasterKey.empty()) {
                links_.emplace(Upper(band.Dataset), &band);
            }
        }
    }

    TReportLayout Run() {
        layout_.PageWidth = report_.PageWidth;
        layout_.PageHeight = report_.PageHeight;
        layout_.MarginLeft = report_.MarginLeft;
        layout_.MarginRight = report_.MarginRight;
        layout_.IsRoll = report_.IsRoll();
        layout_.OpenDrawer = report_.OpenDrawer;
        layout_.Cut = report_.Cut;
        StartPage();
        if (const TBand* title = report_.FindBand(TBandKind::Title)) {
            Place(*title, TScope::All);
        }
        const TDataset* main = data_.Dataset(report_.MainDataset);
        // Without a main dataset the loop still runs once, so detail bands print a single time.
        const std::size_t masterRows = main != nullptr ? main->RowCount() : 1;
        for (std::size_t row = 0; row < masterRows; ++row) {
            rows_[Upper(report_.MainDataset)] = row;
            PrintMasterRow();
        }
        // After the last main row, reads of the main dataset fall back to its first row.
        rows_.erase(Upper(report_.MainDataset));
        if (const TBand* summary = report_.FindBand(TBandKind::Summary)) {
            Place(*summary, TScope::All);
        }
        EndPage();
        if (layout_.IsRoll) {
            // A roll is one page as long as its content: content and footer ending at y 180 with a
            // bottom margin of 5 give a height of 185.
            layout_.PageHeight = y_ + report_.MarginBottom;
        }
        NumberPages();
        return std::move(layout_);
    }

private:
    // The main row's bands in template order; a linked detail takes its group bands along.
    void PrintMasterRow() {
        const auto& bands = report_.Bands;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const TBand& band = bands[i];
            if (band.Kind == TBandKind::GroupHeader) {
                continue; // printed with its detail
            }
            if (band.Kind == TBandKind::GroupFooter) {
                continue;
            }
            if (band.Kind != TBandKind::Detail) {
                continue;
            }
            // An unlinked detail of the main dataset, or with no dataset, is placed once per main
            // row; any other detail goes through PrintDetail, which walks all its rows when it has
            // no master key.
            if (band.MasterKey.empty()
                && (band.Dataset.empty() || Upper(band.Dataset) == Upper(report_.MainDataset))) {
                Place(band, TScope::CurrentMaster);
                continue;
            }
            PrintDetail(band, GroupBands(i, TBandKind::GroupHeader),
                        GroupBands(i, TBandKind::GroupFooter));
        }
    }

    // Group bands of the detail at `index`'s dataset, found next to it (headers before,
    // footers after) in template order. One level of groups: the first band's column.
    std::vector<const TBand*> GroupBands(std::size_t index, TBandKind kind) const {
        const auto& bands = report_.Bands;
        const std::string dataset = Upper(bands[index].Dataset);
        std::vector<const TBand*> found;
        if (kind == TBandKind::GroupHeader) {
            // Counting down with i-- > 0 stops after index 0 without wrapping; inserting at the
            // front keeps template order.
            for (std::size_t i = index; i-- > 0;) {
                if (bands[i].Kind != kind || Upper(bands[i].Dataset) != dataset) {
                    break;
                }
                found.insert(found.begin(), &bands[i]);
            }
        } else {
            for (std::size_t i = index + 1; i < bands.size(); ++i) {
                if (bands[i].Kind != kind || Upper(bands[i].Dataset) != dataset) {
                    break;
                }
                found.push_back(&bands[i]);
            }
        }
        return found;
    }

    std::vector<std::size_t> LinkedRows(const TDataset& dataset, const TBand* link) const {
        std::vector<std::size_t> rows;
        std::optional<TFieldValue> masterValue;
        std::optional<std::size_t> detailColumn;
        // With a master key, the current main row's key value is matched against the detail
        // column, and a missing detail column yields no rows; without one, every row is returned.
        if (link != nullptr && !link->MasterKey.empty()) {
            masterValue = Value(report_.MainDataset, link->MasterKey);
            detailColumn = dataset.FindColumn(link->DetailKey);
        }
        for (std::size_t row = 0; row < dataset.RowCount(); ++row) {
            if (masterValue
                && (!detailColumn || !SameKey(dataset.At(row, *detailColumn), *masterValue))) {
                continue;
            }
            rows.push_back(row);
        }
        return rows;
    }

    void PrintDetail(const TBand& detail, const std::vector<const TBand*>& headers,
                     const std::vector<const TBand*>& footers) {
        const TDataset* dataset = data_.Dataset(detail.Dataset);
        if (dataset == nullptr) {
            return;
        }
        std::vector<std::size_t> rows = LinkedRows(*dataset, &detail);
        // The grouping column comes from the first header's GroupBy, or the first footer's when
        // there are no headers; if that column is missing, no group bands print.
        const std::optional<std::size_t> groupColumn =
            headers.empty() && footers.empty()
                ? std::nullopt
                : dataset->FindColumn((headers.empty() ? footers : headers).front()->GroupBy);
        const auto groupKey = [&](std::size_t row) {
            return dataset->At(row, *groupColumn).AsText();
        };
        if (groupColumn) {
            // Rows of one group print together, groups in the order they first appear.
            std::map<std::string, std::size_t> firstSeen;
            for (const std::size_t row : rows) {
                // Both arguments are evaluated before insertion, so the first key gets 0; emplace
                // keeps the first index for a repeated key.
                firstSeen.emplace(groupKey(row), firstSeen.size());
            }
            // The stable sort keeps row order within a group: keys A, B, A, C print as A, A, B, C.
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                return firstSeen[groupKey(a)] < firstSeen[groupKey(b)];
            });
        }
        const std::string name = Upper(detail.Dataset);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const std::size_t row = rows[index];
            // Set before the header prints, so header fields read the group's first row and footer
            // fields its last row.
            rows_[name] = row;
            // Neighbours in the sorted list decide group edges; a one-row group is both first and
            // last.
            const bool firstOfGroup =
                groupColumn && (index == 0 || groupKey(rows[index - 1]) != groupKey(row));
            const bool lastOfGroup =
                groupColumn
                && (index + 1 == rows.size() || groupKey(rows[index + 1]) != groupKey(row));
            if (firstOfGroup || lastOfGroup) {
                // group_ collects every row with this key, so group-scoped sums in the header and
                // footer cover the whole group.
                group_.clear();
                for (const std::size_t other : rows) {
                    if (groupKey(other) == groupKey(row)) {
                        group_.push_back(other);
                    }
                }
                groupDataset_ = name;
            }
            if (firstOfGroup) {
                for (const TBand* header : headers) {
                    Place(*header, TScope::Group);
                }
            }
            Place(detail, TScope::CurrentMaster);
            if (lastOfGroup) {
                for (const TBand* footer : footers) {
                    Place(*footer, TScope::Group);
                }
            }
        }
        // Clearing these makes later reads of this dataset use its first row and stops Group scope
        // from applying.
        group_.clear();
        rows_.erase(name);
    }

    [[nodiscard]] TFieldValue Value(const std::string& datasetName,
                                    const std::string& column) const {
        const TDataset* dataset = data_.Dataset(datasetName);
        if (dataset == nullptr) {
            return {};
        }
        const auto position = dataset->FindColumn(column);
        if (!position) {
            return {};
        }
        // A dataset not currently walked yields its first row.
        const auto current = rows_.find(Upper(datasetName));
        const std::size_t row = current != rows_.end() ? current->second : 0;
        return dataset->At(row, *position);
    }

    [[nodiscard]] std::vector<std::size_t> ScopeRows(const TDataset& dataset,
                                                     const std::string& name, TScope scope) const {
        // Group scope applies only while group_ holds rows of this very dataset; otherwise it
        // falls through to the cases below.
        if (scope == TScope::Group && Upper(name) == groupDataset_ && !group_.empty()) {
            return group_;
        }
        if (scope == TScope::CurrentMaster) {
            const auto link = links_.find(Upper(name));
            // Only while a main row is current does CurrentMaster narrow a linked dataset to that
            // row's detail rows; otherwise, and for All, every row counts.
            if (link != links_.end() && rows_.count(Upper(report_.MainDataset)) != 0) {
                return LinkedRows(dataset, link->second);
            }
        }
        std::vector<std::size_t> rows(dataset.RowCount());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i] = i;
        }
        return rows;
    }

    [[nodiscard]] bool PrintWhen(const TBand& band) const {
        if (band.PrintWhen.empty()) {
            return true;
        }
        // PrintWhen reads "dataset.column"; without a dot, npos + 1 wraps to 0, so the whole text
        // is taken as both dataset and column name.
        const std::size_t dot = band.PrintWhen.find('.');
        const TFieldValue value =
            Value(band.PrintWhen.substr(0, dot), band.PrintWhen.substr(dot + 1));
        const std::string text = value.AsText();
        // The band prints when the value's text is neither empty nor "0".
        return !text.empty() && text != "0";
    }

    void Place(const TBand& original, TScope scope) {
        // The condition is checked on the template band, before any BeforePrint handler edits the
        // copy.
        if (!PrintWhen(original)) {
            return;
        }
        TBand copy;
        const TBand* band = &original;
        if (!original.BeforePrint.empty() && beforePrint_) {
            // The handler works on a per-print copy so the template itself stays unchanged;
            // without a handler or event the original is used.
            copy = original;
            beforePrint_(original.BeforePrint, copy,
                         [this](const std::string& dataset, const std::string& column) {
                             return Value(dataset, column);
                         });
            band = &copy;
        }
        // Break when the band would reach into the footer area: height 297, bottom margin 10 and
        // footer 15 leave 272, so a 20-high band at y 260 moves on. The y_ > pageTop_ test keeps a
        // band taller than a page from breaking forever; it prints overflowing instead.
        if (!layout_.IsRoll && y_ + band->Height > PageBottom() - footerHeight_ && y_ > pageTop_) {
            EndPage();
            StartPage();
        }
        Emit(*band, scope, y_);
        y_ += band->Height;
    }

    [[nodiscard]] double PageBottom() const { return report_.PageHeight - report_.MarginBottom; }

    void StartPage() {
        layout_.Pages.emplace_back();
        y_ = report_.MarginTop;
        if (const TBand* header = report_.FindBand(TBandKind::PageHeader)) {
            Emit(*header, TScope::All, y_);
            y_ += header->Height;
        }
        pageTop_ = y_;
    }

    void EndPage() {
        const TBand* footer = report_.FindBand(TBandKind::PageFooter);
        if (footer == nullptr) {
            return;
        }
        // A roll's footer follows the content; a sheet's footer sits at the page bottom whatever
        // y_ is. Rolls never break pages, so their footer appears once, at the end.
        if (layout_.IsRoll) {
            Emit(*footer, TScope::All, y_);
            y_ += footer->Height;
        } else {
            Emit(*footer, TScope::All, PageBottom() - footer->Height);
        }
    }

    std::string Aggregate(const TElement& element, TScope scope) const {
        const TDataset* dataset = data_.Dataset(element.Dataset);
        if (dataset == nullptr) {
            return {};
        }
        const auto rows = ScopeRows(*dataset, element.Dataset, scope);
        // A count is the number of scope rows, formatted like an integer.
        if (element.Kind == TElementKind::Count) {
            return TDisplayFormat::Format(TFieldValue(static_cast<std::int64_t>(rows.size())),
                                          element.Format);
        }
        const auto column = dataset->FindColumn(element.Column);
        if (!column) {
            return {};
        }
        // Amounts add up exactly; the display rounds once, at the end.
        Money sum;
        for (const std::size_t row : rows) {
            sum += dataset->At(row, *column).AsMoney();
        }
        return TDisplayFormat::Format(TFieldValue(sum), element.Format);
    }

    void Emit(const TBand& band, TScope scope, double top) {
        auto& boxes = layout_.Pages.back().Boxes;
        for (const auto& element : band.Elements) {
            TLayoutBox box;
            box.X = report_.MarginLeft + element.X;
            box.Y = top + element.Y;
            box.Width = element.Width;
            box.Height = element.Height;
            box.FontSize = element.FontSize;
            box.Bold = element.Bold;
            box.Large = element.Large;
            box.Align = element.Align;
            switch (element.Kind) {
            case TElementKind::Label:
                box.Text = element.Text;
                break;
            case TElementKind::Field:
                box.Text =
                    TDisplayFormat::Format(Value(element.Dataset, element.Column), element.Format);
                break;
            case TElementKind::Parameter:
                box.Text = ParamText(element);
                break;
            case TElementKind::Sum:
            case TElementKind::Count:
                box.Text = Aggregate(element, scope);
                break;
            case TElementKind::Image:
                box.Kind = TBoxKind::Image;
                box.Text = Value(element.Dataset, element.Column).AsText();
                // continue leaves the switch and skips the element, so an image or QR code with no
                // value adds no box.
                if (box.Text.empty()) {
                    continue;
                }
                break;
            case TElementKind::Qr:
                box.Kind = TBoxKind::Qr;
                box.Qr = element.Qr;
                box.Text = Value(element.Dataset, element.Column).AsText();
                if (box.Text.empty()) {
                    continue;
                }
                break;
            case TElementKind::Line:
                box.Kind = TBoxKind::Line;
                break;
            case TElementKind::Box:
                box.Kind = TBoxKind::Box;
                break;
            }
            boxes.push_back(std::move(box));
        }
    }

    std::string ParamText(const TElement& element) const {
        // A data parameter named PAGE or PAGES wins over the page markers; the names are matched
        // case-insensitively.
        if (!data_.HasParam(element.Param)) {
            if (Upper(element.Param) == "PAGE") {
                return kPageNumberMark;
            }
            if (Upper(element.Param) == "PAGES") {
                return kPageCountMark;
            }
        }
        const std::string value = data_.Param(element.Param);
        return element.Format.empty() ? value
                                      : TDisplayFormat::Format(TFieldValue(value), element.Format);
    }

    void NumberPages() {
        const std::string count = std::to_string(layout_.Pages.size());
        for (std::size_t page = 0; page < layout_.Pages.size(); ++page) {
            for (auto& box : layout_.Pages[page].Boxes) {
                // Only a box whose whole text is a marker is replaced: with 3 pages, page 2's
                // boxes read "2" and "3".
                if (box.Text == kPageNumberMark) {
                    box.Text = std::to_string(page + 1);
                } else if (box.Text == kPageCountMark) {
                    box.Text = count;
                }
            }
        }
    }

    const TTemplate& report_;
    const TReportData& data_;
    const TBandLayout::TBeforePrint& beforePrint_;
    TReportLayout layout_;
    std::map<std::string, std::size_t> rows_; // current row per dataset (upper-case name)
    std::multimap<std::string, const TBand*> links_;
    std::vector<std::size_t> group_;
    std::string groupDataset_;
    double footerHeight_ = 0;
    double y_ = 0;
    double pageTop_ = 0;
};

} // namespace

// A fresh TRun per call, so no row, group or page state survives between layouts.
TReportLayout TBandLayout::Layout(const TTemplate& report, const TReportData& data) const {
    return TRun(report, data, beforePrint_).Run();
}

} // namespace vesk
