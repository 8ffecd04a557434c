#pragma once
// The About box: the program's title, version and description, and a link to its web page.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The description shown when the captions file does not translate the product name.
    static QString BuiltInDescription();
    // The program's web page, the text of Label1.
    static QString WebAddress();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* Label1;
    QPushButton* cmdOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Label1_Click();
    void cmdOK_Click();

private:
    void Form_Load();
};
