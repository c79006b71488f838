/*
 * Fills the empty value labels when the dialog loads. Most are copied from a caption or text of
 * the viewer window, one from the main window's current directory, and the rest are formatted from
 * the settings. The caption labels get their text from set_captions under form number 49.
 */
#include "plotfiles/form49.h"

#include "core/form1.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "viewer/form13.h"

Form49::Form49() : Form("Form49", "Settings/File Details") {
    Command1.on_click = [this] { unload(); };
}

void Form49::Form_Load() {
    using platform::Str;
    set_captions(49, 1, Label1, Label13, Label17, Label3, Label5, Label21, Label9, Label11, Label15, Label19, Label23,
                 Label7, Label25, Command1);
    const Settings& s = cfg();
    const Form13& viewer = forms::get<Form13>();
    Label2.set_caption(forms::get<Form1>().current_directory);
    Label14.set_caption(viewer.Text5.text());
    Label18.set_caption(viewer.Label17.caption());
    Label4.set_caption(viewer.Label5.caption());
    Label6.set_caption(viewer.Label19.caption());
    // Plotter units are 40 to the millimetre, so a frame break length of 800 shows as 20mm.
    Label22.set_caption(viewer.Label21.caption() + " at " + Str(s.frame_break_length / 40.0) + "mm");
    Label10.set_caption(viewer.Label18.caption());
    Label12.set_caption(viewer.Label27.caption());
    // The scale factor is shown only while the viewer's Option6 is set.
    Label16.set_caption(viewer.Option6.value() ? "Scale on @ " + Str(s.scale_factor) : "Scale off");
    Label20.set_caption(Str(s.marker_offset_x) + "," + Str(s.marker_offset_y) + "mm");
    Label24.set_caption(Str(s.marker_space) + "mm");
    Label8.set_caption(s.motion_optimize == 1 ? "On" : "Off");
    Label26.set_caption(s.use_sensor == 1 ? "On" : "Off");
}
