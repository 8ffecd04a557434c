#pragma once
// Paints an item view's cells as the style's own delegate would (its selection panel and focus
// frame, its text colours, the text elided at the right), with one text layout per cell instead
// of the style's three. For views whose items hold plain text only: a grid that scrolls paints a
// few hundred cells at a time.
#include <QStyledItemDelegate>

class PlainTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
