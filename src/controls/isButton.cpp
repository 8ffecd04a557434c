/*
 * A push button that finds its icon by a short name and can lay out its icon and caption itself.
 * StandardIcon looks the name up in a fixed table and tries the freedesktop theme names, then a
 * standard pixmap of the style, then a picture drawn at four sizes, and caches the result for each
 * name. When the icon sits above the caption or the caption is not centred, sizeHint and
 * paintEvent measure and paint the icon-and-caption block themselves; otherwise QPushButton does
 * both. Enter clicks the focused button, and SetCancel adds a window-wide Escape shortcut that
 * clicks it.
 */
#include "controls/isButton.h"

#include "platform/ScreenColours.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <functional>

namespace {
// The gap in pixels between icon and caption, counted the same way in contentSize and in
// paintEvent.
constexpr int kIconTextGap = 4;

// Built-in pictures for the names the style has no picture for, drawn in the buttons' text colour
// (softened), so they read on light and dark buttons alike.
using Drawing = std::function<void(QPainter&, const QRectF&)>;

// Each size gets its own pixmap, so the pen width (size/12) and the margin (size/8) scale with it.
// At 24 px the pen is 2 px and the drawing gets an 18 by 18 box from 3 to 21. The colour is taken
// when the icon is drawn, and a cached icon keeps it.
QIcon drawnIcon(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(platform::SymbolColour(QApplication::palette(), QPalette::Button), size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const qreal m = size / 8.0;
        draw(p, QRectF(m, m, size - 2 * m, size - 2 * m));
        // The painter must finish before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Each drawing fills the inner box it is given, using fractions of its width and height, so one
// function serves every size.
void drawPlus(QPainter& p, const QRectF& r) {
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}
void drawMinus(QPainter& p, const QRectF& r) {
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}
// The paper in covers the top 30% of the height and the body covers 30% to 75%; the paper out runs
// from 60% to the bottom, overlapping the body.
void drawPrinter(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    p.drawRect(QRectF(r.left() + w * 0.22, r.top(), w * 0.56, h * 0.3));                     // paper in
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.3, w, h * 0.45), w * 0.08, w * 0.08); // body
    p.drawRect(QRectF(r.left() + w * 0.22, r.top() + h * 0.6, w * 0.56, h * 0.4));           // paper out
}
void drawCamera(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.22, w, h * 0.7), w * 0.1, w * 0.1);
    p.drawRect(QRectF(r.left() + w * 0.32, r.top() + h * 0.08, w * 0.36, h * 0.14));
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.57), w * 0.2, w * 0.2);
}
void drawCalendar(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.1, w, h * 0.9), w * 0.08, w * 0.08);
    p.drawLine(QPointF(r.left(), r.top() + h * 0.35), QPointF(r.right(), r.top() + h * 0.35));
    p.drawLine(QPointF(r.left() + w * 0.28, r.top()), QPointF(r.left() + w * 0.28, r.top() + h * 0.2));
    p.drawLine(QPointF(r.left() + w * 0.72, r.top()), QPointF(r.left() + w * 0.72, r.top() + h * 0.2));
    // The brush is set only after the outlines, so only the last square is filled in the pen
    // colour; the painter is local to one pixmap, so the brush goes no further.
    p.setBrush(p.pen().color());
    p.drawRect(QRectF(r.left() + w * 0.55, r.top() + h * 0.55, w * 0.25, h * 0.25)); // today's square
}
void drawPencil(QPainter& p, const QRectF& r) {
    // A closed outline that runs from the tip at the bottom left up to the far end at the top
    // right and back along the other side.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.35);
    path.lineTo(r.right() - r.width() * 0.3, r.top());
    path.lineTo(r.right(), r.top() + r.height() * 0.3);
    path.lineTo(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.12);
    path.closeSubpath();
    p.drawPath(path);
}
// A wide top narrows to a stem 20% wide from the middle down; the stem's left side ends 15%
// higher, giving a slanted end.
void drawFunnel(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.5);
    path.lineTo(r.left() + r.width() * 0.6, r.bottom());
    path.lineTo(r.left() + r.width() * 0.4, r.bottom() - r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.5);
    path.closeSubpath();
    p.drawPath(path);
}

struct IconSource {
    QStringList themeNames;                                  // freedesktop names, tried in order
    // SP_CustomBase serves as "no standard pixmap" because it names no picture of its own.
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase; // SP_CustomBase: none
    Drawing drawing;                                         // used when neither gives a picture
};

// Built once on the first call and kept for the rest of the program; lookups match the names
// exactly, in lower case.
const QHash<QString, IconSource>& iconSources() {
    static const QHash<QString, IconSource> sources = {
        {QStringLiteral("new"), {{QStringLiteral("document-new")}, QStyle::SP_FileIcon, {}}},
        {QStringLiteral("edit"),
         {{QStringLiteral("document-edit"), QStringLiteral("edit-entry")},
          QStyle::SP_CustomBase,
          drawPencil}},
        {QStringLiteral("delete"), {{QStringLiteral("edit-delete")}, QStyle::SP_TrashIcon, {}}},
        {QStringLiteral("ok"),
         {{QStringLiteral("dialog-ok"), QStringLiteral("dialog-ok-apply")}, QStyle::SP_DialogOkButton, {}}},
        {QStringLiteral("cancel"), {{QStringLiteral("dialog-cancel")}, QStyle::SP_DialogCancelButton, {}}},
        {QStringLiteral("help"),
         {{QStringLiteral("help-contents"), QStringLiteral("help-browser")},
          QStyle::SP_DialogHelpButton,
          {}}},
        {QStringLiteral("print"), {{QStringLiteral("document-print")}, QStyle::SP_CustomBase, drawPrinter}},
        {QStringLiteral("add"), {{QStringLiteral("list-add")}, QStyle::SP_CustomBase, drawPlus}},
        {QStringLiteral("remove"), {{QStringLiteral("list-remove")}, QStyle::SP_CustomBase, drawMinus}},
        {QStringLiteral("photo"),
         {{QStringLiteral("camera-photo"), QStringLiteral("image-x-generic")},
          QStyle::SP_CustomBase,
          drawCamera}},
        {QStringLiteral("select"),
         {{QStringLiteral("object-select"), QStringLiteral("dialog-apply")},
          QStyle::SP_DialogApplyButton,
          {}}},
        {QStringLiteral("save"), {{QStringLiteral("document-save")}, QStyle::SP_DialogSaveButton, {}}},
        {QStringLiteral("today"),
         {{QStringLiteral("x-office-calendar"), QStringLiteral("appointment-new")},
          QStyle::SP_CustomBase,
          drawCalendar}},
        {QStringLiteral("close"), {{QStringLiteral("window-close")}, QStyle::SP_DialogCloseButton, {}}},
        {QStringLiteral("open"), {{QStringLiteral("document-open")}, QStyle::SP_DialogOpenButton, {}}},
        {QStringLiteral("filter"), {{QStringLiteral("view-filter")}, QStyle::SP_CustomBase, drawFunnel}},
        {QStringLiteral("up"), {{QStringLiteral("go-up")}, QStyle::SP_ArrowUp, {}}},
        {QStringLiteral("down"), {{QStringLiteral("go-down")}, QStyle::SP_ArrowDown, {}}},
    };
    return sources;
}
} // namespace

isButton::isButton(QWidget* parent) : QPushButton(parent) {
    // StrongFocus lets the button take the focus by Tab and by click, which the Enter handling
    // below relies on.
    setFocusPolicy(Qt::StrongFocus);
}

isButton::isButton(const QString& caption, const QString& iconName, QWidget* parent) : isButton(parent) {
    setText(caption);
    SetIconName(iconName);
}

QIcon isButton::StandardIcon(const QString& name) {
    // Names found in the table are cached whatever the outcome, including a null icon; unknown
    // names return a null icon without being cached.
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    const auto source = iconSources().constFind(name);
    if (source == iconSources().constEnd())
        return QIcon();
    QIcon icon;
    // The first theme name the theme has wins; later names are checked but change nothing.
    for (const QString& themeName : source->themeNames)
        if (icon.isNull() && QIcon::hasThemeIcon(themeName))
            icon = QIcon::fromTheme(themeName);
    // "print" has no standard pixmap, so when the theme lacks document-print it goes straight to
    // the drawn printer.
    if (icon.isNull() && source->standard != QStyle::SP_CustomBase)
        icon = QApplication::style()->standardIcon(source->standard);
    if (icon.isNull() && source->drawing)
        icon = drawnIcon(source->drawing);
    cache.insert(name, icon);
    return icon;
}

QStringList isButton::StandardIconNames() {
    // Sorted because QHash gives its keys in no fixed order.
    QStringList names = iconSources().keys();
    names.sort();
    return names;
}

void isButton::SetIconName(const QString& name) {
    m_iconName = name;
    // An empty name clears the icon without a lookup; the geometry is updated because the size
    // hint depends on the icon.
    setIcon(name.isEmpty() ? QIcon() : StandardIcon(name));
    updateGeometry();
}

void isButton::SetCaptionAlign(CaptionAlign align) {
    m_align = align;
    updateGeometry();
    update();
}

void isButton::SetIconPlace(IconPlace place) {
    m_place = place;
    updateGeometry();
    update();
}

void isButton::SetTooltip(const QString& title, const QString& text) {
    if (title.isEmpty()) {
        setToolTip(text);
        return;
    }
    // "Save" and "Write the file" become "<b>Save</b><br>Write the file"; an empty text gives no
    // line break, and both parts are escaped so characters such as < and & show as typed.
    setToolTip(QStringLiteral("<b>%1</b>%2%3")
                   .arg(title.toHtmlEscaped(), text.isEmpty() ? QString() : QStringLiteral("<br>"),
                        text.toHtmlEscaped()));
}

void isButton::SetCancel(bool on) {
    // Returning when the state already matches stops a second Escape shortcut from being created.
    if (on == Cancel())
        return;
    if (on) {
        m_cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // WindowShortcut fires on Escape anywhere in the button's window, not only while the
        // button has the focus.
        m_cancel->setContext(Qt::WindowShortcut);
        connect(m_cancel, &QShortcut::activated, this, [this] {
            // A disabled button ignores Escape; animateClick shows the press before it emits
            // clicked.
            if (isEnabled())
                animateClick();
        });
    } else {
        // Deleting the shortcut also removes its connection.
        delete m_cancel;
        m_cancel = nullptr;
    }
}

void isButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button in any window, not only in dialogs.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool isButton::customLayout() const {
    // Only these two settings differ from what QPushButton lays out itself.
    return m_place == IconPlace::Above || m_align != CaptionAlign::Center;
}

QSize isButton::contentSize() const {
    // TextShowMnemonic keeps the '&' of a mnemonic from being measured. A 16×16 icon with a 40×14
    // caption gives 40×34 above (16 + 4 + 14) and 60×16 beside (16 + 4 + 40).
    const QSize textSize = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
    const QSize icon = this->icon().isNull() ? QSize() : iconSize();
    if (m_place == IconPlace::Above)
        return QSize(qMax(icon.width(), textSize.width()),
                     icon.height() + textSize.height() +
                         (icon.isEmpty() || textSize.isEmpty() ? 0 : kIconTextGap));
    return QSize(icon.width() + textSize.width() + (icon.isEmpty() || textSize.isEmpty() ? 0 : kIconTextGap),
                 qMax(icon.height(), textSize.height()));
}

QSize isButton::sizeHint() const {
    if (!customLayout())
        return QPushButton::sizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style adds its bevel and margins around the block, as it does for a normal push button.
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contentSize(), this);
}

void isButton::paintEvent(QPaintEvent* event) {
    if (!customLayout()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Bounded to the contents rectangle, so in a small button the block stays inside and the
    // caption is elided.
    const QSize block = contentSize().boundedTo(contents.size());
    const Qt::Alignment horizontal = m_align == CaptionAlign::Left    ? Qt::AlignLeft
                                     : m_align == CaptionAlign::Right ? Qt::AlignRight
                                                                      : Qt::AlignHCenter;
    // The icon and caption form one block, placed in the contents by the caption alignment.
    QRect area = QStyle::alignedRect(layoutDirection(), horizontal | Qt::AlignVCenter, block, contents);
    // A pressed or checked button shifts its contents by the style's offsets, as the style's own
    // painting does.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));

    QRect textArea = area;
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? (hasFocus() ? QIcon::Active : QIcon::Normal) : QIcon::Disabled;
        const QPixmap pixmap =
            icon().pixmap(iconSize(), devicePixelRatio(), mode, isChecked() ? QIcon::On : QIcon::Off);
        const QSize size = iconSize();
        QRect iconRect;
        if (m_place == IconPlace::Above) {
            // Above the caption, the icon follows the caption's horizontal alignment, and the
            // caption starts below it after the gap.
            iconRect = QStyle::alignedRect(layoutDirection(), horizontal | Qt::AlignTop, size, area);
            textArea.setTop(iconRect.bottom() + 1 + kIconTextGap);
        } else {
            // Beside the caption, the icon always takes the block's leading edge (mirrored by
            // alignedRect in right-to-left), and the caption starts after it and the gap.
            iconRect = QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, area);
            textArea.setLeft(iconRect.right() + 1 + kIconTextGap);
        }
        p.drawPixmap(iconRect, pixmap);
    }
    if (!text().isEmpty()) {
        int flags = int(horizontal) | Qt::AlignVCenter | Qt::TextShowMnemonic;
        // The mnemonic underline is hidden when the style asks for it, though the '&' is still
        // consumed.
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        // The caption is elided to what is left beside or below the icon; TextShowMnemonic keeps
        // the '&' out of the width.
        const QString shown =
            fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width(), Qt::TextShowMnemonic);
        style()->drawItemText(&p, textArea, flags, option.palette, isEnabled(), shown, QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
