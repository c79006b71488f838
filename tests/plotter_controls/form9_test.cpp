/*
 * Tests the plotter size dialog (Form9) against an emulated plotter whose profile sets the size
 * index the plotter holds in its "!E;" reply. Each test opens the dialog through the main window's
 * Command7, ticks a size option and saves with Command1. It then checks what was sent
 * ("!P<index>;!&6595;"), the simulated clock, the frame width and break length in cfg() and the
 * display, and the settings file. SizeRun seeds sentinel frame values so that an unchanged value
 * is recognisable. Tables of cases cover which sizes each model and firmware offers, their
 * captions, and how the inkjet head changes the width.
 */
#include "plotter_controls/form9.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/form12.h"
#include "core/link.h"
#include "plotter_controls/controls_run.h"
#include "viewer/display.h"

namespace {

// Looks the form up on each call, so tests always see the dialog's current state after an act.
Form9& dialog() { return forms::get<Form9>(); }

// A run whose plotter holds the size index `held` ("!E;" field 4), with the size dialog open.
struct SizeRun : ControlsRun {
    // inkjet_head defaults to 0, meaning no head, so only the width table and Label2 checks pass
    // 1.
    SizeRun(int model, double firmware, const char* held, uint8_t inkjet_head = 0)
        : ControlsRun(profile(model, firmware, held)) {
        cfg().autofeed_inkjet_head = inkjet_head;
        // 1234 and 44440 are sentinels: 44440 is 1111 * 40, the "1111 = unchanged" length of the
        // table test, because break lengths are stored as mm times 40.
        cfg().frame_width = 1234;
        cfg().frame_break_length = 44440;
        viewer::display().frame_advance_length = 44440;
        // EXPECT rather than ASSERT, so a failed open is recorded but the constructor still
        // completes.
        EXPECT_TRUE(act([this] { main.Command7.click(); }));
        // Drains what opening the dialog sent, so a test's later wire() returns only what saving
        // sent.
        wire();
    }
    static emulator::Profile profile(int model, double firmware, const char* held) {
        emulator::Profile p = emulator::make_profile(model, firmware);
        // Index 3 is the fourth comma field, the one the dialog reads as the held size.
        p.fields['E'][3] = held;
        return p;
    }
    // The option must be ticked before Command1, because saving acts on whichever option is
    // ticked.
    void choose_and_save(int index) {
        dialog().size_option(index)->click();
        EXPECT_TRUE(act([] { dialog().Command1.click(); }));
    }
};

// Model 6 holding size 5 saves size 9: 850 mm wide, so the break length becomes 850 * 40 = 34000.
// Saving also shows Form12, which is unloaded again by the end, and closes the port.
TEST(PlotterSize, AutofeedCutterSendsTheSizeStoresItAndSetsTheFrames) {
    SizeRun run(6, 80.0, "5");
    EXPECT_TRUE(dialog().Option5.value()) << "the size the cutter holds";
    EXPECT_EQ(dialog().Option11.caption(), "850mm wide x 1860mm - Autofeed with X sensor");
    int64_t before = run.rt.clock.now_ms();
    run.choose_and_save(9);
    EXPECT_EQ(run.wire(), "!P9;!&6595;");
    EXPECT_EQ(run.rt.clock.now_ms() - before, 4000) << "the Wait window's 4000 ms";
    auto shown = run.rt.host.shown_forms();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Form12"), shown.end());
    EXPECT_FALSE(forms::get<Form12>().loaded());
    EXPECT_EQ(cfg().frame_width, 850);
    EXPECT_EQ(cfg().frame_break_length, 34000);
    EXPECT_EQ(viewer::display().frame_advance_length, 34000);
    EXPECT_EQ(run.settings_line(7), "850");
    EXPECT_EQ(run.settings_line(35), "34000");
    EXPECT_FALSE(dialog().loaded());
    EXPECT_EQ(link().port_open, 0);
}

// Saving the size already held sends nothing, takes no time and leaves the settings file and the
// 1234 sentinel as they were.
TEST(PlotterSize, TheSizeAlreadySetSendsAndChangesNothing) {
    SizeRun run(6, 80.0, "5");
    std::string settings_before = run.rt.read_file(kSettingsFile);
    int64_t before = run.rt.clock.now_ms();
    run.choose_and_save(5);
    EXPECT_EQ(run.wire(), "");
    EXPECT_EQ(run.rt.clock.now_ms(), before);
    EXPECT_EQ(run.rt.read_file(kSettingsFile), settings_before);
    EXPECT_EQ(cfg().frame_width, 1234);
    EXPECT_FALSE(dialog().loaded());
}

TEST(PlotterSize, WidthAndFrameLengthByModelAndSize) {
    struct Case {
        int model;
        int index;
        uint8_t inkjet_head;
        int32_t width;   // mm; 1234 = unchanged
        int32_t length;  // mm; 1111 = unchanged
    };
    // Worked rows: model 5 size 15 gives 900 mm wide without the head and 870 with it, which is 30
    // mm less. Model 1 size 3 keeps the width at 1234 and sets the length to 500 mm, stored as
    // 20000.
    const Case cases[] = {
        {1, 3, 0, 1234, 500},  {1, 5, 0, 1234, 2000},   {4, 13, 0, 1234, 2000}, {5, 15, 0, 900, 15000},
        {5, 17, 0, 3300, 15000}, {5, 4, 0, 1234, 15000}, {6, 10, 0, 600, 600},  {6, 9, 0, 850, 850},
        {6, 18, 1, 870, 870},  {5, 15, 1, 870, 15000},
        // Only what this choice set loses the inkjet head's 30 mm.
        {5, 4, 1, 1234, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " size " + std::to_string(c.index) +
                     (c.inkjet_head ? " with the inkjet head" : ""));
        // Model 4 runs at firmware 50, where its size 13 is offered; at 54.1 that option reads
        // "N/A". Every row holds "1", and no row chooses 1, so each save sends.
        SizeRun run(c.model, c.model == 4 ? 50.0 : 80.0, "1", c.inkjet_head);
        cfg().frame_break_length = 1111 * 40;
        run.choose_and_save(c.index);
        EXPECT_EQ(run.wire(), "!P" + std::to_string(c.index) + ";!&6595;") << "stored on every model";
        EXPECT_EQ(cfg().frame_width, c.width);
        EXPECT_EQ(cfg().frame_break_length, c.length * 40);
        // The display's advance length is only compared when the row expects a new length.
        if (c.length != 1111) {
            EXPECT_EQ(viewer::display().frame_advance_length, c.length * 40);
        }
    }
}

// A size the model does not have ("N/A") cannot be chosen: the plotter keeps its own.
TEST(PlotterSize, SizesTheModelDoesNotHaveCannotBeChosen) {
    {
        // Model 5 has no size 5, so the disabled option cannot be ticked and the save sends
        // nothing.
        SizeRun run(5, 80.0, "1");
        EXPECT_FALSE(dialog().size_option(5)->enabled());
        EXPECT_TRUE(dialog().size_option(4)->enabled());
        run.choose_and_save(5);
        EXPECT_EQ(run.wire(), "");
        // ASSERT, because the checks below need the reopened dialog.
        ASSERT_TRUE(run.act([&] { run.main.Command7.click(); }));
        EXPECT_TRUE(dialog().size_option(1)->value()) << "the size the cutter still holds";
        EXPECT_EQ(run.device->stored().fields.at('E')[3], "1");
    }
    // At firmware 80, model 3 offers none of the 18 sizes.
    SizeRun run(3, 80.0, "1");
    for (int index = 1; index <= 18; ++index) EXPECT_FALSE(dialog().size_option(index)->enabled()) << index;
}

// The cutter holds a size its model does not offer: no button is ticked and the dialog says the
// size is unknown; a size it offers shows ticked with no such word.
TEST(PlotterSize, ASizeTheModelDoesNotHaveIsCalledUnknownAndTicksNothing) {
    struct Case {
        int model;
        const char* held;
        bool known;
    };
    // Rows: sizes 14 and 4 are not offered by models 5 and 6 respectively, 99 is beyond every
    // index, and model 5 does offer size 4.
    for (const Case& c : {Case{5, "14", false}, Case{6, "4", false}, Case{5, "99", false}, Case{5, "4", true}}) {
        SizeRun run(c.model, 80.0, c.held);
        SCOPED_TRACE(std::string("model ") + std::to_string(c.model) + " holding " + c.held);
        int ticked = 0;
        for (int index = 1; index <= 18; ++index) ticked += dialog().size_option(index)->value() ? 1 : 0;
        EXPECT_EQ(ticked, c.known ? 1 : 0);
        EXPECT_EQ(dialog().SizeUnknown.visible(), !c.known);
        const int offered = c.model == 5 ? 3 : 5;  // a size the model has
        // In the known row, 4 is the held size, so nothing is sent. In the unknown rows, any
        // offered size counts as a change and is sent.
        run.choose_and_save(c.known ? 4 : offered);
        EXPECT_EQ(run.wire(), c.known ? "" : "!P" + std::to_string(offered) + ";!&6595;")
            << "an unknown size is left by choosing one";
    }
}

TEST(PlotterSize, CaptionsByModelAndFirmware) {
    struct Case {
        int model;
        double firmware;
        int index;
        const char* caption;
    };
    const Case cases[] = {
        {1, 12, 5, "1800mm wide x 5000mm (special)"}, {3, 12, 1, "N/A"},
        {4, 50, 13, "1800mm wide"},                   {4, 50, 1, "1800mm older Twin Head width (-20mm) "},
        {4, 54.1, 13, "N/A"},                         {4, 54.2, 14, "2200mm wide"},
        {4, 60, 1, "1800mm wide"},                    {5, 80, 11, "2100mm wide x 1820mm (Table Size 1)"},
        {5, 80, 6, "1400mm x 850mm"},                 {6, 80, 10, "600mm wide x 1820mm - Compact Autofeed"},
        {6, 80, 1, "N/A"},
    };
    for (const Case& c : cases) {
        // Holding "99" keeps every option unticked, so captions are read with size_at_load at 0.
        SizeRun run(c.model, c.firmware, "99");
        EXPECT_EQ(dialog().size_option(c.index)->caption(), c.caption)
            << "model " << c.model << " at " << c.firmware << ", size " << c.index;
        EXPECT_EQ(dialog().size_at_load, 0) << "a size index the plotter cannot hold chooses none";
    }
}

// Label2 appears only with the inkjet head fitted. Separately, model 1 at firmware 9.9 never opens
// the dialog from Plotter_w; it shows a message instead.
TEST(PlotterSize, NoteOfTheInkjetHeadAndTheOldestFirmware) {
    for (uint8_t head : {uint8_t{0}, uint8_t{1}}) {
        SizeRun run(6, 80.0, "5", head);
        EXPECT_EQ(dialog().Label2.visible(), head == 1);
    }
    ControlsRun old(emulator::make_profile(1, 9.9));
    old.rt.host.expect_message("Setting for your Plotter Model/Firmware is already set");
    ASSERT_TRUE(old.act([&] { old.main.Plotter_w.click(); }));
    EXPECT_FALSE(dialog().loaded());
}

TEST(PlotterSize, WithoutAPlotterNothingOpens) {
    ControlsRun run(emulator::make_profile(6, 80.0));
    // Port 99 makes the dialog refuse to open, with the message naming the port as File, before
    // anything is sent.
    cfg().com_port = 99;
    run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");
    ASSERT_TRUE(run.act([&] { run.main.Command7.click(); }));
    EXPECT_EQ(run.wire(), "");
    EXPECT_FALSE(dialog().loaded());
}

}  // namespace
