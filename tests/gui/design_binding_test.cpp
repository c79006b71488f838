// Every window's design against its form, both ways: each control of the form that shows has its
// widget in the design (or, for a label, a button showing its words), and each widget of the
// design stands for a control of the form, or only arranges others, or is a caption of the
// design's own beside a control. Every design belongs to a form.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "calibration/form23.h"
#include "calibration/form33.h"
#include "calibration/form4.h"
#include "calibration/form45.h"
#include "calibration/form47.h"
#include "calibration/form48.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "calibration/form54.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "core/form1.h"
#include "core/form10.h"
#include "core/form11.h"
#include "core/form12.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form38.h"
#include "core/form43.h"
#include "core/form5.h"
#include "plotfiles/form15.h"
#include "plotfiles/form16.h"
#include "plotfiles/form17.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form28.h"
#include "plotfiles/form31.h"
#include "plotfiles/form42.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form49.h"
#include "plotfiles/form50.h"
#include "plotfiles/form58.h"
#include "plotfiles/form60.h"
#include "plotfiles/form61.h"
#include "plotfiles/form66.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "plotfiles/form72.h"
#include "plotfiles/form73.h"
#include "plotter_controls/form34.h"
#include "plotter_controls/form35.h"
#include "plotter_controls/form39.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/form55.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form57.h"
#include "plotter_controls/form59.h"
#include "plotter_controls/form64.h"
#include "plotter_controls/form65.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/form9.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form24.h"
#include "scanner/form25.h"
#include "scanner/form26.h"
#include "scanner/form27.h"
#include "scanner/form29.h"
#include "scanner/form30.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "scanner/form37.h"
#include "viewer/form13.h"
#include "viewer/form14.h"
#include "viewer/form18.h"
#include "viewer/form41.h"
#include "viewer/form62.h"
#include "viewer/form63.h"
#include "viewer/form67.h"
#include "viewer/form70.h"
#include "viewer/form74.h"
#include "viewer/form8.h"
#include <QWidget>

#include "gui/design_binding.h"
#include "gui/designs.h"
#include "gui/test_app.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"

namespace {

// Gathers each form through `forms::get`, one per header included above, so the test can check
// both the forms that need a design and the designs that need a form.
std::vector<platform::Form*> every_form() {
    return {
        &forms::get<Form1>(),
        &forms::get<form2>(),
        &forms::get<Form3>(),
        &forms::get<Form4>(),
        &forms::get<Form5>(),
        &forms::get<Form6>(),
        &forms::get<Form7>(),
        &forms::get<Form8>(),
        &forms::get<Form9>(),
        &forms::get<Form10>(),
        &forms::get<form11>(),
        &forms::get<Form12>(),
        &forms::get<Form13>(),
        &forms::get<Form14>(),
        &forms::get<Form15>(),
        &forms::get<Form16>(),
        &forms::get<Form17>(),
        &forms::get<Form18>(),
        &forms::get<Form19>(),
        &forms::get<Form20>(),
        &forms::get<Form21>(),
        &forms::get<Form22>(),
        &forms::get<Form23>(),
        &forms::get<Form24>(),
        &forms::get<Form25>(),
        &forms::get<Form26>(),
        &forms::get<Form27>(),
        &forms::get<Form28>(),
        &forms::get<Form29>(),
        &forms::get<Form30>(),
        &forms::get<Form31>(),
        &forms::get<Form32>(),
        &forms::get<Form33>(),
        &forms::get<Form34>(),
        &forms::get<Form35>(),
        &forms::get<Form36>(),
        &forms::get<Form37>(),
        &forms::get<Form38>(),
        &forms::get<Form39>(),
        &forms::get<Form40>(),
        &forms::get<Form41>(),
        &forms::get<Form42>(),
        &forms::get<Form43>(),
        &forms::get<Form44>(),
        &forms::get<Form45>(),
        &forms::get<Form46>(),
        &forms::get<Form47>(),
        &forms::get<Form48>(),
        &forms::get<Form49>(),
        &forms::get<Form50>(),
        &forms::get<Form51>(),
        &forms::get<Form52>(),
        &forms::get<Form53>(),
        &forms::get<Form54>(),
        &forms::get<Form55>(),
        &forms::get<Form56>(),
        &forms::get<Form57>(),
        &forms::get<Form58>(),
        &forms::get<Form59>(),
        &forms::get<Form60>(),
        &forms::get<Form61>(),
        &forms::get<Form62>(),
        &forms::get<Form63>(),
        &forms::get<Form64>(),
        &forms::get<Form65>(),
        &forms::get<Form66>(),
        &forms::get<Form67>(),
        &forms::get<Form68>(),
        &forms::get<Form69>(),
        &forms::get<Form70>(),
        &forms::get<Form71>(),
        &forms::get<Form72>(),
        &forms::get<Form73>(),
        &forms::get<Form74>()
    };
}

}  // namespace

TEST(DesignBinding, EveryDesignBindsToItsFormBothWays) {
    // `app()` is called before any `QWidget` is made below. The runtime, with its scripted host
    // and virtual clock, stays alive for the whole loop.
    app();
    platform::Runtime runtime(std::make_unique<platform::ScriptedHost>(), std::make_unique<platform::VirtualClock>());
    std::vector<std::string> forms_with_design;
    for (platform::Form* form : every_form()) {
        // A fresh `QWidget` for each form, so the widgets of one design never mix with the next
        // one's.
        QWidget content;
        const auto& controls = form->controls();
        // Timers, menus and serial ports never show on screen. A form with only those, or with no
        // controls at all, needs no design, and any other kind of control demands one.
        const bool shows_controls = std::any_of(controls.begin(), controls.end(), [](platform::Control* c) {
            return c->kind() != platform::ControlKind::Timer && c->kind() != platform::ControlKind::Menu &&
                   c->kind() != platform::ControlKind::SerialPort;
        });
        // A form without a design is a failure only if it shows something; otherwise it is skipped
        // and kept out of the reverse check.
        if (!gui::build_design(form->name(), &content)) {
            if (shows_controls) ADD_FAILURE() << form->name() << " has no design";
            continue;
        }
        forms_with_design.push_back(form->name());
        // The binding matches controls and widgets by name. `unplaced` holds the form's controls
        // with no widget in the design, and `strays` holds the design's widget names that match no
        // control.
        const gui::DesignBinding binding = gui::bind_by_name(*form, &content);
        for (platform::Control* c : binding.unplaced)
            ADD_FAILURE() << form->name() << ": the control " << c->name() << " is missing from the design";
        for (const std::string& name : binding.strays)
            ADD_FAILURE() << form->name() << ": the design's " << name << " is no control of the form";
    }
    // The reverse direction: each design name must be one that a form built above. Otherwise the
    // design is reported as belonging to no form.
    for (const std::string& design : gui::design_names())
        EXPECT_NE(std::find(forms_with_design.begin(), forms_with_design.end(), design), forms_with_design.end())
            << "the design " << design << " belongs to no form";
}
