#pragma once
// A picture shown whole in the widget (fit to window) or zoomed, over a checkerboard where it is
// transparent, so that a cut-out's edge shows. The wheel zooms about the pointer, a drag pans,
// + and - zoom, 0 fits the window again and 1 shows the picture's pixels one to one.
#include <QImage>
#include <QPointF>
#include <QWidget>

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // Screen pixels per picture pixel; Fit() makes the whole picture fit the widget.
    double Zoom() const;
    bool Fitted() const { return fitted_; }
    void Fit();
    void SetZoom(double zoom);
    void ZoomBy(double factor);

    static constexpr double kMinZoom = 0.02;
    static constexpr double kMaxZoom = 16.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double FitZoom() const;
    // Where the picture's top-left corner is drawn.
    QPointF Origin() const;
    void ZoomAbout(double zoom, const QPointF& anchor);
    void ClampPan();

    QImage picture_;
    bool fitted_ = true;
    double zoom_ = 1.0;
    QPointF pan_;    // offset from the centred position, in screen pixels
    QPointF dragFrom_;
};
