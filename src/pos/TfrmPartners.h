#pragma once

// The partner list: active partners of one group, narrowed by typing (letters add to the
// filter, Delete or Backspace clear it; the list follows a second later). OK loads the
// chosen partner in full.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "partners/TPartner.h"
#endif

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QTimer;

namespace vesk {

class IPartnerEntryServices;
struct TPartnerListRow;

class TfrmPartners : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `services` is not owned and outlives the list. `partnerGroup` empty: every group.
    /// The list opens on `partnerId` when it is above 0.
    TfrmPartners(QWidget* owner, IPartnerEntryServices& services, std::string partnerGroup,
                 int partnerId, const QString& title);
    ~TfrmPartners() override;

    /// After OK: the chosen partner (null when none).
    [[nodiscard]] const TPartner* Result() const { return result_.get(); }
    [[nodiscard]] std::unique_ptr<TPartner> TakeResult() { return std::move(result_); }
    [[nodiscard]] QString Filter() const { return QString::fromStdString(filter_); }
    [[nodiscard]] QListWidget* List() const { return list_; }
    [[nodiscard]] QTimer* ListTimer() const { return listTimer_; }
    /// Reads the list for the current filter now.
    void ReadList();

    void done(int result) override;

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void FilterChanged();

    IPartnerEntryServices& services_;
    std::string group_;
    std::string filter_;
    int showFirst_;
    std::vector<TPartnerListRow> rows_;
    std::unique_ptr<TPartner> result_;
    QLabel* filterLabel_;
    QListWidget* list_;
    QTimer* listTimer_;
};

} // namespace vesk
