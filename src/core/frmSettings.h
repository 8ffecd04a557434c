#pragma once
// The captions dialog: for each caption number 0..38 its built-in text and a box for the
// replacement. OK writes every box to the captions file; the new texts apply at the next start.
// Above the list, a shipped language can replace the whole captions file (see core/Languages.h).
#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class frmSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCount = 39; // caption numbers 0..38

    explicit frmSettings(QWidget* parent = nullptr);

    // Text1(i) is a one-line box, except the introduction (36), which takes several lines.
    QString BoxText(int index) const;
    void SetBoxText(int index, const QString& text);

    QList<QLabel*> Label3;
    QList<QWidget*> Text1;
    QLabel* lblLanguage;
    QComboBox* cmbLanguage; // item data: the language code
    QPushButton* cmdLanguage;
    QLabel* lblProgramCaption;
    QLabel* lblNewCaption;
    QScrollArea* scrollArea;
    QPushButton* OKbutton;
    QPushButton* CancelButton;

private slots:
    void OKbutton_Click();
    void CancelButton_Click();
    void cmdLanguage_Click();

private:
    void Form_Load();
    // Lists the languages and selects the one the captions file names.
    void ShowLanguage();
    bool BoxesChanged() const;

    QString language_;   // the language of the captions file as it stands
    QStringList loaded_; // the boxes' texts as loaded
};
