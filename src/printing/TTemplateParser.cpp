/*
 * Parses template XML with libxml2 into a TTemplate: first the <report> root's attributes, then
 * each <band>, then the elements inside each band. Every element's attributes pass through a
 * TAttributes that allows only listed names and converts lengths and 0/1 flags. All of them write
 * into one error string that keeps only the first failure. Reading goes on after a failure, so the
 * tree is walked to its end, but Parse returns nullopt whenever that string is non-empty. A last
 * pass checks that each band fits on a page beside the page headers and footers.
 */
#include "printing/TTemplateParser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace vesk {
namespace {

// Deleter for the unique_ptr that holds the parsed document, so every early return in Parse frees
// it.
struct TDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// A node's content is the joined text of all its descendants; the buffer libxml allocates is freed
// here after it is copied.
std::string Content(const xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// Attributes of one element, checked against the names the element allows.
class TAttributes {
public:
    // Stores each allowed attribute's value with entity references substituted. An unknown
    // attribute is reported and not stored, so the getters later return their fallback for it.
    TAttributes(const xmlNode* node, const std::set<std::string>& allowed, std::string& error)
        : error_(error) {
        for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
            const std::string name = reinterpret_cast<const char*>(attr->name);
            if (allowed.count(name) == 0) {
                Fail("unknown attribute \"" + name + "\" of <" + Name(node) + ">");
                continue;
            }
            xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
            values_[name] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
        }
    }

    [[nodiscard]] std::string Text(const std::string& name, const std::string& fallback = {}) {
        const auto found = values_.find(name);
        return found == values_.end() ? fallback : found->second;
    }

    // Accepts only a whole, finite, non-negative decimal. "12.5" gives 12.5, while "12mm" (text
    // left over), "-1" and an empty value fail and give the fallback. from_chars ignores the
    // locale, so the decimal mark is always a point.
    [[nodiscard]] double Number(const std::string& name, double fallback) {
        const auto found = values_.find(name);
        if (found == values_.end()) {
            return fallback;
        }
        double value = 0;
        const std::string& text = found->second;
        const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars reads "nan" and "inf" too; neither is a length the layout can place.
        if (problem != std::errc() || end != text.data() + text.size() || !std::isfinite(value)
            || value < 0) {
            Fail("\"" + name + "\" is not a length: " + text);
            return fallback;
        }
        return value;
    }

    // Only "0" and "1" are flags; "true" or "yes" fail and give the fallback.
    [[nodiscard]] bool Flag(const std::string& name, bool fallback) {
        const auto found = values_.find(name);
        if (found == values_.end()) {
            return fallback;
        }
        if (found->second != "0" && found->second != "1") {
            Fail("\"" + name + "\" must be 0 or 1: " + found->second);
            return fallback;
        }
        return found->second == "1";
    }

    // Keeps only the first message. The string is shared by every TAttributes of one Parse call,
    // so the earliest failure found is the one reported.
    void Fail(const std::string& text) {
        if (error_.empty()) {
            error_ = text;
        }
    }

private:
    std::map<std::string, std::string> values_;
    // Refers to the caller's error string, which must outlive this object.
    std::string& error_;
};

const std::map<std::string, TBandKind> kBandKinds = {
    {"title", TBandKind::Title},
    {"pageHeader", TBandKind::PageHeader},
    {"detail", TBandKind::Detail},
    {"groupHeader", TBandKind::GroupHeader},
    {"groupFooter", TBandKind::GroupFooter},
    {"summary", TBandKind::Summary},
    {"pageFooter", TBandKind::PageFooter},
};

const std::map<std::string, TElementKind> kElementKinds = {
    {"label", TElementKind::Label},     {"field", TElementKind::Field},
    {"param", TElementKind::Parameter}, {"sum", TElementKind::Sum},
    {"count", TElementKind::Count},     {"image", TElementKind::Image},
    {"qr", TElementKind::Qr},           {"line", TElementKind::Line},
    {"box", TElementKind::Box},
};

// Width and height in millimetres; a height of 0 makes the template a roll (IsRoll).
const std::map<std::string, std::pair<double, double>> kPapers = {
    {"A4", {210, 297}},
    {"A5", {148, 210}},
    {"roll80", {80, 0}},
    {"roll58", {58, 0}},
};

void ReadElement(const xmlNode* node, TElementKind kind, TBand& band, std::string& error) {
    // Every element kind accepts the same attribute names; which of them are required depends on
    // the kind and is checked below.
    TAttributes attrs(node,
                      {"x", "y", "width", "height", "dataset", "column", "param", "format", "size",
                       "bold", "large", "align", "qr"},
                      error);
    TElement element;
    element.Kind = kind;
    element.X = attrs.Number("x", 0);
    element.Y = attrs.Number("y", 0);
    element.Width = attrs.Number("width", 0);
    element.Height = attrs.Number("height", 0);
    element.Dataset = attrs.Text("dataset");
    element.Column = attrs.Text("column");
    element.Param = attrs.Text("param");
    element.Format = attrs.Text("format");
    element.FontSize = attrs.Number("size", 9);
    element.Bold = attrs.Flag("bold", false);
    element.Large = attrs.Flag("large", false);
    const std::string align = attrs.Text("align", "left");
    if (align == "left") {
        element.Align = TTextAlign::Left;
    } else if (align == "center") {
        element.Align = TTextAlign::Center;
    } else if (align == "right") {
        element.Align = TTextAlign::Right;
    } else {
        // An unknown value fails the parse, and the element keeps the default Left.
        attrs.Fail("unknown align \"" + align + "\"");
    }
    const std::string qr = attrs.Text("qr", "plain");
    if (qr == "upn") {
        element.Qr = TQrKind::Upn;
    } else if (qr != "plain") {
        attrs.Fail("unknown qr \"" + qr + "\"");
    }
    // Only a label keeps its text content; text inside any other element is ignored.
    if (kind == TElementKind::Label) {
        element.Text = Content(node);
    }
    // A field, sum, image or QR code reads a column of a dataset, so both names are required. A
    // count needs only the dataset, and a param only its name.
    const bool needsColumn = kind == TElementKind::Field || kind == TElementKind::Sum
                             || kind == TElementKind::Image || kind == TElementKind::Qr;
    if (needsColumn && (element.Dataset.empty() || element.Column.empty())) {
        attrs.Fail("<" + Name(node) + "> needs dataset and column");
    }
    if (kind == TElementKind::Count && element.Dataset.empty()) {
        attrs.Fail("<count> needs a dataset");
    }
    if (kind == TElementKind::Parameter && element.Param.empty()) {
        attrs.Fail("<param> needs param");
    }
    band.Elements.push_back(std::move(element));
}

void ReadBand(const xmlNode* node, TTemplate& report, std::string& error) {
    TAttributes attrs(node,
                      {"kind", "height", "dataset", "master-key", "detail-key", "group-by",
                       "print-when", "before-print"},
                      error);
    TBand band;
    const std::string kind = attrs.Text("kind");
    const auto found = kBandKinds.find(kind);
    // An unknown kind ends the band at once: its children are not read and the band is not added.
    // The recorded error makes Parse fail anyway.
    if (found == kBandKinds.end()) {
        attrs.Fail("unknown band kind \"" + kind + "\"");
        return;
    }
    band.Kind = found->second;
    band.Height = attrs.Number("height", 0);
    band.Dataset = attrs.Text("dataset");
    band.MasterKey = attrs.Text("master-key");
    band.DetailKey = attrs.Text("detail-key");
    band.GroupBy = attrs.Text("group-by");
    band.PrintWhen = attrs.Text("print-when");
    band.BeforePrint = attrs.Text("before-print");
    // One key without the other cannot link rows, so a lone master-key or detail-key fails.
    if (band.MasterKey.empty() != band.DetailKey.empty()) {
        attrs.Fail("a band needs both master-key and detail-key or neither");
    }
    const bool grouping =
        band.Kind == TBandKind::GroupHeader || band.Kind == TBandKind::GroupFooter;
    if (grouping && (band.GroupBy.empty() || band.Dataset.empty())) {
        attrs.Fail("a group band needs dataset and group-by");
    }
    // Only the presence of a dot is checked, as in "Document.QRCODE"; the names on either side of
    // it are not.
    if (!band.PrintWhen.empty() && band.PrintWhen.find('.') == std::string::npos) {
        attrs.Fail("print-when must be Dataset.COLUMN");
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        // Text, comments and other non-element nodes between elements are skipped.
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        const auto element = kElementKinds.find(Name(child));
        if (element == kElementKinds.end()) {
            attrs.Fail("unknown element <" + Name(child) + "> in a band");
            continue;
        }
        // The shared error string is passed on, so element failures compete for the same
        // first-failure slot.
        ReadElement(child, element->second, band, error);
    }
    report.Bands.push_back(std::move(band));
}

// Needs exactly four whitespace-separated lengths: "2 2 2 2" sets all four margins to 2, while
// three words or a fifth word return false. The report is changed only after all four pass, so a
// bad string leaves the default margins in place.
bool ReadMargins(const std::string& text, TTemplate& report) {
    std::istringstream stream(text);
    double values[4];
    for (double& value : values) {
        std::string word;
        if (!(stream >> word)) {
            return false;
        }
        const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (problem != std::errc() || end != word.data() + word.size() || !std::isfinite(value)
            || value < 0) {
            return false;
        }
    }
    std::string rest;
    if (stream >> rest) {
        return false;
    }
    report.MarginLeft = values[0];
    report.MarginTop = values[1];
    report.MarginRight = values[2];
    report.MarginBottom = values[3];
    return true;
}

} // namespace

std::optional<TTemplate> TTemplateParser::Parse(std::string_view xml, std::string& error) {
    // Cleared first, so any error present after parsing can only come from this call.
    error.clear();
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or DTDVALID: nothing outside the text is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // NOERROR and NOWARNING keep libxml from printing to stderr; the message is taken from
    // xmlGetLastError instead.
    std::unique_ptr<xmlDoc, TDocFree> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "template.xml", "UTF-8", options));
    if (!doc) {
        const xmlError* problem = xmlGetLastError();
        error = problem != nullptr && problem->message != nullptr
                    ? std::string("not well-formed XML: ") + problem->message
                    : "not well-formed XML";
        // libxml messages end with a newline; trailing newlines and spaces are cut so the message
        // fits on one log line.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        return std::nullopt;
    }
    // Any internal or external document type declaration is refused outright, before a single
    // attribute is read.
    if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
        error = "a template may not declare a document type";
        return std::nullopt;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || Name(root) != "report") {
        error = "the root element must be <report>";
        return std::nullopt;
    }
    TTemplate report;
    TAttributes attrs(
        root, {"name", "paper", "width", "height", "margins", "dataset", "drawer", "cut"}, error);
    report.Name = attrs.Text("name");
    const std::string paper = attrs.Text("paper");
    // Paper presets are applied before width and height are read, so explicit values override
    // them: paper="roll80" with height="200" gives an 80 by 200 page.
    if (!paper.empty()) {
        const auto found = kPapers.find(paper);
        if (found == kPapers.end()) {
            attrs.Fail("unknown paper \"" + paper + "\"");
        } else {
            report.PageWidth = found->second.first;
            report.PageHeight = found->second.second;
        }
    }
    report.PageWidth = attrs.Number("width", report.PageWidth);
    report.PageHeight = attrs.Number("height", report.PageHeight);
    const std::string margins = attrs.Text("margins");
    if (!margins.empty() && !ReadMargins(margins, report)) {
        attrs.Fail("margins must be four lengths: left top right bottom");
    }
    // Without a dataset attribute, the main dataset stays "Document".
    report.MainDataset = attrs.Text("dataset", report.MainDataset);
    report.OpenDrawer = attrs.Flag("drawer", false);
    report.Cut = attrs.Flag("cut", true);
    // Example: width 58 with margins "30 2 30 2" gives 58 <= 60, so the template fails. Equality
    // fails too, since a content width of zero cannot hold anything.
    if (report.PageWidth <= report.MarginLeft + report.MarginRight) {
        attrs.Fail("the margins leave no room on the page");
    }
    for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (Name(child) != "band") {
            attrs.Fail("unknown element <" + Name(child) + "> in <report>");
            continue;
        }
        ReadBand(child, report, error);
    }
    // Rolls grow with the report, so only paged templates get the height check.
    if (!report.IsRoll()) {
        // fixed is the height every page loses to the margins and to all page headers and footers
        // together. On A4 (297) with margins 10 and 10, a 20 header and a 15 footer, fixed is 55,
        // so any other band higher than 242 fails.
        double fixed = report.MarginTop + report.MarginBottom;
        for (const auto& band : report.Bands) {
            if (band.Kind == TBandKind::PageHeader || band.Kind == TBandKind::PageFooter) {
                fixed += band.Height;
            }
        }
        for (const auto& band : report.Bands) {
            const bool onEveryPage =
                band.Kind == TBandKind::PageHeader || band.Kind == TBandKind::PageFooter;
            if (!onEveryPage && fixed + band.Height > report.PageHeight) {
                attrs.Fail("a band is higher than the room on a page");
                // One message is enough, and Fail would keep only the first one anyway.
                break;
            }
        }
    }
    // A failure recorded anywhere above, including one from any TAttributes, discards the whole
    // template.
    if (!error.empty()) {
        return std::nullopt;
    }
    return report;
}

} // namespace vesk
