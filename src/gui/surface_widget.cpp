/*
 * Draws a drawing surface's recorded ops into the widget and passes mouse input back to the
 * surface's handlers. paintEvent keeps an image of what has been drawn so far. It adds only ops
 * not yet painted, through paint_ops, then copies the image to the screen. paint_ops gives lines
 * to LineRun, which joins chains of same-coloured lines and batches them for the painter. Mouse
 * events become the forms' button and shift masks and surface coordinates before their handler
 * runs through run_handler. Until bind is called, the widget paints plain white and ignores
 * resizes and the mouse.
 */
#include "gui/surface_widget.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <cmath>
#include <vector>

#include "gui/qt_host.h"

namespace gui {

// Bits 0-7 are red, 8-15 green and 16-23 blue; higher bits are dropped. For example, 0x00FF8000
// gives red 0x00, green 0x80 and blue 0xFF.
QColor to_qcolor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

namespace {
// Every width of one or less, negatives included, gives the same cosmetic pen. paint_ops still
// groups by the raw width, so a width-0 line and a width-1 line go to separate runs.
QPen pen_for(const platform::DrawOp& op) {
    QPen pen(to_qcolor(op.color));
    pen.setWidth(op.width <= 1 ? 0 : op.width);  // width 0: the raster engine's fast one-pixel line
    return pen;
}
}  // namespace

// Lines of one colour, as the forms drew them (mostly chains, each line starting where the last
// ended), turned into the lines a painter needs: a line that stays in the pixel where the chain's
// last painted line ended adds nothing at this size and is passed over; a chain that never leaves
// its pixel is painted as that one pixel.
class LineRun {
public:
    explicit LineRun(const platform::DrawingSurface& surface) : surface_(surface) { lines_.reserve(kBatch); }

    void add(const platform::DrawOp& op) {
        // A line continues the chain only when it starts exactly where the last added line ended,
        // in surface units, and no finish has come in between.
        const bool continues = chained_ && op.x1 == last_x_ && op.y1 == last_y_;
        last_x_ = op.x2;
        last_y_ = op.y2;
        chained_ = true;
        const QPointF b(surface_.to_px_x(op.x2), surface_.to_px_y(op.y2));
        if (!continues) {
            end_chain();
            start_ = QPointF(surface_.to_px_x(op.x1), surface_.to_px_y(op.y1));
            painted_in_chain_ = false;
        }
        // start_ stays put on a skipped line, so small steps add up. In pixels, lines
        // (0,0)-(0.3,0), (0.3,0)-(0.6,0) and (0.6,0)-(1.2,0) skip the first two and draw one line
        // from (0,0) to (1.2,0).
        if (same_pixel(start_, b)) return;
        lines_.emplace_back(start_, b);
        start_ = b;
        painted_in_chain_ = true;
        // Flushing every kBatch lines bounds the memory a long chain needs; the chain state
        // survives the flush.
        if (lines_.size() >= kBatch) flush();
    }

    // Paints what is collected; the chain may go on.
    void flush() {
        if (!lines_.empty()) painter_->drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }

    // Clearing chained_ makes the next add start a new chain even if it begins where this one
    // ended. paint_ops relies on this, since the pen may change between groups.
    void finish() {
        end_chain();
        flush();
        chained_ = false;
    }

    void begin(QPainter& p) { painter_ = &p; }

private:
    static constexpr size_t kBatch = 4096;
    static bool same_pixel(QPointF a, QPointF b) {
        return std::floor(a.x()) == std::floor(b.x()) && std::floor(a.y()) == std::floor(b.y());
    }
    void end_chain() {
        // A half-pixel segment at the chain's start paints that one pixel. painted_in_chain_ is
        // then set, so a second call adds nothing.
        if (chained_ && !painted_in_chain_) lines_.emplace_back(start_, start_ + QPointF(0.5, 0));
        painted_in_chain_ = true;
    }

    const platform::DrawingSurface& surface_;
    QPainter* painter_ = nullptr;
    std::vector<QLineF> lines_;
    QPointF start_;
    double last_x_ = 0, last_y_ = 0;
    bool chained_ = false, painted_in_chain_ = true;
};

void paint_ops(QPainter& p, const platform::DrawingSurface& surface, size_t from, size_t to) {
    const auto& ops = surface.ops();
    LineRun run(surface);
    run.begin(p);
    size_t i = from;
    while (i < to) {
        const platform::DrawOp& first = ops[i];
        p.setPen(pen_for(first));
        // Boxes take two opposite corners in either order, because the rectangle is normalized.
        // Any kind other than Line or Box is drawn as a point at its first corner.
        if (first.kind != platform::DrawOp::Kind::Line) {
            const QPointF a(surface.to_px_x(first.x1), surface.to_px_y(first.y1));
            const QPointF b(surface.to_px_x(first.x2), surface.to_px_y(first.y2));
            if (first.kind == platform::DrawOp::Kind::Box)
                p.drawRect(QRectF(a, b).normalized());
            else
                p.drawPoint(a);
            ++i;
            continue;
        }
        for (; i < to; ++i) {
            const platform::DrawOp& op = ops[i];
            // The group ends at the first op of another kind, colour or width. i is left on that
            // op, so the outer loop handles it with its own pen.
            if (op.kind != platform::DrawOp::Kind::Line || op.color != first.color || op.width != first.width) break;
            run.add(op);
        }
        run.finish();
    }
}

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::bind(platform::DrawingSurface& surface) {
    surface_ = &surface;
    drawn_ = QImage();
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    if (!surface_) {
        QPainter(this).fillRect(rect(), Qt::white);
        return;
    }
    const auto& ops = surface_->ops();
    // The image starts over when the widget's size changed, the generation moved on, or the
    // surface now holds fewer ops than were painted. It is then filled with the back colour, and
    // every op is painted again.
    if (drawn_.size() != size() || drawn_generation_ != surface_->generation() || drawn_ops_ > ops.size()) {
        drawn_ = QImage(size(), QImage::Format_RGB32);
        drawn_.fill(to_qcolor(surface_->back_color()));
        drawn_generation_ = surface_->generation();
        drawn_ops_ = 0;
    }
    // Only ops appended since the last paint are drawn: with 120 painted and 125 held, ops 120 to
    // 124 are added.
    if (drawn_ops_ < ops.size()) {
        QPainter image_painter(&drawn_);
        paint_ops(image_painter, *surface_, drawn_ops_, ops.size());
        drawn_ops_ = ops.size();
    }
    QPainter(this).drawImage(0, 0, drawn_);
    surface_->painted();
}

void SurfaceWidget::sync_pointer() {
    if (!surface_ || (pointer_ == surface_->mouse_pointer() && icon_ == surface_->mouse_icon())) return;
    pointer_ = surface_->mouse_pointer();
    icon_ = surface_->mouse_icon();
    switch (pointer_) {
        case platform::vbCrosshair: setCursor(Qt::CrossCursor); return;
        case platform::vbSizeAll: setCursor(Qt::SizeAllCursor); return;
        case platform::vbCustom: {
            QPixmap icon;
            const auto* bytes = reinterpret_cast<const uchar*>(icon_.data());
            if (!icon_.empty() && icon.loadFromData(bytes, static_cast<uint>(icon_.size()))) {
                setCursor(QCursor(icon));
                return;
            }
            break;
        }
        default: break;
    }
    unsetCursor();
}

void SurfaceWidget::resizeEvent(QResizeEvent*) {
    if (surface_) run_handler([this] { surface_->set_client_size(width(), height()); });
}

namespace {
int vb_button(Qt::MouseButtons b) {
    // Left, right and middle give 1, 2 and 4; left with middle gives 5.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int vb_shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void SurfaceWidget::mouse(QMouseEvent* e, const std::function<void(int, int, double, double)>& handler, bool pressed_only) {
    if (!handler) return;
    // A press or release reports only the button that caused it. A move reports every held button,
    // for example 3 while dragging with left and right.
    int button = vb_button(pressed_only ? Qt::MouseButtons(e->button()) : e->buttons());
    int shift = vb_shift(e->modifiers());
    double x = surface_->from_px_x(e->position().x());
    double y = surface_->from_px_y(e->position().y());
    run_handler([handler, button, shift, x, y] { handler(button, shift, x, y); });
}

void SurfaceWidget::mousePressEvent(QMouseEvent* e) {
    if (surface_) mouse(e, surface_->on_mouse_down, true);
}
void SurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    if (surface_) mouse(e, surface_->on_mouse_move, false);
}
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (surface_) mouse(e, surface_->on_mouse_up, true);
}

}  // namespace gui
