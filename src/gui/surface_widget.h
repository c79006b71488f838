// Paints a drawing surface with QPainter and hands its mouse events to the form. What was drawn is
// kept in an image of the widget's size; a paint adds only the ops drawn since the last one, and
// starts the image afresh when the surface was cleared, rescaled or resized.
#pragma once
#include <QImage>
#include <QWidget>
#include <string>

#include "platform/drawing.h"

class QPainter;

namespace gui {

// A window's design declares it as a custom widget where the form has a drawing surface; it paints
// and answers the mouse once bound to the surface.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(QWidget* parent = nullptr);
    void bind(platform::DrawingSurface& surface);
    // Takes the surface's pointer shape; an icon that cannot be read gives the standard arrow.
    void sync_pointer();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void mouse(QMouseEvent* e, const std::function<void(int, int, double, double)>& handler, bool pressed_only);
    platform::DrawingSurface* surface_ = nullptr;
    QImage drawn_;
    uint64_t drawn_generation_ = 0;
    size_t drawn_ops_ = 0;
    int pointer_ = -1;
    std::string icon_;
};

// The forms' colour (red in the low byte) as a Qt colour.
QColor to_qcolor(int32_t c);

// Paints ops [from, to) of the surface, in pixels of the surface's client size; runs of lines of
// one colour and width go to the painter together.
void paint_ops(QPainter& p, const platform::DrawingSurface& surface, size_t from, size_t to);

}  // namespace gui
