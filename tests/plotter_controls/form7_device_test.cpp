// What the plotter holds before and after each save of the plotter controls, read back from the
// device through the program: the dialog reopened, the other dialogs and the link's own queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calibration/form33.h"
#include "core/link.h"
#include "plotter_controls/controls_run.h"

namespace {

Form7& dialog() { return forms::get<Form7>(); }

// The frame-to-frame X offset the offset dialog sets (mm, the plotter holding it + 500).
void set_frame_offset(ControlsRun& run, const char* mm) {
    auto& offset = forms::get<Form33>();
    ASSERT_TRUE(run.act([&] { offset.show(); }));
    offset.Text1.set_text(mm);
    ASSERT_TRUE(run.act([&] { offset.Command1.click(); }));
}

std::string frame_offset_shown(ControlsRun& run) {
    auto& offset = forms::get<Form33>();
    EXPECT_TRUE(run.act([&] { offset.show(); }));
    std::string shown = offset.Text1.text();
    offset.unload();
    return shown;
}

// Field n of a query's reply, as the program reads it from the plotter now.
std::string read_back(ControlsRun& run, void (*query)(), int n) {
    EXPECT_TRUE(run.act(query));
    return link().reply_fields[static_cast<size_t>(n)];
}

}  // namespace

// Firmware 52.1 never reads the cap position: a head-offset save leaves the cap the plotter holds,
// and the head set's own "!X0;" leaves the frame offset the calibration set.
TEST(PlotterControlsDevice, AHeadOffsetSaveKeepsTheCapAndTheFrameOffsetThePlotterHolds) {
    OpenRun run(inkora_profile(52.1));
    dialog().unload();
    set_frame_offset(run, "2");
    EXPECT_EQ(run.wire(), ";!O;!X580,0;!X580,0;!&6595;");
    run.device->advance(run.rt.clock.now_ms() + 100);
    ASSERT_EQ(run.device->stored().fields.at('m')[2], "100");
    ASSERT_EQ(run.device->stored().fields.at('O')[3], "580");

    ASSERT_TRUE(run.open());
    run.wire();
    dialog().Text2.set_text("150");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!t150;!X0;!L2;!&6595;");
    run.device->power_cycle(run.rt.clock.now_ms() + 100);
    EXPECT_EQ(read_back(run, query_machine_settings, 3), "100") << "the cap position is kept";
    EXPECT_EQ(frame_offset_shown(run), "2") << "the frame offset is kept";
    ASSERT_TRUE(run.open());
    EXPECT_EQ(dialog().Text2.text(), "150");

    // The cap's "Test" has no position to send until the operator types one; then it goes.
    run.wire();
    run.rt.host.expect_message("The Cap Position was not read from the Plotter, enter it first (Range = 1-99)");
    ASSERT_TRUE(run.click(&Form7::Command3));
    EXPECT_EQ(run.wire(), "");
    dialog().Text12.set_text("35");
    ASSERT_TRUE(run.click(&Form7::Command3));
    EXPECT_EQ(run.wire(), "!q35;");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!t150;!X0;!q35;!L2;!&6595;");
    EXPECT_EQ(read_back(run, query_machine_settings, 3), "35");
}

// Above firmware 50.0 "!e;" field 2 is the centre line offset: no fourth head is made of it, and
// choosing heads or their defaults leaves it as saved.
TEST(PlotterControlsDevice, AboveFiftyTheCentreLineIsNoFourthHeadAndChoosingHeadsLeavesIt) {
    OpenRun run(inkora_profile(55.3));
    dialog().Text6.set_text("5");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!j-1;!K5;!L2;!&6595;");
    EXPECT_EQ(run.device->stored().fields.at('e')[1], "5");

    ASSERT_TRUE(run.open());
    Form7& f = dialog();
    EXPECT_EQ(f.Text6.text(), "5");
    EXPECT_FALSE(f.Option17.value() || f.Option17.visible() || f.Text15.visible());
    EXPECT_TRUE(f.Option8.value()) << "head 2 at 140: two heads";
    for (platform::OptionButton Form7::*heads : {&Form7::Option7, &Form7::Option16, &Form7::Option8}) {
        ASSERT_TRUE(run.act([heads] { (dialog().*heads).click(); }));
        for (platform::CommandButton Form7::*defaults : {&Form7::Command10, &Form7::Command11})
            ASSERT_TRUE(run.click(defaults));
    }
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire().find("!@"), std::string::npos);
    run.device->power_cycle(run.rt.clock.now_ms() + 100);
    EXPECT_EQ(read_back(run, query_alignment_settings, 2), "5");
    ASSERT_TRUE(run.open());
    EXPECT_EQ(dialog().Text6.text(), "5");
    EXPECT_EQ(dialog().Text2.text(), "155") << "the JM6 default, saved";
}

// The static cutter's control settings hold its frame join where the plotters keep the feed
// encoder: the dialog opens on it as the menu offers it, and a save leaves the join alone.
TEST(PlotterControlsDevice, TheStaticCutterOpensItsControlsAndKeepsItsFrameJoin) {
    OpenRun run(emulator::make_profile(5, 78.0));
    EXPECT_TRUE(run.rt.host.messages().empty());
    EXPECT_FALSE(dialog().Frame3.visible());
    ASSERT_EQ(run.device->stored().fields.at('E')[1], "500");
    dialog().Option2.click();
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!p2;");
    EXPECT_EQ(read_back(run, query_control_settings, 2), "500");
    ASSERT_TRUE(run.open());
    EXPECT_TRUE(dialog().Option2.value());
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// A value goes only when the whole entry is a number the plotter takes; a refused one leaves what
// the plotter holds, and the rest of the save goes on.
TEST(PlotterControlsDevice, TypedValuesGoOnlyWholeAndWithinWhatThePlotterTakes) {
    const std::string nines(300, '9');
    struct Case {
        platform::TextBox Form7::*box;
        std::string text;
        const char* message;
        const char* wire;
    };
    const Case cases[] = {
        {&Form7::Text6, nines, "Centre Line Offset must be a number from -32768 to 32767, value entered not sent",
         "!j-1;!L2;!&6595;"},
        {&Form7::Text3, "5 ;IN;", "Line Match must be a number, value entered not sent", "!K0;!L2;!&6595;"},
        {&Form7::Text5, "5 ;IN;", "Take-up Power must be a number, value entered not sent", "!L2;!&6595;"},
        {&Form7::Text5, "1001", "Take-up Power must be a number from 0 to 1000, value entered not sent",
         "!L2;!&6595;"},
        {&Form7::Text2, nines, "Head 2 Offset must be a number from -32768 to 32767, value entered not sent",
         "!X0;!L2;!&6595;"},
        {&Form7::Text12, "150", "Cap Position must be a number from -99 to 99, value entered not sent",
         "!t140;!X0;!L2;!&6595;"},
    };
    for (const Case& c : cases) {
        OpenRun run(inkora_profile(52.1));
        const emulator::Profile before = run.device->stored();
        (dialog().*c.box).set_text(c.text);
        run.rt.host.expect_message(c.message);
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), c.wire) << c.message;
        EXPECT_EQ(run.device->stored().fields, before.fields) << c.message;
    }
    OpenRun run(inkora_profile(52.1));
    dialog().Text10.set_text("5 ;IN;");
    run.rt.host.expect_message("Extra Wide must be a number, value entered not sent");
    ASSERT_TRUE(run.act([] { dialog().Option7.click(); }));
    EXPECT_EQ(run.wire(), "!k0;!t-140;");
}

// Choosing the heads or the capping turns the sign of the boxes they hold; an entry that is no
// number stays as typed, so that it is refused each time it would go, not sent as the number it
// begins with.
TEST(PlotterControlsDevice, ChoosingHeadsOrCappingSendsNoEntryThatIsNoNumber) {
    struct Case {
        platform::TextBox Form7::*box;
        std::function<void()> choose;
        const char* message;
        int refusals;      // by the choice and the save
        const char* wire;  // after the choice and a save
    };
    const Case cases[] = {
        {&Form7::Text2, [] { dialog().Option7.click(); }, "Head 2 Offset must be a number, value entered not sent", 2,
         "!k0;!D0;!X0;!L2;!&6595;"},
        {&Form7::Text11, [] { dialog().Option8.click(); }, "Head 3 Offset must be a number, value entered not sent", 1,
         "!t140;!t140;!X0;!L2;!&6595;"},
        {&Form7::Text12, [] { dialog().Check5.click(); }, "Cap Position must be a number, value entered not sent", 1,
         "!t140;!X0;!k0;!L2;!&6595;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OpenRun run(inkora_profile(52.1));
        ASSERT_TRUE(run.act([] { dialog().Option16.click(); }));  // three heads: head 3 is shown
        run.wire();
        (dialog().*c.box).set_text("5 ;IN;");
        for (int i = 0; i < c.refusals; ++i) run.rt.host.expect_message(c.message);
        ASSERT_TRUE(run.act(c.choose));
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), c.wire);
        EXPECT_EQ(run.device->stored().fields, inkora_profile(52.1).fields);
    }
}

// A number within the range goes in its plain form: leading zeros make no command longer.
TEST(PlotterControlsDevice, ATypedNumberGoesInItsPlainForm) {
    OpenRun run(inkora_profile(52.1));
    dialog().Text3.set_text(std::string(300, '0') + "5");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!j5;!K0;!L2;!&6595;");
    EXPECT_TRUE(run.rt.host.messages().empty());
}
