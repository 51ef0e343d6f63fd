#pragma once

#include <string>
#include <vector>

namespace vesk {

/// Reads an ESC/POS byte stream back: what a receipt printer would put on paper. Used to
/// check what was sent and to picture a receipt without a printer. Knows the commands the
/// till sends; anything else is listed in `Unknown` and skipped.
class TEscPosDecoder {
public:
    struct TEntry {
        enum class TKind { Text, Qr };
        TKind Kind = TKind::Text;
        std::string Text;  ///< the line in UTF-8, or the QR code's data
        bool Bold = false; ///< some of the line was bold
        bool Large = false;
        int Align = 0; ///< 0 left, 1 centre, 2 right
    };

    struct TReceipt {
        bool Initialised = false;
        int CodePage = 0; ///< table chosen with ESC t
        std::vector<TEntry> Entries;
        int Cuts = 0;
        int DrawerPulses = 0;
        int StatusRequests = 0; ///< DLE EOT: the printer is asked for its status
        std::vector<std::string> Unknown;

        /// The text lines alone.
        [[nodiscard]] std::vector<std::string> Lines() const;
    };

    [[nodiscard]] static TReceipt Decode(const std::string& bytes);
};

} // namespace vesk
