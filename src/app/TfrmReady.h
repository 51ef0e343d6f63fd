#pragma once
// The window the till shows after a login until the sale screen exists: who is logged in, a
// log-off tile and a close tile.

#include "pos/TfrmPosTemplate.h"

namespace vesk {

class TfrmReady : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Accepted: log off ("Odjava"); rejected: close the program.
    TfrmReady(QWidget* owner, const QString& operatorName);
};

} // namespace vesk
