/*
 * Paints a cell in two steps: first the style's normal item background with the text removed, then
 * the cell's display text laid out as HTML on top of it.
 */
#include "pos/TRichTextDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace vesk {

void TRichTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

    QTextDocument document;
    document.setDefaultFont(option.font);
    document.setHtml(index.data(Qt::DisplayRole).toString());
    // The text is inset 4 pixels on each side and centred vertically in the cell.
    document.setTextWidth(option.rect.width() - 8);
    painter->save();
    painter->translate(option.rect.left() + 4,
                       option.rect.top() + (option.rect.height() - document.size().height()) / 2);
    QAbstractTextDocumentLayout::PaintContext context;
    // Selected cells use the highlighted text colour so the text stays readable on the selection.
    context.palette.setColor(QPalette::Text, option.state & QStyle::State_Selected
                                                 ? option.palette.highlightedText().color()
                                                 : option.palette.text().color());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

} // namespace vesk
