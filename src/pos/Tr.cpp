#include "pos/Tr.h"

#include <libintl.h>

namespace vesk {

QString Tr(const char* text) {
    return QString::fromUtf8(dgettext("veskpos", text));
}

} // namespace vesk
