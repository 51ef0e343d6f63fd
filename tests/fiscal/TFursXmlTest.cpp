/*
 * Checks that the parser for fiscal service answers refuses any XML with a document type
 * declaration, whether it names an external entity or nests internal ones. It also refuses
 * malformed input, yet still decodes predefined entities and finds elements by namespace.
 */
#include "fiscal/TFursXml.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Answers come from the network: no DTD, no entities, no fetching.
TEST(TFursXmlTest, RefusesDocumentTypesAndEntities) {
    std::string error;
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><r>&x;</r>)";
    EXPECT_FALSE(TFursXml::Parse(external, error));
    EXPECT_NE(error.find("document type"), std::string::npos) << error;

    const std::string bomb = R"(<?xml version="1.0"?>
<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><r>&b;</r>)";
    EXPECT_FALSE(TFursXml::Parse(bomb, error));

    EXPECT_FALSE(TFursXml::Parse("<r><unclosed></r>", error));
    EXPECT_NE(error.find("malformed XML"), std::string::npos) << error;

    // The lookup matches the namespace and the local name b, not the f prefix, and Text returns
    // the decoded content.
    auto doc =
        TFursXml::Parse(R"(<a xmlns:f="http://www.fu.gov.si/"><f:b>t&amp;u</f:b></a>)", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(TFursXml::Text(TFursXml::Find(xmlDocGetRootElement(doc.get()), TFursXml::FuNs, "b")),
              "t&u");
}

} // namespace
} // namespace vesk
