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

void show_digitiser_input(const DigitiserInput& in) {
    auto& vizor = forms::get<Form13>();
    if (in.draw) vizor.Picture1.line_to(in.x, in.y, in.color);
}
