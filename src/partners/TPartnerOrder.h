#pragma once

namespace vesk {

/// The fixed orders a partner list may be sorted in.
enum class TPartnerOrder { ById, ByName };

} // namespace vesk
