// Paints a drawing surface with QPainter and hands its mouse events to the form.
#pragma once
#include <QWidget>

#include "platform/drawing.h"

namespace gui {

class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(platform::DrawingSurface& surface, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void mouse(QMouseEvent* e, const std::function<void(int, int, double, double)>& handler, bool pressed_only);
    platform::DrawingSurface& surface_;
};

// The forms' colour (red in the low byte) as a Qt colour.
QColor to_qcolor(int32_t c);

}  // namespace gui
