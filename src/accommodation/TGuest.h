#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <string>

namespace vesk {

/// A guest with the data of the guest book: the person (`hostel_guests`) and, for one stay,
/// the entry of the guest book (`hostel_guestbook`).
struct TGuest {
    int GuestId = 0; ///< row of `hostel_guests`
    int Id = 0;      ///< guest-book entry
    int ResourceId = 0;
    int DocumentTypeId = 0;
    int TurTaxTypeId = 0; ///< tourist-tax class
    std::string LastName;
    std::string FirstName;
    std::string CitizenShip;
    std::string Document; ///< identity document number
    std::string Sex;
    std::string KeyCard;
    TDateTime BirthDate;
    Money CurrentTurTaxValue;
};

} // namespace vesk
