#include "scanner/digitiser.h"

#include "core/settings.h"
#include "platform/runtime.h"
#include "viewer/form13.h"

namespace {
// The decoder lives as long as the run, so a repeat of the last press is never drawn twice.
struct Digitiser {
    PacketDecoder decoder;
};
}  // namespace

void take_digitiser_bytes(std::string_view bytes) {
    for (const DigitiserInput& in : platform::instance<Digitiser>().decoder.take(bytes, cfg().digitiser_mode))
        show_digitiser_input(in);
}

// The point passes the viewer's view transform, as the drawing's own points do, so that it lands
// where the drawing lies at the zoom and pan on show.
void show_digitiser_input(const DigitiserInput& in) {
    auto& vizor = forms::get<Form13>();
    if (!vizor.loaded()) return;  // no window to show it in
    vizor.Text10.set_text(in.text);
    if (in.draw)
        vizor.Picture1.line_to(vizor.canvas_x(in.x * vizor.show_scale), vizor.canvas_y(in.y * vizor.show_scale), in.color);
}
