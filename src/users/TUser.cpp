/*
 * Implements the user copy that resets its level and read-only flag.
 */
#include "users/TUser.h"

namespace vesk {

std::unique_ptr<TUser> TUser::Clone() const {
    auto copy = std::make_unique<TUser>(*this);
    copy->Level = 0;
    copy->IsReadOnly = false;
    return copy;
}

} // namespace vesk
