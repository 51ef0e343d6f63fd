#pragma once

// Small libxml2 helpers shared by the message builders, the signer and the answer reader.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk {

struct TXmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXmlDocPtr = std::unique_ptr<xmlDoc, TXmlDocDeleter>;

class TFursXml {
public:
    static constexpr const char* SoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
    static constexpr const char* FuNs = "http://www.fu.gov.si/";
    static constexpr const char* DsNs = "http://www.w3.org/2000/09/xmldsig#";
    static constexpr const char* XsiNs = "http://www.w3.org/2001/XMLSchema-instance";

    /// Parses text from outside: no DTD, no entity expansion, no network. A document that
    /// declares a DTD is refused. nullptr (with `error`) when the text is not such XML.
    [[nodiscard]] static TXmlDocPtr Parse(const std::string& text, std::string& error);
    /// The document as UTF-8 text with its XML declaration.
    [[nodiscard]] static std::string Serialize(xmlDoc* doc);

    /// First element in document order with this namespace and local name, or nullptr.
    [[nodiscard]] static xmlNode* Find(xmlNode* from, const char* ns, const char* name);
    /// First child element with this namespace and local name, or nullptr.
    [[nodiscard]] static xmlNode* Child(xmlNode* parent, const char* ns, const char* name);
    [[nodiscard]] static std::vector<xmlNode*> Children(xmlNode* parent);
    [[nodiscard]] static std::string Text(xmlNode* node);
    /// Adds <prefix:name>text</prefix:name> under `parent` in namespace `ns`.
    static xmlNode* Add(xmlNode* parent, xmlNs* ns, const char* name, const std::string& text);
    static xmlNode* Add(xmlNode* parent, xmlNs* ns, const char* name);
    /// Declares attribute `attribute` of `element` as an XML ID so "#value" references find it.
    static void MarkId(xmlNode* element, const char* attribute);
};

} // namespace vesk
