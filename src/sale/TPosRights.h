#pragma once

namespace vesk {

/// What the till lets an operator do beyond ringing up. Every screen that offers one of
/// these asks `TPosRights`, so a list or a pop-up cannot allow what the sale screen forbids.
enum class TPosRight {
    Storno,       ///< cancel an issued receipt
    Reprint,      ///< print an issued receipt again
    DeleteOrder,  ///< delete an open order ("Briši / naročilo")
    StatusViews,  ///< the issued documents ("Izdani dokumenti", a tap on "Za plačilo")
    EditSources,  ///< arrange the floor plan ("Urejanje virov")
    Settings,     ///< "Nastavitve"
    EditTheme,    ///< "Uredi videz"
    EditByNumber, ///< open an issued receipt by its number ("Popravi račun")
};

/// The operator's rights as the till reads them from the login.
struct TPosRightsUser {
    bool IsAdministrator = false;
    bool IsPowerUser = false;
};

/// The database settings that take rights from ordinary operators.
struct TPosRightsSettings {
    bool NoStorno = false;
    bool NoReprint = false;
    bool HidePosStatus = false;
};

class TPosRights {
public:
    TPosRights(TPosRightsUser user, TPosRightsSettings settings)
        : user_(user)
        , settings_(settings) {}

    [[nodiscard]] bool May(TPosRight right) const;
    [[nodiscard]] const TPosRightsUser& User() const { return user_; }

private:
    TPosRightsUser user_;
    TPosRightsSettings settings_;
};

} // namespace vesk
