/*
 * Paints one item-view cell in three layers: the style's item panel (the selection and hover
 * background), then the display text on a single line, then the focus frame when the cell has the
 * focus. The colour group follows the enabled and active state, and the colour role follows
 * selection, so selected cells use the highlighted-text colour. The text box is the cell narrowed
 * on each side by the focus frame's horizontal margin plus one pixel, and text too wide for that
 * box is elided at the right.
 */
#include "controls/PlainTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
        // Disabled is tested first, so a disabled cell uses the Disabled group even in an active
        // window.
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        const QPalette::ColorRole role =
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        // With 10 characters and a widest glyph of 12 px, 120 px fits a 150 px box without
        // measuring the text; otherwise the real advance decides, and only text that still
        // overflows is elided.
        const QFontMetrics& metrics = option.fontMetrics;
        // Measured only when it might not fit: most cells are far narrower than their column.
        const bool fits = text.size() * metrics.maxWidth() <= box.width() ||
                          metrics.horizontalAdvance(text) <= box.width();
        // Items that give no alignment are left aligned and centred in height, as the style has them.
        Qt::Alignment alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        if (!(alignment & Qt::AlignHorizontal_Mask))
            alignment |= Qt::AlignLeft;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        // In a right-to-left view this turns AlignLeft into AlignRight, so the text starts at the
        // reading side.
        alignment = QStyle::visualAlignment(option.direction, alignment);
        // The text is clipped to its box by drawText itself; only the pen and font are set.
        const QPen pen = painter->pen();
        painter->setPen(option.palette.color(group, role));
        if (painter->font() != option.font)
            painter->setFont(option.font);
        painter->drawText(box, static_cast<int>(alignment | Qt::TextSingleLine),
                          fits ? text : metrics.elidedText(text, Qt::ElideRight, box.width()));
        // The view's pen is restored for the focus frame and the cells painted after this one; a
        // changed font is not put back.
        painter->setPen(pen);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption base (state, palette, direction, rect), because the focus
        // option is a different subclass; its rect is replaced on the next line.
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(
            (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
            (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

