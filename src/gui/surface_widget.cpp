#include "gui/surface_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/qt_host.h"

namespace gui {

QColor to_qcolor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

SurfaceWidget::SurfaceWidget(platform::DrawingSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(surface_.back_color()));
    for (const auto& op : surface_.ops()) {
        p.setPen(QPen(to_qcolor(op.color), op.width));
        QPointF a(surface_.to_px_x(op.x1), surface_.to_px_y(op.y1));
        QPointF b(surface_.to_px_x(op.x2), surface_.to_px_y(op.y2));
        switch (op.kind) {
            case platform::DrawOp::Kind::Line: p.drawLine(a, b); break;
            case platform::DrawOp::Kind::Box: p.drawRect(QRectF(a, b).normalized()); break;
            case platform::DrawOp::Kind::Point: p.drawPoint(a); break;
        }
    }
}

void SurfaceWidget::resizeEvent(QResizeEvent*) {
    run_handler([this] { surface_.set_client_size(width(), height()); });
}

namespace {
int vb_button(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int vb_shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void SurfaceWidget::mouse(QMouseEvent* e, const std::function<void(int, int, double, double)>& handler, bool pressed_only) {
    if (!handler) return;
    int button = vb_button(pressed_only ? Qt::MouseButtons(e->button()) : e->buttons());
    int shift = vb_shift(e->modifiers());
    double x = surface_.from_px_x(e->position().x());
    double y = surface_.from_px_y(e->position().y());
    run_handler([&] { handler(button, shift, x, y); });
}

void SurfaceWidget::mousePressEvent(QMouseEvent* e) { mouse(e, surface_.on_mouse_down, true); }
void SurfaceWidget::mouseMoveEvent(QMouseEvent* e) { mouse(e, surface_.on_mouse_move, false); }
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) { mouse(e, surface_.on_mouse_up, true); }

}  // namespace gui
