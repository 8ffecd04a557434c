/*
 * Builds a date picker from a line edit, an arrow button and a popup frame that holds a calendar
 * with Today and OK buttons. m_date holds the selected date, and the field shows either its
 * formatted text or text the user is still typing. commitText turns typed text into m_date on
 * editingFinished, on Enter, when the focus leaves, and before the popup opens. Choices made in
 * the popup go through choose, which closes the popup before it sets the date. An event filter on
 * the field turns key presses into classic codes for KeyDown and reports the focus coming and
 * going, and a filter on the popup stops a press on the drop button from reopening it.
 */
#include "controls/Tarvel_DatePicker.h"

#include "controls/KeyCodes.h"
#include "platform/ShownDates.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// The popup is a child with the Qt::Popup flag, so it is a separate top-level window that is
// deleted with the picker and that Qt closes on a click outside it.
Tarvel_DatePicker::Tarvel_DatePicker(QWidget* parent)
    : QWidget(parent), m_format(QString::fromLatin1(platform::kShownDateFormat)), m_edit(new QLineEdit(this)),
      m_drop(new QToolButton(this)), m_popup(new QFrame(this, Qt::Popup)),
      m_calendar(new QCalendarWidget(m_popup)), m_ok(new QPushButton(tr("OK"), m_popup)),
      m_today(new QPushButton(tr("Today"), m_popup)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_drop);
    m_edit->setObjectName(QStringLiteral("txtDate"));
    m_edit->installEventFilter(this);
    m_drop->setObjectName(QStringLiteral("cmdDropDown"));
    m_drop->setArrowType(Qt::DownArrow);
    // NoFocus leaves the focus in the field when the button is clicked, so a click there raises no
    // LostFocus and commits nothing.
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setToolTip(tr("Choose a date"));
    m_drop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Focus given to the picker goes to the field, where the event filter sees it.
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_popup->setObjectName(QStringLiteral("popup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->installEventFilter(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(platform::ShownLocale());
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_today->setObjectName(QStringLiteral("cmdToday"));
    m_ok->setAutoDefault(false);
    m_today->setAutoDefault(false);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(4, 4, 4, 4);
    popupLayout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_today);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    popupLayout->addLayout(buttons);

    connect(m_drop, &QToolButton::clicked, this, [this] { IsPopupVisible() ? HidePopup() : ShowPopup(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { choose(m_calendar->selectedDate(), true); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& date) { choose(date, true); });
    // Today closes the popup and selects the date without raising OKDown, unlike OK and activation
    // in the calendar.
    connect(m_today, &QPushButton::clicked, this, [this] { choose(QDate::currentDate(), false); });
    connect(m_edit, &QLineEdit::editingFinished, this, &Tarvel_DatePicker::commitText);
}

void Tarvel_DatePicker::SetDateSelected(const QDate& date) {
    // Every invalid date is stored as the null QDate, so there is one "no date" value and the
    // change test does not fire between two invalid dates.
    const QDate next = date.isValid() ? date : QDate();
    const bool changed = next != m_date;
    m_date = next;
    // The text is rewritten even when the date is the same, so leftover typing is replaced by the
    // formatted date.
    showText();
    if (changed)
        emit DateChanged(m_date);
}

void Tarvel_DatePicker::SetFormat(const QString& qtFormat) {
    m_format = qtFormat.isEmpty() ? QString::fromLatin1(platform::kShownDateFormat) : qtFormat;
    showText();
}

QString Tarvel_DatePicker::FormatDate(const QDate& date) const {
    return platform::ShownDate(date, m_format);
}

QDate Tarvel_DatePicker::ParseDate(const QString& text) const {
    const QString cleaned = text.simplified(); // month names match in any letter case
    if (cleaned.isEmpty())
        return QDate();
    static const QStringList formats = {
        // "d" also reads two-digit days, so "dd MMM yyyy" needs no entry of its own.
        QStringLiteral("d MMM yyyy"),       QStringLiteral("d-MMM-yyyy"), QStringLiteral("d MMMM yyyy"),
        QStringLiteral("yyyy-MM-dd"),       QStringLiteral("d/M/yyyy"),   QStringLiteral("d.M.yyyy"),
        QStringLiteral("d-MMM-yyyy hh:mm"),
    };
    // The shown language's month names first, then English ones (typed, or shown before the
    // language changed).
    QDate date = platform::ReadShownDate(cleaned, m_format);
    // The first format that reads the text wins: "3-Mar-2026" fails the display format and "d MMM
    // yyyy", and "d-MMM-yyyy" reads it.
    for (qsizetype i = 0; !date.isValid() && i < formats.size(); ++i)
        date = platform::ReadShownDate(cleaned, formats[i]);
    return date;
}

void Tarvel_DatePicker::showText() {
    m_edit->setText(FormatDate(m_date));
}

void Tarvel_DatePicker::commitText() {
    const QString text = m_edit->text().trimmed();
    // Text that equals the shown date was not edited, so m_date stays exactly as it is.
    if (text == FormatDate(m_date))
        return;
    if (text.isEmpty()) {
        SetDateSelected(QDate());
        return;
    }
    const QDate typed = ParseDate(text);
    // Text that is no date stays in the field, so the window can refuse it and the user can mend it.
    if (typed.isValid())
        SetDateSelected(typed);
}

bool Tarvel_DatePicker::TextIsDate() const {
    const QString text = m_edit->text().trimmed();
    // A blank field counts as a date because it selects no date.
    return text.isEmpty() || text == FormatDate(m_date) || ParseDate(text).isValid();
}

QString Tarvel_DatePicker::NotADateMessage() const {
    return QStringLiteral("\"%1\" is not a date. Type a date such as %2, or pick one in the calendar.")
        .arg(m_edit->text().trimmed(), FormatDate(QDate::currentDate()));
}

QString Tarvel_DatePicker::Text() const {
    return m_edit->text();
}

void Tarvel_DatePicker::SetText(const QString& text) {
    m_edit->setText(text);
}

// ---- popup ----

bool Tarvel_DatePicker::IsPopupVisible() const {
    return m_popup->isVisible();
}

void Tarvel_DatePicker::ShowPopup() {
    if (IsPopupVisible())
        return;
    // Committing first makes the calendar open on a date the user has just typed.
    commitText();
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_popup->adjustSize();
    // Below the field, or above it when the screen ends first; kept within the screen sideways.
    const QSize size = m_popup->sizeHint();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QScreen* screen = this->screen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // The popup moves above the field only if it fits there; when it fits neither above nor
        // below, it stays below.
        if (pos.y() + size.height() > avail.bottom() &&
            mapToGlobal(QPoint(0, 0)).y() - size.height() >= avail.top())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // qMax keeps the upper bound at or above the left edge, so a popup wider than the screen
        // is pinned to the left. With the screen spanning 0 to 1919, a width of 300 and x at 1800,
        // x becomes 1619.
        pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() - size.width())));
    }
    m_popup->move(pos);
    m_popup->show();
    // While the popup is open the field loses the focus with PopupFocusReason, which the filter
    // ignores, so no commit and no LostFocus follow.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void Tarvel_DatePicker::HidePopup() {
    if (!IsPopupVisible())
        return;
    m_popup->hide();
    // The focus comes back with PopupFocusReason so the filter raises no GotFocus; it is skipped
    // when the picker itself is hidden.
    if (isVisible())
        m_edit->setFocus(Qt::PopupFocusReason);
}

void Tarvel_DatePicker::hideEvent(QHideEvent* event) {
    m_popup->hide();
    QWidget::hideEvent(event);
}

void Tarvel_DatePicker::choose(const QDate& date, bool confirmed) {
    // Closing first puts the focus back in the field before handlers of DateChanged and OKDown
    // run.
    HidePopup();
    SetDateSelected(date);
    if (confirmed)
        emit OKDown();
}

// ---- keys and focus ----

bool Tarvel_DatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup && event->type() == QEvent::MouseButtonPress) {
        // A press on the drop-down button closes the popup; it must not open it again at once.
        auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        // Qt replays the press that closes a popup to the widget under the cursor; when that
        // widget is the drop button, the replay would click it and reopen the popup, so the replay
        // is turned off for that press.
        if (!m_popup->rect().contains(m_popup->mapFromGlobal(global)) &&
            m_drop->rect().contains(m_drop->mapFromGlobal(global)))
            m_popup->setAttribute(Qt::WA_NoMouseReplay);
        return false;
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = controls::KeyCodeOf(key->key());
        const int shift = controls::ShiftStateOf(key->modifiers());
        // F4 and Alt+Down are consumed, so the field never sees them and no KeyDown is raised.
        if (key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            ShowPopup();
            return true;
        }
        // Enter is committed before KeyDown so its handler reads the current DateSelected; the key
        // still reaches the field afterwards.
        if (code == controls::vbKeyReturn)
            commitText(); // the handler of KeyDown reads the typed date
        // Escape with pending typing raises KeyDown, puts the shown date back and is consumed.
        // With nothing pending it falls through to the general KeyDown and to the field.
        if (code == controls::vbKeyEscape && m_edit->text().trimmed() != FormatDate(m_date)) {
            emit KeyDown(code, shift);
            showText(); // Escape drops the typing; the window does not see it as a cancel
            return true;
        }
        emit KeyDown(code, shift);
        return false;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus coming back from the popup or from another window is not a new entry into the
        // control.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            emit GotFocus();
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing the focus to the popup or to another window neither commits nor raises LostFocus;
        // the text is taken when the focus truly leaves.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            commitText();
            emit LostFocus();
        }
        return false;
    }
    default:
        return false;
    }
}
