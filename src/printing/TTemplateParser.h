#pragma once

#include "printing/TTemplate.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// Reads a template file of our own XML form:
///
///     <report name="PosBill" width="80" height="0" margins="2 2 2 2" dataset="Document"
///             drawer="1" cut="1">
///       <band kind="detail" dataset="Items" master-key="ID" detail-key="HEADER_ID" height="4">
///         <field x="0" y="0" width="50" height="4" dataset="Items" column="DESCRIPTION"/>
///       </band>
///     </report>
///
/// Templates come from the database and from the web, so the parser loads no DTD, expands
/// no entity, reaches no network and refuses a document type declaration outright. Unknown
/// elements and attributes are errors: a misspelt attribute would otherwise print wrongly
/// without a word.
class TTemplateParser {
public:
    /// The template, or nullopt with the reason in `error`.
    [[nodiscard]] static std::optional<TTemplate> Parse(std::string_view xml, std::string& error);
};

} // namespace vesk
