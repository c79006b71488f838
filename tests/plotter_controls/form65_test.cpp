/*
 * Tests the inkjet head dialog (Form65) of the autofeed cutter against the device emulator.
 * InkjetHeadRun builds a profile whose 'm' reply holds the head values, opens the form and drains
 * the opening queries, so each test reads only the commands its own actions send. The tests cover
 * the filling from the cutter, a head-count choice that sends the offset at once, and the save
 * that sends changed values, then the line width and the store, on a port it opens again and
 * closes. They also cover entries refused whole and the strokes each test pattern plots.
 */
#include "plotter_controls/form65.h"

#include <gtest/gtest.h>

#include "core/link.h"
#include "plotter_controls/controls_run.h"
#include "plotter_controls/form40.h"

namespace {

Form65& head() { return forms::get<Form65>(); }

// The autofeed cutter with an inkjet head: line width 5, one head (twin offset -155), centre line
// offset 12, prime type "Spit", test strip 10 cm; its inkjet settings open.
struct InkjetHeadRun : ControlsRun {
    // The 'm' field 1 defaults to "4". The strip test passes "12", a value that matches no item of
    // the line width list.
    explicit InkjetHeadRun(const std::string& machine_field1 = "4")
        : ControlsRun(profile(machine_field1)) {
        cfg().autofeed_inkjet_head = 1;
        EXPECT_TRUE(act([] { head().show(); }));
        // Drains the ";!m;;!n;" queries sent by show(), so later wire() calls start from empty.
        wire();
    }
    static emulator::Profile profile(const std::string& field1) {
        emulator::Profile p = emulator::make_profile(6, 80.0);
        // Six 'm' reply fields: field 1 from the caller, then the twin offset -155, the centre
        // line offset 12 and the prime type.
        p.fields['m'] = {field1, "0", "0", "-155", "12", "2"};
        return p;
    }
    // A pointer to member lets one helper click any Form65 button inside act().
    bool click(platform::CommandButton Form65::*button) {
        return act([button] { (head().*button).click(); });
    }
};

TEST(InkjetHead, LoadsFromTheCutterAndOneHeadHidesTheOffset) {
    ControlsRun run(InkjetHeadRun::profile("4"));
    ASSERT_TRUE(run.act([] { head().show(); }));
    // Opening asks the 'm' settings and then 'n'.
    EXPECT_EQ(run.wire(), ";!m;;!n;");
    Form65& f = head();
    // cfg has no plot width saved, so the box falls back to 1820.
    EXPECT_EQ(f.Text8.text(), "1820") << "no plot width saved";
    EXPECT_TRUE(f.Option3.value());
    EXPECT_TRUE(f.Option7.value());
    // One head is chosen, so the offset box is hidden even though it holds the -155 it read.
    EXPECT_FALSE(f.Text2.visible());
    EXPECT_EQ(f.Text2.text(), "-155");
    EXPECT_EQ(f.Combo3.text(), "5");
    EXPECT_EQ(f.Text3.text(), "12");
    EXPECT_EQ(f.Text1.text(), "10");
    EXPECT_EQ(f.prime_changed, 1) << "a prime type chosen by loading counts as changed";
    // Filling marks every other group unchanged.
    EXPECT_EQ(f.head_offset_changed + f.line_width_changed + f.centre_offset_changed + f.strip_changed, 0);
}

TEST(InkjetHead, ChoosingTwoHeadsSendsTheOffsetAtOnceAndTheSaveStoresAll) {
    InkjetHeadRun run;
    // Choosing two heads turns -155 into 155, shows the box and sends it on its own port, which is
    // closed again afterwards.
    ASSERT_TRUE(run.act([] { head().Option8.click(); }));
    EXPECT_EQ(head().Text2.text(), "155");
    EXPECT_TRUE(head().Text2.visible());
    EXPECT_EQ(run.wire(), "!v155;");
    EXPECT_EQ(link().port_open, 0);
    const int openings = run.line->openings;
    ASSERT_TRUE(run.click(&Form65::Command1));
    // The save sends the offset again because the choice marked it changed. The line width, the
    // store and the wait follow.
    EXPECT_EQ(run.wire(), "!v155;!+2;!L4;!&6595;");
    EXPECT_EQ(run.line->openings - openings, 2) << "the store goes through a port opened again";
    EXPECT_EQ(link().port_open, 0) << "and the port is closed at the end";
    EXPECT_FALSE(head().loaded());
    EXPECT_EQ(run.settings_line(82), "1820");
}

TEST(InkjetHead, OneHeadTurnsTheOffsetNegative) {
    InkjetHeadRun run;
    ASSERT_TRUE(run.act([] { head().Option8.click(); }));
    ASSERT_TRUE(run.act([] { head().Option7.click(); }));
    EXPECT_EQ(run.wire(), "!v155;!v-155;");
    EXPECT_FALSE(head().Text2.visible());
}

TEST(InkjetHead, TestStripRangeAndLineWidthThatIsNoItem) {
    struct Case {
        const char* strip;
        bool refused;
    };
    // 30 is the top of the 1 to 30 cm range. 30.5 is above it and 0.5 is below it, and both are
    // refused.
    for (const Case c : {Case{"30", false}, Case{"30.5", true}, Case{"0.5", true}}) {
        InkjetHeadRun run("12");  // a line width that is none of the list's
        head().Text1.set_text(c.strip);
        head().Text3.set_text("-3");
        if (c.refused) run.rt.host.expect_message("Values in cm, Range 1 to 30 only, value entered not saved");
        ASSERT_TRUE(run.click(&Form65::Command1));
        // The centre line offset goes in every case and the strip goes only when accepted. No line
        // width command is sent, because "12" is no item of the list.
        EXPECT_EQ(run.wire(), std::string("!j-3;") + (c.refused ? "" : "!y30;") + "!+2;!&6595;") << c.strip;
    }
}

TEST(InkjetHead, TestPatterns) {
    InkjetHeadRun run;
    ASSERT_TRUE(run.act([] { head().Option8.click(); }));
    head().Text3.set_text("4");
    run.wire();
    ASSERT_TRUE(run.click(&Form65::Command2));
    std::string offset_rows;
    // 41 rows, y = 0, 500, ... 20000. Each row has two pen-2 strokes, x 250 to 750 and 1250 to
    // 1750.
    for (int y = 0; y <= 20000; y += 500) {
        const std::string row = std::to_string(y);
        offset_rows += "SP2;PU250," + row + ";PD750," + row + ";PU1250," + row + ";PD1750," + row + ";";
    }
    // This test sends the centre line offset before the head offset, then the rows, then a return
    // home and a pen-up.
    EXPECT_EQ(run.wire(), "!j4;!v155;" + offset_rows + "PU0,0;SP0;!G2200;SP0;");

    // At 61 mm only the y = 0 row fits, ending at x = 4016.
    head().Text8.set_text("61");
    ASSERT_TRUE(run.click(&Form65::Command8));
    // This test sends the head offset before the centre line offset, the reverse of the order used
    // by Command2.
    EXPECT_EQ(run.wire(), "!v155;!j4;SP2;PU0,0;PD4016,0;PU0,0;SP0;!G4800;SP0;") << "head offset first";

    ASSERT_TRUE(run.click(&Form65::Command5));
    EXPECT_EQ(run.wire(), "!L4;!B1000;SP2;PU0,0;PD0,1000,450,1000,450,0,0,0;PU0,0;SP2;PU0,0;PD450,1000;PU0,1000;"
                          "PD450,0;PU0,0;SP0;");

    // At 1820 mm the rows may reach 1820 x 40 - 2400 = 70400, so the last row falls at y = 70000
    // and none at 70500.
    head().Text8.set_text("1820");
    ASSERT_TRUE(run.click(&Form65::Command8));
    const std::string wire = run.wire();
    EXPECT_NE(wire.find("PU0,70000;PD4016,70000;"), std::string::npos);
    EXPECT_EQ(wire.find("PU0,70500;"), std::string::npos) << "no row past 1820 x 40 - 2400";

    // Command7 opens the help dialog, Form40.
    ASSERT_TRUE(run.click(&Form65::Command7));
    EXPECT_TRUE(forms::get<Form40>().visible());
}

// An offset goes only when the whole entry is a number the cutter takes.
TEST(InkjetHead, OffsetsThatAreNoNumberTheCutterTakesAreNotSent) {
    InkjetHeadRun run;
    ASSERT_TRUE(run.act([] { head().Option8.click(); }));
    run.wire();
    // 300 nines overflow any 16-bit value. "4 ;IN;" begins with a number but carries text after
    // it, so it is refused as a whole.
    head().Text2.set_text(std::string(300, '9'));
    head().Text3.set_text("4 ;IN;");
    run.rt.host.expect_message("Centre Line Offset must be a number, value entered not sent");
    run.rt.host.expect_message("Twin Head Offset must be a number from -32768 to 32767, value entered not sent");
    ASSERT_TRUE(run.click(&Form65::Command1));
    // Both refused offsets are left out, and the rest of the save (heads, line width, store) still
    // goes.
    EXPECT_EQ(run.wire(), "!+2;!L4;!&6595;");
}

}  // namespace
