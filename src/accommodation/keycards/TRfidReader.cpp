/*
 * Gives the reader its roles as comma text, an exact, case-sensitive role test, and a copy of its
 * fields.
 */
#include "accommodation/keycards/TRfidReader.h"

#include <algorithm>

namespace vesk {

std::string TRfidReader::ParamsText() const {
    std::string text;
    for (const auto& param : Params)
        text += (text.empty() ? "" : ",") + param;
    return text;
}

bool TRfidReader::HasParam(const std::string& role) const {
    return std::find(Params.begin(), Params.end(), role) != Params.end();
}

// `Ip`, `Port`, `Timeout` and `LastSeen` are left at their defaults.
TRfidReader TRfidReader::Clone() const {
    TRfidReader copy;
    copy.Id = Id;
    copy.Active = Active;
    copy.HostelId = HostelId;
    copy.ResourceId = ResourceId;
    copy.Title = Title;
    copy.Description = Description;
    copy.CustomParam = CustomParam;
    copy.Params = Params;
    copy.AdminPass = AdminPass;
    copy.DoorPass = DoorPass;
    copy.Keys = Keys;
    copy.Uniq = Uniq;
    return copy;
}

} // namespace vesk
