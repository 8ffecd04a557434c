#pragma once
// The splash window shown while the main window loads: topmost, it closes on its timer (five
// seconds), a click anywhere on it, or a key, and then sets SplashClosed and hands the keyboard
// to the main window.
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    // The main window is loaded: the splash asks for the key that closes it.
    void ShowReady();

    // The introduction shown when the captions file does not replace it.
    static QString BuiltInIntroduction();

    QFrame* Frame1;
    QLabel* imgLogo;
    QLabel* lblProductName;
    QLabel* lblTransName;
    QLabel* lblVersion;
    QLabel* lblCompanyProduct;
    QLabel* lblWarning;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Timer1_Timer();
    void HandOver();
};
