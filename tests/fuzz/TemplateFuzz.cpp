// The print template reader: a template it accepts is written out again with every value it
// holds and read back the same, and every length it accepted is a finite, non-negative
// number the page layout can work with.

#include "fuzz/FuzzTarget.h"
#include "printing/TTemplateParser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace vesk::fuzz {
namespace {

// Casts a C string to libxml2's unsigned-char string type. The bytes stay as they are and are not
// re-encoded.
const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// std::to_chars with no format gives the shortest text that reads back to the same double, so Same
// can compare written and reread values with ==. 64 chars is more than the shortest form of any
// double needs.
std::string Number(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr; // shortest exact form
    return std::string(text, end);
}

// libxml2 escapes quotes, ampersands and angle brackets in the value when the document is dumped,
// so names and expressions can hold any of them.
void Set(xmlNode* node, const char* name, const std::string& value) {
    xmlSetProp(node, X(name), X(value.c_str()));
}

// at() throws std::out_of_range for a kind missing from the table. A band kind added to TBandKind
// must be listed here, or Write throws instead of returning.
const char* BandName(TBandKind kind) {
    static const std::map<TBandKind, const char*> names = {
        {TBandKind::Title, "title"},
        {TBandKind::PageHeader, "pageHeader"},
        {TBandKind::Detail, "detail"},
        {TBandKind::GroupHeader, "groupHeader"},
        {TBandKind::GroupFooter, "groupFooter"},
        {TBandKind::Summary, "summary"},
        {TBandKind::PageFooter, "pageFooter"},
    };
    return names.at(kind);
}

// Same rule as BandName: an element kind missing here makes at() throw.
const char* ElementName(TElementKind kind) {
    static const std::map<TElementKind, const char*> names = {
        {TElementKind::Label, "label"},     {TElementKind::Field, "field"},
        {TElementKind::Parameter, "param"}, {TElementKind::Sum, "sum"},
        {TElementKind::Count, "count"},     {TElementKind::Image, "image"},
        {TElementKind::Qr, "qr"},           {TElementKind::Line, "line"},
        {TElementKind::Box, "box"},
    };
    return names.at(kind);
}

// The template in the reader's form, every value spelt out.
std::string Write(const TTemplate& report) {
    // The unique_ptr frees the document, and every node attached under root, on every way out of
    // Write, including a throw from BandName or ElementName.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(xmlNewDoc(X("1.0")), &xmlFreeDoc);
    xmlNode* root = xmlNewNode(nullptr, X("report"));
    xmlDocSetRootElement(doc.get(), root);
    Set(root, "name", report.Name);
    Set(root, "width", Number(report.PageWidth));
    Set(root, "height", Number(report.PageHeight));
    Set(root, "margins",
        Number(report.MarginLeft) + " " + Number(report.MarginTop) + " "
            + Number(report.MarginRight) + " " + Number(report.MarginBottom));
    Set(root, "dataset", report.MainDataset);
    Set(root, "drawer", report.OpenDrawer ? "1" : "0");
    Set(root, "cut", report.Cut ? "1" : "0");
    for (const auto& band : report.Bands) {
        // Children are appended in order, so bands and elements come out in vector order. Same
        // compares them index by index.
        xmlNode* node = xmlNewChild(root, nullptr, X("band"), nullptr);
        Set(node, "kind", BandName(band.Kind));
        Set(node, "height", Number(band.Height));
        Set(node, "dataset", band.Dataset);
        Set(node, "master-key", band.MasterKey);
        Set(node, "detail-key", band.DetailKey);
        Set(node, "group-by", band.GroupBy);
        Set(node, "print-when", band.PrintWhen);
        Set(node, "before-print", band.BeforePrint);
        for (const auto& element : band.Elements) {
            xmlNode* child = xmlNewChild(node, nullptr, X(ElementName(element.Kind)), nullptr);
            // Only a label carries Text, as element content. No other kind writes its Text.
            if (element.Kind == TElementKind::Label)
                xmlNodeAddContent(child, X(element.Text.c_str())); // escaped as text
            Set(child, "x", Number(element.X));
            Set(child, "y", Number(element.Y));
            Set(child, "width", Number(element.Width));
            Set(child, "height", Number(element.Height));
            Set(child, "dataset", element.Dataset);
            Set(child, "column", element.Column);
            Set(child, "param", element.Param);
            Set(child, "format", element.Format);
            Set(child, "size", Number(element.FontSize));
            Set(child, "bold", element.Bold ? "1" : "0");
            Set(child, "large", element.Large ? "1" : "0");
            // Any align other than Left or Center is written as "right", and any Qr other than Upn
            // as "plain".
            Set(child, "align",
                element.Align == TTextAlign::Left     ? "left"
                : element.Align == TTextAlign::Center ? "center"
                                                      : "right");
            Set(child, "qr", element.Qr == TQrKind::Upn ? "upn" : "plain");
        }
    }
    xmlChar* text = nullptr;
    int length = 0;
    // The dump buffer is allocated by libxml2. It is copied into the string by its byte length and
    // then released with xmlFree.
    xmlDocDumpMemoryEnc(doc.get(), &text, &length, "UTF-8");
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    xmlFree(text);
    return result;
}

// Doubles are compared with ==. Number writes each one in a form that reads back to the same
// value, so a mismatch means the reader changed it.
bool Same(const TElement& a, const TElement& b) {
    return a.Kind == b.Kind && a.X == b.X && a.Y == b.Y && a.Width == b.Width
           && a.Height == b.Height && a.Text == b.Text && a.Dataset == b.Dataset
           && a.Column == b.Column && a.Param == b.Param && a.Format == b.Format
           && a.FontSize == b.FontSize && a.Bold == b.Bold && a.Large == b.Large
           && a.Align == b.Align && a.Qr == b.Qr;
}

// The element count is checked before the loop, so indexing b.Elements by a's indices stays in
// range.
bool Same(const TBand& a, const TBand& b) {
    if (a.Kind != b.Kind || a.Height != b.Height || a.Dataset != b.Dataset
        || a.MasterKey != b.MasterKey || a.DetailKey != b.DetailKey || a.GroupBy != b.GroupBy
        || a.PrintWhen != b.PrintWhen || a.BeforePrint != b.BeforePrint
        || a.Elements.size() != b.Elements.size())
        return false;
    for (std::size_t i = 0; i < a.Elements.size(); ++i)
        if (!Same(a.Elements[i], b.Elements[i]))
            return false;
    return true;
}

bool Same(const TTemplate& a, const TTemplate& b) {
    if (a.Name != b.Name || a.PageWidth != b.PageWidth || a.PageHeight != b.PageHeight
        || a.MarginLeft != b.MarginLeft || a.MarginTop != b.MarginTop
        || a.MarginRight != b.MarginRight || a.MarginBottom != b.MarginBottom
        || a.MainDataset != b.MainDataset || a.OpenDrawer != b.OpenDrawer || a.Cut != b.Cut
        || a.Bands.size() != b.Bands.size())
        return false;
    for (std::size_t i = 0; i < a.Bands.size(); ++i)
        if (!Same(a.Bands[i], b.Bands[i]))
            return false;
    return true;
}

// NaN fails isfinite, and infinities fail too. -0.0 passes, since -0.0 >= 0 holds.
bool Length(double value) {
    return std::isfinite(value) && value >= 0;
}

// Returns the first bad length found: page size and margins first, then each band's height and its
// elements in order. Returns empty when all pass.
std::string CheckLengths(const TTemplate& report) {
    for (double value : {report.PageWidth, report.PageHeight, report.MarginLeft, report.MarginTop,
                         report.MarginRight, report.MarginBottom})
        if (!Length(value))
            return "a page length was accepted as " + Number(value);
    for (const auto& band : report.Bands) {
        if (!Length(band.Height))
            return "a band height was accepted as " + Number(band.Height);
        for (const auto& element : band.Elements)
            for (double value :
                 {element.X, element.Y, element.Width, element.Height, element.FontSize})
                if (!Length(value))
                    return "an element length was accepted as " + Number(value);
    }
    return {};
}

} // namespace

// Refusing an input is allowed only with a reason. An accepted template must carry no error, have
// valid lengths, and read back equal once written.
std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto report = TTemplateParser::Parse(xml, error);
    if (!report)
        return error.empty() ? "a template was refused without a reason" : std::string();
    // A template returned together with a message breaks the property, since acceptance and error
    // are meant to exclude each other.
    if (!error.empty())
        return "an accepted template came with an error: " + error;
    // Lengths are checked before Write, so an accepted bad number is reported as such, not as a
    // round-trip mismatch.
    if (auto problem = CheckLengths(*report); !problem.empty())
        return problem;
    const std::string written = Write(*report);
    // error is known to be empty here, so anything in it afterwards comes from this second parse.
    const auto again = TTemplateParser::Parse(written, error);
    if (!again)
        return "an accepted template was refused once written out: " + error + "\n" + written;
    if (!Same(*report, *again))
        return "an accepted template changed once written out and read again:\n" + written;
    return {};
}

} // namespace vesk::fuzz
