#pragma once
// The push button of the windows: a QPushButton with an icon taken by name, a caption that can be
// aligned left, centred or right, the icon left of the caption or above it, and a tooltip with an
// optional bold title. Keyboard: it takes the focus by Tab and by click, Space and Enter press it;
// in a dialog the default button answers Enter (setDefault) and the cancel button (SetCancel)
// answers Escape.
#include <QPushButton>

class QShortcut;

class isButton : public QPushButton {
    Q_OBJECT
public:
    enum class CaptionAlign { Left, Center, Right };
    enum class IconPlace { Left, Above };

    explicit isButton(QWidget* parent = nullptr);
    isButton(const QString& caption, const QString& iconName, QWidget* parent = nullptr);

    // A standard icon by name: "new", "edit", "delete", "ok", "cancel", "help", "print", "add",
    // "remove", "photo", "select", "save", "today", "close", "open", "filter", "up", "down".
    // The desktop's icon theme is used when it has one; otherwise a built-in picture. Unknown
    // names give a null icon.
    static QIcon StandardIcon(const QString& name);
    static QStringList StandardIconNames();
    // Sets the icon from StandardIcon; an empty name removes it.
    void SetIconName(const QString& name);
    QString IconName() const { return m_iconName; }

    void SetCaptionAlign(CaptionAlign align);
    CaptionAlign captionAlign() const { return m_align; }
    void SetIconPlace(IconPlace place);
    IconPlace iconPlace() const { return m_place; }

    // The tooltip: title (bold, may be empty) over the text.
    void SetTooltip(const QString& title, const QString& text);

    // Escape in the button's window presses this button (the dialog's cancel button).
    void SetCancel(bool on);
    bool Cancel() const { return m_cancel != nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool customLayout() const; // false: the style draws the button as a plain push button
    QSize contentSize() const;

    QString m_iconName;
    CaptionAlign m_align = CaptionAlign::Center;
    IconPlace m_place = IconPlace::Left;
    QShortcut* m_cancel = nullptr;
};
