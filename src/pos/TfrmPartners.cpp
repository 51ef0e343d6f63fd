/*
 * Shows a group's partners by name and narrows them with a filter typed on the keyboard. Each
 * change to the filter restarts a one-second single-shot timer, so the list is read again from the
 * services only once typing pauses. OK or a double-click loads the selected row's partner in full
 * through the services, and the dialog closes only when that load gives a partner.
 */
#include "pos/TfrmPartners.h"

#include "partners/TPartner.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/IPartnerEntryServices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace vesk {

TfrmPartners::TfrmPartners(QWidget* owner, IPartnerEntryServices& services,
                           std::string partnerGroup, int partnerId, const QString& title)
    : TfrmPosTemplate(owner, title, QStringLiteral("frmPartners"))
    , services_(services)
    , group_(std::move(partnerGroup))
    , showFirst_(partnerId)
    , filterLabel_(new QLabel(this))
    , list_(new QListWidget(this))
    , listTimer_(new QTimer(this)) {
    filterLabel_->setObjectName(QStringLiteral("lblFilter"));
    list_->setObjectName(QStringLiteral("lstPartners"));
    QFont large = list_->font();
    large.setPointSize(16);
    list_->setFont(large);
    filterLabel_->setFont(large);
    Body()->addWidget(filterLabel_);
    Body()->addWidget(list_, 1);
    AddConfirmTiles({}, {.ConfirmName = QStringLiteral("btnOk"), .Stretch = true});
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Restarted on every key, so typing "ab" quickly reads the list once, a second after the last
    // letter.
    listTimer_->setSingleShot(true);
    listTimer_->setInterval(1000);
    connect(listTimer_, &QTimer::timeout, this, &TfrmPartners::ReadList);
    resize(640, 600);
    ReadList();
}

TfrmPartners::~TfrmPartners() = default;

void TfrmPartners::ReadList() {
    rows_ = services_.Partners(filter_, group_);
    list_->clear();
    // The first row is current by default; an empty list gets -1, which means no selection.
    int current = rows_.empty() ? -1 : 0;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        list_->addItem(QString::fromStdString(rows_[index].Name));
        // The preset partner is looked for on every read. For example, ids 4, 7 and 9 with
        // showFirst_ 7 make row 1 current.
        if (showFirst_ > 0 && rows_[index].Id == showFirst_)
            current = static_cast<int>(index);
    }
    list_->setCurrentRow(current);
}

void TfrmPartners::FilterChanged() {
    filterLabel_->setText(QString::fromStdString(filter_));
    listTimer_->start();
}

bool TfrmPartners::HandleKey(QKeyEvent* event) {
    if (AcceptOrRejectOnKey(event))
        return true;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Either key clears the whole filter, not just its last letter.
        filter_.clear();
        FilterChanged();
        return true;
    }
    const QString text = event->text();
    // Only a single printable, non-space character extends the filter; any other key goes back to
    // the caller as unhandled.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
        filter_ += text.toStdString();
        FilterChanged();
        return true;
    }
    return false;
}

void TfrmPartners::done(int result) {
    if (result == QDialog::Accepted) {
        // The full partner is loaded here rather than on selection, so Result holds it only after
        // OK.
        const int row = list_->currentRow();
        if (row >= 0 && row < static_cast<int>(rows_.size()))
            result_ = services_.Load(rows_[static_cast<std::size_t>(row)].Id);
        if (!result_)
            return; // nothing chosen: the list stays open
    }
    TfrmPosTemplate::done(result);
}

} // namespace vesk
