// The demo templates' fixed captions fit their boxes in the font the renderer draws them
// with: a caption wider than its box is cut at the edge of the printout.

#include "printing/qt/TQtReportRenderer.h"

#include "printing/TBandLayout.h"
#include "printing/TReportData.h"
#include "printing/TTemplateParser.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

// The widths are measured, not guessed: "SKUPAJ EUR" in bold at 1.6 × 11 pt took 41 mm of
// the 36 mm its box had.
TEST(TQtReportRendererTest, DemoTemplateCaptionsFitTheirBoxes) {
    const std::filesystem::path folder =
        std::filesystem::path(test::TestServer::SourceRoot()) / "db/demo/templates";
    int captions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rtm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path());
        std::stringstream xml;
        xml << file.rdbuf();
        std::string error;
        const auto report = TTemplateParser::Parse(xml.str(), error);
        ASSERT_TRUE(report) << error;
        // Without data only the fixed captions have text.
        const TReportData data;
        for (const TLayoutPage& page : TBandLayout().Layout(*report, data).Pages) {
            for (const TLayoutBox& box : page.Boxes) {
                if (box.Kind != TBoxKind::Text || box.Text.empty())
                    continue;
                ++captions;
                EXPECT_LE(TQtReportRenderer::TextWidth(box), box.Width)
                    << '"' << box.Text << "\" in a box " << box.Width << " mm wide";
            }
        }
    }
    EXPECT_GT(captions, 20) << "the templates' captions were laid out";
}

} // namespace
} // namespace vesk
