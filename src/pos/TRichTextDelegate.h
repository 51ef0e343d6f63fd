#pragma once

// Draws a cell's rich text (row templates with <BR>, <B> and coloured <FONT>).

#include <QStyledItemDelegate>

namespace vesk {

class TRichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace vesk
