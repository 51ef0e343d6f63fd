/*
 * Passes copies and deletions on to the slave manager. Product results are discarded. A partner
 * failure returns false with a message naming the partner, such as "partner 7 was not copied to
 * every satellite database".
 */
#include "satellites/TSlaveCopier.h"

#include "satellites/TSlaveManager.h"

namespace vesk {

void TSlaveCopier::CopyProduct(int productId) {
    (void)manager_.CopyProduct(productId);
}

void TSlaveCopier::DeleteProduct(int productId) {
    (void)manager_.DeleteProduct(productId);
}

bool TSlaveCopier::CopyPartner(int partnerId, std::string& error) {
    if (manager_.CopyPartner(partnerId))
        return true;
    error = "partner " + std::to_string(partnerId) + " was not copied to every satellite database";
    return false;
}

bool TSlaveCopier::DeletePartner(int partnerId, std::string& error) {
    if (manager_.DeletePartner(partnerId))
        return true;
    error =
        "partner " + std::to_string(partnerId) + " was not deleted from every satellite database";
    return false;
}

} // namespace vesk
