#pragma once

// The running colour scheme of the till screens and its ".postheme" files.

#include "pos/TColorCodec.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace vesk {

enum class TBackgroundType { btColor = 0, btPicture = 1 };

/// One theme: tile colours by role, font sizes, edit colour and background.
///
/// Screens are designed with marker colours, one per tile role; painting swaps a marker for
/// its role's colour here. The class is plain data plus file handling so it tests without a
/// display; the widgets that apply it live beside it (TThemePainter).
class TThemeManager {
public:
    /// The marker colours, in role order (ButtonColor, Button2Color, Button3Color,
    /// Button4Color, Button5Color, ButtonImpColor, ButtonOkColor, ButtonCloseColor).
    static constexpr TColor kMarkerButton = 0xC0C0C0;  // clSilver
    static constexpr TColor kMarkerButton2 = 0xA4A0A0; // clMedGray
    static constexpr TColor kMarkerButton3 = 0x808080; // clGray
    static constexpr TColor kMarkerButton4 = 0xC0DCC0; // clMoneyGreen
    static constexpr TColor kMarkerButton5 = 0xF0CAA6; // clSkyBlue
    static constexpr TColor kMarkerImp = 0x00FFFF;     // clYellow
    static constexpr TColor kMarkerOk = 0x008000;      // clGreen
    static constexpr TColor kMarkerClose = 0x000080;   // clMaroon
    static constexpr std::array<TColor, 8> kMarkers{kMarkerButton,  kMarkerButton2, kMarkerButton3,
                                                    kMarkerButton4, kMarkerButton5, kMarkerImp,
                                                    kMarkerOk,      kMarkerClose};

    /// The built-in start values: role colours are the markers themselves, close is red.
    TThemeManager();

    std::string BackgroundPictureFileName;
    std::string FAppName = "VESKPOS";
    TColor ButtonColor = kMarkerButton;
    TColor Button2Color = kMarkerButton2;
    TColor Button3Color = kMarkerButton3;
    TColor Button4Color = kMarkerButton4;
    TColor Button5Color = kMarkerButton5;
    TColor ButtonImpColor = kMarkerImp;
    TColor ButtonOkColor = kMarkerOk;
    TColor ButtonCloseColor = 0x0000FF;
    TColor ButtonDisabledColor = 0x000000;
    TColor ButtonFontColor = 0xFFFFFF;
    int ButtonFontSize = 0;
    int GridFontSize = 0;
    int GridRowSize = 0;
    int SearcherFontSize = 0;
    int ResourceFontSize = 0;
    TColor EditColor = 0x353535;
    TBackgroundType BackgroundType = TBackgroundType::btColor;
    TColor BackgroundColor = 0x000000;

    /// The default theme; the background type is left as it is.
    void SetDefaultTheme();

    /// Starts from the default theme and reads `fileName` over it. A missing file, or one
    /// whose "Applications" key names only other programs, leaves the default theme and
    /// returns false. A colour that cannot be read keeps its default (logged).
    [[nodiscard]] bool LoadThemeFromFile(const std::filesystem::path& fileName);

    /// Writes the "Theme" section into `fileName`, keeping any other keys and sections the
    /// file already has. False (logged) when the file cannot be written.
    [[nodiscard]] bool SaveThemeToFile(const std::filesystem::path& fileName) const;

    /// Keeps a picture background only when the type asks for one and the file exists;
    /// otherwise falls back to a plain colour.
    void LoadPictureFromFile(const std::filesystem::path& fileName);

    /// The role colours in marker order.
    [[nodiscard]] std::array<TColor, 8> RoleColors() const;

    /// The role colour standing for `marker`, or nullopt when it is no marker.
    [[nodiscard]] std::optional<TColor> RoleColorForMarker(TColor marker) const;

    /// The marker of the first role (in role order) whose colour is `color`, or nullopt.
    [[nodiscard]] std::optional<TColor> MarkerForRoleColor(TColor color) const;

    /// Sets the role colour of `marker`; false when it is no marker.
    [[nodiscard]] bool SetRoleColor(TColor marker, TColor color);

    bool operator==(const TThemeManager&) const = default;
};

} // namespace vesk
