#pragma once
// The preview of one clothing set: the page of PreviewPage.h in a scrolled container, and a
// button that prints the same page on the default printer. The caller sets pbKitKey and runs the
// window modally (platform::ExecDialog).
#include "composition/PreviewPage.h"
#include "composition/PreviewPrint.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;
class QScrollBar;
class isButton;

// The page itself: paints the composed layout at the screen's twips per pixel.
class PreviewPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPageWidget(QWidget* parent = nullptr);
    void setPage(const PreviewContent* content, const PageLayout* layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreviewContent* content_ = nullptr;
    const PageLayout* layout_ = nullptr;
};

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);

    // PKey of the set to show; set before the window is shown.
    int pbKitKey = 0;

    // A page of another kind, shown and printed instead of a set's; set before the window is shown.
    struct Page {
        PreviewContent content;
        // Lays the page out for the screen, with the window's measure of text.
        std::function<PageLayout(const PreviewContent&, const TextMeasure&)> compose;
        // Prints it on a printer that is set up and not yet begun.
        std::function<PrintOutcome(QPrinter&, const PreviewContent&)> print;
    };
    std::optional<Page> pbPage;

    // The page as composed for the screen, and where it sits in its container (twips).
    const PreviewContent& content() const { return content_; }
    const PageLayout& layout() const { return layout_; }
    int pageLeft() const { return pageLeft_; }
    int pageTop() const { return pageTop_; }

    void setVisible(bool visible) override;

public slots:
    void done(int result) override;

private slots:
    void hs_Change(int value);
    void vs_Change(int value);
    void isButton1_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_QueryUnload();
    void ScrollSetup();
    void placePage();
    QString pdfFileForNoPrinter();

    QWidget* picCont;
    PreviewPageWidget* picDoc;
    QScrollBar* hs;
    QScrollBar* vs;
    QPushButton* cmdDummy;
    isButton* isButton1;

    PreviewContent content_;
    PageLayout layout_;
    bool loaded_ = false;
    bool unloaded_ = false;
    int pageLeft_ = 0; // twips, in the container
    int pageTop_ = 0;
};
