/*
 * Converts packets to and from the `<msg>` XML format with libxml2. Parse strips the declaration
 * and parses with a hardened option set. It refuses, with a log line, documents that have a DTD or
 * lack the `msg` root or any of its four children, then fills the packet from their text. ToString
 * builds the same four elements and dumps them as indented UTF-8. Params are carried as one comma
 * text, which TCommaText splits and joins.
 */
#include "messaging/TXmlPacket.h"

#include "log/Log.h"
#include "messaging/TCommaText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>
#include <optional>

namespace vesk {
namespace {

// Parse deletes the first occurrence of this exact text before parsing; any other declaration is
// left for libxml2 to handle.
constexpr std::string_view Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Deleters that let unique_ptr release libxml2 objects on every early return.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* Xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// call_once makes the parser set-up run a single time even when several threads parse or dump at
// once.
void InitXml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void Reject(std::string_view reason) {
    LogMessage(3, "(TXmlPacket) Rejected packet: " + std::string(reason));
}

std::string_view ElementName(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// Only element nodes count, so text, whitespace and comments between children are skipped. The
// first match wins and later duplicates are ignored.
const xmlNode* FindChild(const xmlNode* parent, std::string_view name) {
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && ElementName(child) == name)
            return child;
    return nullptr;
}

// The element's own text. Entity references cannot occur (documents with a DTD are
// refused and undefined entities are not well-formed), so text and CDATA are all there is.
std::string TextOf(const xmlNode* element) {
    std::string text;
    for (const xmlNode* child = element->children; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

// libxml2 messages end with a newline, which is trimmed so the reason fits one log line.
std::string LastError(xmlParserCtxt* context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message)
        return "not well-formed XML";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message + " (line " + std::to_string(error->line) + ")";
}

} // namespace

// The comma-separated text is split into Params before delegating.
TXmlPacket::TXmlPacket(std::string topic, std::string sender, std::string target, TCommand command,
                       std::string_view paramsText)
    : TXmlPacket(std::move(topic), std::move(sender), std::move(target), command,
                 TCommaText::Split(paramsText)) {}

// The reply topic starts out as the packet's own topic.
TXmlPacket::TXmlPacket(std::string topic, std::string sender, std::string target, TCommand command,
                       std::vector<std::string> params)
    : Params(std::move(params))
    , Command(command)
    , Target(std::move(target))
    , Sender(std::move(sender))
    , Topic(std::move(topic))
    , TopicResponse(Topic) {}

std::unique_ptr<TXmlPacket> TXmlPacket::Parse(std::string_view xml) {
    InitXml();
    std::string text(xml);
    if (const std::size_t at = text.find(Declaration); at != std::string::npos)
        text.erase(at, Declaration.size());
    // xmlCtxtReadMemory takes the length as an int, so anything longer could not be passed without
    // truncation.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        Reject("payload too large");
        return nullptr;
    }

    std::unique_ptr<xmlParserCtxt, ParserFree> context(xmlNewParserCtxt());
    if (!context) {
        Reject("no memory for the XML parser");
        return nullptr;
    }
    // No network, no DTD loading, no entity substitution; errors are collected, not printed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    DocPtr doc(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                                 "packet.xml", "UTF-8", options));
    if (!doc) {
        Reject(LastError(context.get()));
        return nullptr;
    }
    // Refusing any internal or external subset means no entity can be declared, which TextOf
    // relies on.
    if (doc->intSubset || doc->extSubset) {
        Reject("document type declarations are not allowed");
        return nullptr;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || ElementName(root) != "msg") {
        Reject("the root element is not msg");
        return nullptr;
    }
    const xmlNode* sender = FindChild(root, "sender");
    const xmlNode* target = FindChild(root, "target");
    const xmlNode* command = FindChild(root, "command");
    const xmlNode* params = FindChild(root, "params");
    // All four children are required, but their order does not matter and extra elements are
    // ignored.
    if (!sender || !target || !command || !params) {
        Reject("msg lacks one of sender, target, command, params");
        return nullptr;
    }

    auto packet = std::make_unique<TXmlPacket>();
    packet->Sender = TextOf(sender);
    packet->Target = TextOf(target);
    // An unrecognised command name is still accepted as TCommand::Unknown rather than rejected.
    // This leaves the decision to the handler.
    packet->Command = CommandFromName(TextOf(command)).value_or(TCommand::Unknown);
    packet->Params = TCommaText::Split(TextOf(params));
    // Received packets carry no QoS of their own. Topic is not read from the XML.
    packet->Qos = 0;
    return packet;
}

// xmlNewTextChild escapes markup characters in each value, so a parameter containing "<" or "&"
// survives the round trip through Parse.
std::string TXmlPacket::ToString() const {
    InitXml();
    DocPtr doc(xmlNewDoc(Xml("1.0")));
    xmlNode* root = xmlNewNode(nullptr, Xml("msg"));
    xmlDocSetRootElement(doc.get(), root);
    const auto add = [root](const char* name, const std::string& value) {
        xmlNewTextChild(root, nullptr, Xml(name), Xml(value.c_str()));
    };
    add("sender", Sender);
    add("target", Target);
    add("command", std::string(CommandName(Command)));
    add("params", ParamsText());

    xmlChar* buffer = nullptr;
    int size = 0;
    // Format flag 1 indents the children. The dump begins with an XML declaration naming UTF-8.
    xmlDocDumpFormatMemoryEnc(doc.get(), &buffer, &size, "UTF-8", 1);
    std::string xml =
        buffer ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size))
               : std::string();
    xmlFree(buffer);
    return xml;
}

std::string TXmlPacket::ParamsText() const {
    return TCommaText::Join(Params);
}

// Empty when there are no parameters; otherwise the value part of the first entry, as
// TCommaText::ValueOf extracts it.
std::string TXmlPacket::FirstValue() const {
    return Params.empty() ? std::string() : std::string(TCommaText::ValueOf(Params.front()));
}

std::string TXmlPacket::Value(std::string_view name) const {
    return TCommaText::Value(Params, name);
}

} // namespace vesk
