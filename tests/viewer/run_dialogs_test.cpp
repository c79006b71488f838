// The small windows of a run: the plot choice's captions, the "Paused" window closed by its frame,
// and the "Copies" count.
#include <gtest/gtest.h>

#include "core/language.h"
#include "viewer/form18.h"
#include "viewer/form74.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

// Shows the plot choice and checks its captions: the title keeps a trailing space, Label1 and
// Command2 come from entries 1 and 3 of language table 18, Command3 keeps a fixed English caption
// and Command1 stays hidden.
TEST(RunDialogs, ThePlotChoiceTakesItsCaptionsFromTheLanguage) {
    PlotRun run;
    Form18& choice = forms::get<Form18>();
    run.event([&] { choice.show(); });
    EXPECT_EQ(choice.caption(), "Plot ");
    EXPECT_EQ(choice.Label1.caption(), language_text(18, 1));
    EXPECT_EQ(choice.Command2.caption(), language_text(18, 3));
    EXPECT_FALSE(choice.Command1.visible());
    EXPECT_EQ(choice.Command3.caption(), "All Files in Queue");
    // Setting the busy flag to 1 before the click is what lets the check below show that Command4
    // clears it; the click also unloads the window.
    sender().plot_busy = 1;
    run.event([&] { choice.Command4.click(); });
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_FALSE(choice.loaded());
}

// Form70's label is built from the queue's current file, and unloading the window, as closing it
// by its frame does, must reset que_next to 0 and leave the viewer's que_stop at 0.
TEST(RunDialogs, ThePausedWindowClosedByItsFrameLetsTheRunGoOn) {
    PlotRun run;
    Form8& queue = forms::get<Form8>();
    queue.current_file = "ka1850.p20";
    queue.que_next = 1;
    run.event([] { forms::get<Form70>().show(); });
    EXPECT_EQ(forms::get<Form70>().Label1.caption(), "Marker ka1850.p20 Waiting");
    run.event([] { forms::get<Form70>().unload(); });
    EXPECT_EQ(queue.que_next, 0);
    EXPECT_EQ(run.viewer.que_stop, 0);
}

TEST(RunDialogs, CopiesGoInFrontOfTheEntryAsManyAsAsked) {
    struct Case {
        const char* count;
        int position;
        std::vector<std::string> queue;
    };
    // Traced cases: count "1" at position 1 puts one copy before index 1; "2.5" at 0 gives two
    // copies at the front; zero, negative, non-numeric or empty counts leave the queue as it was;
    // position 40, past the end, appends; position -3 inserts at the front.
    const Case cases[] = {
        {"1", 1, {"a", "<P>b", "<P>b", "c"}},
        {"2.5", 0, {"<P>b", "<P>b", "a", "<P>b", "c"}},
        {"0", 1, {"a", "<P>b", "c"}},
        {"-4", 1, {"a", "<P>b", "c"}},
        {"three", 1, {"a", "<P>b", "c"}},
        {"", 1, {"a", "<P>b", "c"}},
        {"2", 40, {"a", "<P>b", "c", "<P>b", "<P>b"}},
        {"2", -3, {"<P>b", "<P>b", "a", "<P>b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " at " + std::to_string(c.position));
        PlotRun run;
        run.queue_entries({"a", "<P>b", "c"});
        run.queue.paste_file = "<P>b";
        run.queue.paste_position = c.position;
        Form74& copies = forms::get<Form74>();
        run.event([&] { copies.show(); });
        EXPECT_EQ(copies.Label2.caption(), "<P>b");
        // The count list always offers 20 choices, whatever is typed afterwards.
        EXPECT_EQ(copies.Combo1.ListCount(), 20);
        run.event([&] {
            copies.Combo1.set_text(c.count);
            copies.Command1.click();
        });
        std::vector<std::string> got;
        for (int i = 0; i < run.queue.List1.ListCount(); ++i) got.push_back(run.queue.List1.List(i));
        EXPECT_EQ(got, c.queue);
        EXPECT_FALSE(copies.loaded());
    }
}

// One entry plus a request for 5000 ends with 1000 entries in all, the original and 999 copies.
TEST(RunDialogs, CopiesAreCappedAtNineHundredAndNinetyNine) {
    PlotRun run;
    run.queue_entries({"a"});
    run.queue.paste_file = "a";
    run.queue.paste_position = 0;
    run.event([] {
        forms::get<Form74>().show();
        forms::get<Form74>().Combo1.set_text("5000");
        forms::get<Form74>().Command1.click();
    });
    EXPECT_EQ(run.queue.List1.ListCount(), 1000);
}

}  // namespace
}  // namespace plot_run_test
