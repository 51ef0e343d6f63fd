#pragma once

#include "accommodation/THostelResource.h"
#include "data/Money.h"
#include "data/TDateTime.h"
#include "partners/TPartner.h"

#include <optional>
#include <string>

namespace vesk {

/// Where a booking stands, stored as its ordinal in `ITEM_STATUS`.
enum class THostelItemStatus {
    hisUnknown = 0,
    hisReserved = 1,
    hisReservedPayed = 2,
    hisInUse = 3,
    hisConcluded = 4,
    hisCancelled = 5,
    hisBlocked = 6,
    hisClosed = 7,
};

/// What a booking save is part of.
enum class THostelItemAction {
    haNone,
    haReserving,
    haReservingMulti,
    haCheckingIn,
    haCheckingOut,
    haCancelling,
};

/// A booking: one room of the property for a guest from arrival to departure (`hostel`).
/// A plain value that carries copies of its room and its guest partner.
class THostelItem {
public:
    int Id = 0;             ///< below 1 = not saved yet
    std::string ExternalId; ///< the booking's id at the channel manager, empty when unknown
    std::string Title;
    std::string Description;
    TDateTime EntryDate;
    TDateTime DateFrom; ///< arrival
    TDateTime DateTo;   ///< departure
    std::optional<THostelResource> Resource;
    std::string UserOwner;
    std::string Notes;
    std::string InternalNotes; ///< shown to the operator when billing
    std::string LinkToDoc;
    int ParentItemId = 0; ///< first booking of a group reservation, 0 for a single one
    std::optional<TPartner> Partner;
    THostelItemStatus Status = THostelItemStatus::hisReserved;
    int SourceTypeId = 0;
    Money TotalPrice;
    Money PayedAmount;
    int PaymentMode = 0; ///< read only
    int Adults = 0;
    int Teens = 0;
    int Children = 0;
    int eTurizemId = 0;
    std::string Param1, Param2, Param3, Param4, Param5, Param6;

    [[nodiscard]] int ResourceId() const { return Resource ? Resource->Id : 0; }
    [[nodiscard]] int PartnerId() const { return Partner ? Partner->Id : 0; }
    /// Adults + teens + children.
    [[nodiscard]] int Total() const { return Adults + Teens + Children; }
    /// Nights: whole days between the dates of arrival and departure.
    [[nodiscard]] int Days() const;
    /// Whole hours between arrival and departure.
    [[nodiscard]] int Hours() const;

    /// The change fingerprint: lower-case hex MD5 of title and notes upper-cased, status,
    /// both dates, persons, price, paid amount, room id and the partner's extra link id.
    /// Every number and date is written one fixed way ("dd.mm.yyyy hh:nn:ss", amounts with
    /// a point and two decimals) whatever the machine's locale, so two tills agree.
    [[nodiscard]] std::string Hash() const;

    /// Upper case for ASCII, Latin-1 and the letters of Slovenian and its neighbours (č ć đ
    /// š ž): what guest names and notes hold. Other characters stay as they are.
    [[nodiscard]] static std::string UpperText(const std::string& text);
};

} // namespace vesk
