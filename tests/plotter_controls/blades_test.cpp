/*
 * Drives the cutter's three blade dialogs (drag, oscillating, wheel) and its punch rotation dialog
 * against an emulated cutter, checking what each dialog reads on opening, what it shows and
 * exactly what a store or test click puts on the wire. BladeRun opens the cutter's controls, picks
 * a blade option and clicks "Blade Settings", so every test starts with one blade dialog on show
 * and the controls hidden. Stored values are read back through kept(), after the cutter has worked
 * off what it was sent. Tests that build several runs in sequence rely on each new run reopening
 * the shared forms.
 */
#include <gtest/gtest.h>

#include "plotter_controls/cutter_run.h"
#include "plotter_controls/form55.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form57.h"
#include "plotter_controls/form59.h"

namespace {

using Names = std::vector<std::string>;

Form55& drag() { return forms::get<Form55>(); }
Form56& oscillating() { return forms::get<Form56>(); }
Form57& wheel() { return forms::get<Form57>(); }

// Returns the first visible dialog in the order drag, oscillating, wheel, or null when none is on
// show, so that table-driven cases can reach whichever dialog their blade opened.
platform::Form* blade_dialog_on_show() {
    for (platform::Form* f : std::initializer_list<platform::Form*>{&drag(), &oscillating(), &wheel()})
        if (f->visible()) return f;
    return nullptr;
}

// The cutter's controls open, the blade chosen and its settings opened from "Blade Settings".
struct BladeRun : CutterRun {
    BladeRun(const char* blade, double firmware = 80.0) : BladeRun(blade, cutter_profile(5, firmware)) {}
    // The option is clicked before Command2 so that the dialog opened matches it. The static_cast
    // takes the named control to be an option button, and opening_wire keeps only the queries that
    // opening the dialog sent.
    BladeRun(const char* blade, const emulator::Profile& p) : CutterRun(p) {
        auto* option = static_cast<platform::OptionButton*>(cutter_controls().find_control(blade));
        option->click();
        EXPECT_TRUE(act([] { cutter_controls().Command2.click(); }));
        opening_wire = wire();
    }
    // Clicks the button as an operator event and returns only what that click put on the wire.
    std::string click(platform::CommandButton& button) {
        EXPECT_TRUE(act([&] { button.click(); }));
        return wire();
    }
    std::string opening_wire;
};

TEST(BladeDialogs, DragBladeOn76_2ReadsOnlyTheKnifeOffset) {
    emulator::Profile p = cutter_profile(5, 76.2);
    // With E[4] at 40 the Knife Offset box shows 1, so the box shows the field over 40. Typing
    // 0.75 below sends 0.75 × 40 = 30, which kept() then reads back.
    p.fields['E'][4] = "40";
    BladeRun run("Option5", p);
    EXPECT_EQ(run.opening_wire, ";!E;");
    ASSERT_TRUE(drag().visible());
    EXPECT_EQ(drag().Text1.text(), "1");
    EXPECT_EQ(drag().Text2.text(), "") << "older firmware keeps no delays to show";
    EXPECT_EQ(drag().Label1.caption(), "Knife Offset");
    drag().Text1.set_text("0.75");
    const int64_t before = run.rt.clock.now_ms();
    EXPECT_EQ(run.click(drag().Command1), "!R30;!&6595;");
    EXPECT_EQ(run.rt.clock.now_ms(), before) << "no wait after a blade store";
    EXPECT_FALSE(drag().loaded());
    EXPECT_TRUE(cutter_controls().visible()) << "back to the cutter's controls";
    EXPECT_EQ(run.kept().fields.at('E')[4], "30");
}

TEST(BladeDialogs, EachDialogShowsTheBladeSettingsAsTheCutterHoldsThem) {
    BladeRun drag_run("Option8");
    // On firmware 80 the drag blade also queries the n field, where on 76.2 it queried E alone.
    EXPECT_EQ(drag_run.opening_wire, ";!E;;!n;");
    EXPECT_EQ((Names{drag().Text1.text(), drag().Text2.text(), drag().Text3.text()}), (Names{"0.75", "100", "100"}));

    emulator::Profile p = cutter_profile(5, 80.0);
    // A different value in each n slot ties each shown box to its slot. For example, the
    // oscillating Text5 shows 12 for n[7] = 30, which is 30 / 2.5, the inverse of the factor its
    // test button applies.
    p.fields['n'] = {"20", "30", "35", "45", "90", "150", "160", "30", "10", "6"};
    BladeRun osc_run("Option6", p);
    EXPECT_EQ(osc_run.opening_wire, ";!n;");
    Form56& o = oscillating();
    EXPECT_EQ((Names{o.Text1.text(), o.Text2.text(), o.Text3.text(), o.Text4.text(), o.Text5.text()}),
              (Names{"0.75", "45", "150", "160", "12"}));

    // The same profile is reused here, so the wheel dialog shows a different selection of the same
    // n values.
    BladeRun wheel_run("Option13", p);
    Form57& w = wheel();
    EXPECT_EQ((Names{w.Text1.text(), w.Text2.text(), w.Text3.text(), w.Text4.text(), w.Text5.text(), w.Text6.text()}),
              (Names{"0.5", "35", "6", "150", "160", "30"}));
}

TEST(BladeDialogs, ChangedValuesGoInTheirGroupEachWithTheStore) {
    struct Case {
        const char* blade;
        const char* box;
        const char* typed;
        const char* wire;
    };
    // Each case starts a fresh run and changes one box. Only that box's group goes on the wire,
    // followed by the command every store ends with. Worked numbers: 0.51 × 40 = 20.4 is sent
    // unrounded, 1.2 × 40 = 48, the wheel's 12.6 goes as 13, and " 40 " is trimmed to 40.
    const Case cases[] = {
        // A delay alone sends both delays.
        {"Option5", "Text2", "250", "!g250;!h100;!&6595;"},
        {"Option9", "Text4", "0", "!g100;!h0;!&6595;"},
        {"Option12", "Text4", "32000", "!g32000;!h100;!&6595;"},
        // The blade's own group, in its order; numbers in their shortest form.
        {"Option6", "Text1", "0.51", "!u20.4;!Q30;!l0;!&6595;"},
        {"Option6", "Text5", "12", "!u20;!Q30;!l30;!&6595;"},
        {"Option6", "Text2", " 40 ", "!u20;!Q40;!l0;!&6595;"},
        {"Option7", "Text1", "1.2", "!U48;!J30;!{5;!l0;!&6595;"},
        {"Option7", "Text6", "12.6", "!U20;!J30;!{5;!l13;!&6595;"},
        {"Option7", "Text3", "7", "!U20;!J30;!{7;!l0;!&6595;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blade) + " " + c.box + " " + c.typed);
        BladeRun run(c.blade);
        platform::Form* open = blade_dialog_on_show();
        ASSERT_NE(open, nullptr);
        static_cast<platform::TextBox*>(open->find_control(c.box))->set_text(c.typed);
        EXPECT_EQ(run.click(*static_cast<platform::CommandButton*>(open->find_control("Command1"))), c.wire);
        // A successful store unloads the dialog.
        EXPECT_FALSE(open->loaded());
    }
}

TEST(BladeDialogs, NothingChangedSendsNothingAndGoesBack) {
    for (const char* blade : {"Option5", "Option6", "Option7"}) {
        SCOPED_TRACE(blade);
        BladeRun run(blade);
        // The controls stay hidden for as long as a blade dialog is open.
        EXPECT_FALSE(cutter_controls().visible());
        platform::Form* open = blade_dialog_on_show();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(run.click(*static_cast<platform::CommandButton*>(open->find_control("Command1"))), "");
        EXPECT_TRUE(cutter_controls().visible());
    }
    // Closed by its close box, the blade dialog gives the controls back all the same.
    BladeRun run("Option7");
    // Unloading the form directly stands for the close box; it must show the controls again just
    // as Command1 does.
    ASSERT_TRUE(run.act([] { wheel().unload(); }));
    EXPECT_TRUE(cutter_controls().visible());
}

// What goes to the cutter as typed must be a plain number: nothing goes, and the dialog stays with
// the operator's entries, until it is one.
TEST(BladeDialogs, EntriesThatAreNoNumberAreRefused) {
    // Three boxes are changed here, but the bad Lift Angle holds back all of them, the valid Under
    // Cut and delay included. After it is mended, one click sends both groups, each with its own
    // trailing command.
    BladeRun run("Option7");
    wheel().Text1.set_text("1.2");
    wheel().Text2.set_text("5;!P3");
    wheel().Text4.set_text("200");
    run.rt.host.expect_message("Lift Angle must be a number, value entered not sent");
    EXPECT_EQ(run.click(wheel().Command1), "");
    EXPECT_TRUE(wheel().visible());
    EXPECT_EQ(wheel().Text2.text(), "5;!P3");
    wheel().Text2.set_text("5");
    EXPECT_EQ(run.click(wheel().Command1), "!U48;!J5;!{5;!l0;!&6595;!g200;!h100;!&6595;");

    BladeRun drag_run("Option5");
    // A decimal comma is refused. Once Text1 is mended, the check moves on to Text3, where an
    // empty box also counts as no number.
    drag().Text1.set_text("0,75");
    drag_run.rt.host.expect_message("Knife Offset must be a number, value entered not sent");
    EXPECT_EQ(drag_run.click(drag().Command1), "");
    drag().Text3.set_text("");
    drag().Text1.set_text("0.75");
    drag_run.rt.host.expect_message("Knife Down Delay must be a number, value entered not sent");
    EXPECT_EQ(drag_run.click(drag().Command1), "");
    EXPECT_TRUE(drag().visible());

    BladeRun osc_run("Option6");
    // The test button (Command2) runs the same check, so a bad offset draws no test figure.
    oscillating().Text5.set_text("x");
    osc_run.rt.host.expect_message("Blade offset must be a number, value entered not sent");
    EXPECT_EQ(osc_run.click(oscillating().Command2), "") << "no test figure either";
}

// Beyond the range a label gives, or what the cutter's field holds, nothing goes either.
TEST(BladeDialogs, EntriesOutOfTheCuttersRangeAreRefused) {
    // Three hundred nines lie far beyond the Under Cut range, whose bounds are -32768 / 40 and
    // 32767 / 40.
    const std::string nines(300, '9');
    struct Case {
        const char* blade;
        const char* box;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"Option7", "Text3", "11", "Toe In must be a number from 0 to 10, value entered not sent"},
        {"Option7", "Text4", "32001", "Wheel Up Delay must be a number from 0 to 32000, value entered not sent"},
        {"Option7", "Text1", nines, "Under Cut must be a number from -819.2 to 819.175, value entered not sent"},
        {"Option5", "Text1", "5 ;IN;", "Knife Offset must be a number, value entered not sent"},
    };
    for (const Case& c : cases) {
        BladeRun run(c.blade);
        // The stored fields are taken before the entry, so the check below proves that a refused
        // entry writes nothing.
        const emulator::Profile before = run.kept();
        platform::Form* dialog = blade_dialog_on_show();
        ASSERT_NE(dialog, nullptr);
        static_cast<platform::TextBox*>(dialog->find_control(c.box))->set_text(c.text);
        run.rt.host.expect_message(c.message);
        EXPECT_EQ(run.click(*static_cast<platform::CommandButton*>(dialog->find_control("Command1"))), "") << c.message;
        EXPECT_EQ(run.kept().fields, before.fields) << c.message;
    }
    // The punch rotation dialog opens from the controls' Command3. The bare wire() call drops its
    // opening query so that the final check sees only the refused click.
    CutterRun run(5, 80.0);
    ASSERT_TRUE(run.act([] { cutter_controls().Command3.click(); }));
    run.wire();
    forms::get<Form59>().Text1.set_text("361");
    run.rt.host.expect_message("Punch Rotation must be a number from 0 to 360, value entered not sent");
    ASSERT_TRUE(run.act([] { forms::get<Form59>().Command1.click(); }));
    EXPECT_EQ(run.wire(), "");
}

TEST(BladeDialogs, TestButtonsSetTheBladeWithoutStoringIt) {
    // Command2 sends the offset, 12 × 2.5 = 30, then draws a 3000-step square with HP-GL pen
    // up/down moves. Command3 sends the offset alone. Neither click stores: kept n[7] stays 0
    // while the working copy holds 30.
    BladeRun osc_run("Option9");
    oscillating().Text5.set_text("12");
    EXPECT_EQ(osc_run.click(oscillating().Command2), "!l30;PU0,0;PD3000,0,3000,3000,0,3000,0,0;PU0,0;SP0;");
    EXPECT_EQ(osc_run.click(oscillating().Command3), "!l30;");
    EXPECT_TRUE(oscillating().visible());
    EXPECT_EQ(osc_run.kept().fields.at('n')[7], "0") << "not stored";
    EXPECT_EQ(osc_run.device->working().fields.at('n')[7], "30") << "but set";

    // On the wheel blade, Command2 sends !l13 with a cross figure, and Command4 sends the Under
    // Cut (1.2 × 40 = 48) with a square.
    BladeRun wheel_run("Option12");
    wheel().Text6.set_text("12.6");
    wheel().Text1.set_text("1.2");
    EXPECT_EQ(wheel_run.click(wheel().Command2),
              "!l13;PU0,100;PD2500,100;PU5000,100;PD2500,100;PU100,0;PD100,2500;PU100,5000;PD100,2500;PU0,0;SP0;");
    EXPECT_EQ(wheel_run.click(wheel().Command3), "!l13;");
    EXPECT_EQ(wheel_run.click(wheel().Command4), "!U48;PU100,100;PD2000,100,2000,2000,100,2000,100,100;PU0,0;SP0;");
}

TEST(BladeDialogs, PunchRotation) {
    CutterRun run(5, 80.0);
    ASSERT_TRUE(run.act([] { cutter_controls().Command3.click(); }));
    Form59& punch = forms::get<Form59>();
    // The punch dialog queries the n field on opening and shows n[4] in Text1.
    EXPECT_EQ(run.wire(), ";!n;");
    EXPECT_EQ(punch.Text1.text(), "0");
    punch.Text1.set_text("5;!P3");
    run.rt.host.expect_message("Punch Rotation must be a number, value entered not sent");
    ASSERT_TRUE(run.act([&] { punch.Command1.click(); }));
    EXPECT_EQ(run.wire(), "");
    punch.Text1.set_text("90");
    ASSERT_TRUE(run.act([&] { punch.Command1.click(); }));
    // A valid rotation goes with its trailing command, unloads the dialog, returns to the controls
    // and is stored in n[4].
    EXPECT_EQ(run.wire(), "!t90;!&6595;");
    EXPECT_FALSE(punch.loaded());
    EXPECT_TRUE(cutter_controls().visible());
    EXPECT_EQ(run.kept().fields.at('n')[4], "90");
}

}  // namespace
