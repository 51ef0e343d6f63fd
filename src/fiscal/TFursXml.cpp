/*
 * Wraps libxml2 for four jobs: parsing answers that come from outside, serializing built requests,
 * finding elements by namespace URI and local name, and adding escaped children or ID
 * registrations while a request is built. Parse and Serialize convert between text and an owning
 * TXmlDocPtr. Find, Child, Children and Text walk nodes that the document owns, so the pointers
 * they return are valid only while that document lives. Matching compares the namespace URI, never
 * the prefix, so any prefix the sender chose is accepted.
 */
#include "fiscal/TFursXml.h"

#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cstring>

namespace vesk {

namespace {

const char* Chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

const xmlChar* XmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Only element nodes match, and an element without a namespace never matches, even when its local
// name is right.
bool Matches(const xmlNode* node, const char* ns, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(Chars(node->name), name) == 0
           && node->ns != nullptr && std::strcmp(Chars(node->ns->href), ns) == 0;
}

} // namespace

TXmlDocPtr TFursXml::Parse(const std::string& text, std::string& error) {
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or DTDVALID: entities stay unexpanded and nothing
    // outside the text is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The file name only labels error messages; the length is cast to int because xmlReadMemory
    // takes an int size.
    TXmlDocPtr doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "answer.xml", nullptr, options));
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        // libxml2 messages end in a newline; the loop trims trailing newlines and spaces so the
        // error fits on one log line.
        error = std::string("malformed XML")
                + (last != nullptr && last->message != nullptr ? ": " + std::string(last->message)
                                                               : std::string());
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        return nullptr;
    }
    // A document with a DOCTYPE is refused even though the DTD was not loaded; returning nullptr
    // frees the parsed tree through TXmlDocPtr.
    if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
        error = "XML with a document type declaration is not accepted";
        return nullptr;
    }
    if (xmlDocGetRootElement(doc.get()) == nullptr) {
        error = "XML without a root element";
        return nullptr;
    }
    return doc;
}

std::string TFursXml::Serialize(xmlDoc* doc) {
    xmlChar* buffer = nullptr;
    int size = 0;
    // libxml2 allocates the buffer; it is copied into the string and then released with xmlFree.
    xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
    std::string text(Chars(buffer), static_cast<std::size_t>(size));
    xmlFree(buffer);
    return text;
}

// Depth-first in document order: it tests each node, then searches that node's children before
// moving to the next sibling, so the siblings after `from` are searched as well as its subtree.
xmlNode* TFursXml::Find(xmlNode* from, const char* ns, const char* name) {
    for (xmlNode* node = from; node != nullptr; node = node->next) {
        if (Matches(node, ns, name))
            return node;
        if (node->type == XML_ELEMENT_NODE)
            if (xmlNode* found = Find(node->children, ns, name))
                return found;
    }
    return nullptr;
}

// Looks only at direct children; a null parent gives nullptr, so calls can be chained as
// Child(Child(...)) without checks in between.
xmlNode* TFursXml::Child(xmlNode* parent, const char* ns, const char* name) {
    if (parent == nullptr)
        return nullptr;
    for (xmlNode* node = parent->children; node != nullptr; node = node->next)
        if (Matches(node, ns, name))
            return node;
    return nullptr;
}

std::vector<xmlNode*> TFursXml::Children(xmlNode* parent) {
    std::vector<xmlNode*> result;
    if (parent == nullptr)
        return result;
    for (xmlNode* node = parent->children; node != nullptr; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            result.push_back(node);
    return result;
}

// xmlNodeGetContent joins the text of every descendant, so an element with nested children yields
// all their text together; a null node yields an empty string.
std::string TFursXml::Text(xmlNode* node) {
    if (node == nullptr)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? Chars(content) : "";
    xmlFree(content);
    return text;
}

xmlNode* TFursXml::Add(xmlNode* parent, xmlNs* ns, const char* name, const std::string& text) {
    // xmlNewTextChild escapes the text, so values never become markup.
    return xmlNewTextChild(parent, ns, XmlChars(name), XmlChars(text.c_str()));
}

xmlNode* TFursXml::Add(xmlNode* parent, xmlNs* ns, const char* name) {
    return xmlNewChild(parent, ns, XmlChars(name), nullptr);
}

// Puts the attribute into the document's ID table so a signature reference "#value" can resolve to
// this element; nothing happens when the attribute is absent or the value is already registered.
void TFursXml::MarkId(xmlNode* element, const char* attribute) {
    xmlAttr* attr = xmlHasProp(element, XmlChars(attribute));
    if (attr == nullptr)
        return;
    xmlChar* value = xmlNodeListGetString(element->doc, attr->children, 1);
    if (value != nullptr && xmlGetID(element->doc, value) == nullptr)
        xmlAddID(nullptr, element->doc, value, attr);
    xmlFree(value);
}

} // namespace vesk
