#pragma once

#include "sale/ICheckoutServices.h"

namespace vesk {

/// The claim on a stored order (no other till bills or saves it meanwhile), released when the
/// claim goes out of scope, however the work on the order ends.
class TOrderClaim {
public:
    /// `services` is not owned and outlives the claim.
    explicit TOrderClaim(ICheckoutServices& services)
        : services_(services) {}
    ~TOrderClaim() {
        if (headerId_ > 0)
            services_.ReleaseOrder(headerId_);
    }
    TOrderClaim(const TOrderClaim&) = delete;
    TOrderClaim& operator=(const TOrderClaim&) = delete;

    /// False when another till holds the order.
    [[nodiscard]] bool Take(int headerId) {
        if (!services_.ClaimOrder(headerId))
            return false;
        headerId_ = headerId;
        return true;
    }

private:
    ICheckoutServices& services_;
    int headerId_ = 0;
};

} // namespace vesk
