/*
 * Tests for form controls and the form load and unload cycle. Each test builds its own TestRuntime
 * and works on the SampleForm instance that forms::get returns. Every click and change handler on
 * SampleForm appends an entry to clicks, so a test checks which events ran, and in what order, by
 * comparing that vector. loads counts Form_Load calls. kept_value is a plain member that shows
 * unloading resets controls to their design values but leaves ordinary members alone.
 */
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/convert.h"
#include "support/test_runtime.h"

using namespace platform;

namespace {

// Option1 and Option2 belong to Frame1, while Option3 and Option4 belong to the form itself, so
// the two pairs form separate option groups.
class SampleForm : public Form {
public:
    Frame Frame1{this, "Frame1", "Units"};
    OptionButton Option1{Frame1, "Option1", "mm"};
    OptionButton Option2{Frame1, "Option2", "Inch"};
    OptionButton Option3{this, "Option3", "Left"};
    OptionButton Option4{this, "Option4", "Right"};
    CheckBox Check1{this, "Check1", "Flip"};
    TextBox Text1{this, "Text1", "design"};
    ListBox List1{this, "List1"};
    ComboBox Combo1{this, "Combo1"};
    CommandButton Command1{this, "Command1", "OK"};

    std::vector<std::string> clicks;
    int loads = 0;
    int kept_value = 0;  // a member variable: survives unloading

    SampleForm() : Form("SampleForm", "Sample") {
        // Set in the constructor, this becomes Option1's design value, which the unload test
        // expects back after the form reloads.
        Option1.set_value(true);  // design state
        for (auto* o : {&Option1, &Option2, &Option3, &Option4})
            o->on_click = [this, o] { clicks.push_back(o->name()); };
        Check1.on_click = [this] { clicks.push_back("Check1=" + std::to_string(Check1.value())); };
        Text1.on_change = [this] { clicks.push_back("Text1:" + Text1.text()); };
        List1.on_click = [this] { clicks.push_back("List1#" + std::to_string(List1.ListIndex())); };
        Command1.on_click = [this] { clicks.push_back("Command1"); };
    }
    void Form_Load() override { ++loads; }
};

}  // namespace

// Trace of the steps: 0 to 1 clicks, 1 to 1 does not, 1 to 0 clicks, 0 to 0 does not, 0 to 2
// clicks. Value 3 is outside the accepted range and throws.
TEST(Controls, CheckBoxFromCodeClicksOnlyOnChange) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    struct Step {
        int set;
        bool clicks;
    } steps[] = {{1, true}, {1, false}, {0, true}, {0, false}, {2, true}};
    for (const auto& s : steps) {
        size_t before = f.clicks.size();
        f.Check1.set_value(s.set);
        // Only whether clicks grew is compared, not by how many entries.
        EXPECT_EQ(f.clicks.size() > before, s.clicks) << "set " << s.set;
        EXPECT_EQ(f.Check1.value(), s.set);
    }
    EXPECT_THROW(f.Check1.set_value(3), RuntimeError);
}

// Option1 being cleared when Option2 is set adds no entry, so the expected order is only the
// options that were set true.
TEST(Controls, OptionSetTrueClearsItsContainerAndClicks) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    f.Option3.set_value(true);
    EXPECT_TRUE(f.Option1.value()) << "an option of another container is left alone";
    f.Option2.set_value(true);
    EXPECT_FALSE(f.Option1.value());
    EXPECT_TRUE(f.Option2.value());
    EXPECT_TRUE(f.Option3.value());
    f.Option4.set_value(true);
    EXPECT_FALSE(f.Option3.value());
    f.Option4.set_value(true);  // already set: its click still runs, as an operator's click would
    f.Option4.set_value(false);  // clearing runs nothing
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"Option3", "Option2", "Option4", "Option4"}));
}

// After unload and show, loads and kept_value keep their values. The text, the list items, the
// option group and the caption return to what the constructor gave them.
TEST(Forms, UnloadKeepsMembersNotControlsAndLoadsAgain) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    f.show();
    EXPECT_EQ(f.loads, 1);
    f.kept_value = 42;
    f.Text1.set_text("typed");
    f.List1.AddItem("a");
    f.Option2.set_value(true);
    f.set_caption("Changed");
    EXPECT_TRUE(f.unload());
    EXPECT_FALSE(f.loaded());
    // unload reports true whenever the form ends up unloaded, including when it already was.
    EXPECT_TRUE(f.unload()) << "unloading an unloaded form does nothing";
    f.show();
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(f.kept_value, 42);
    EXPECT_EQ(f.Text1.text(), "design");
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_TRUE(f.Option1.value());
    EXPECT_EQ(f.caption(), "Sample");
}

// Touching a control of an unloaded form loads it without showing it. A read counts as touching,
// which is why loads reaches 2.
TEST(Forms, UsingAControlOfAnUnloadedFormLoadsItHidden) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    EXPECT_FALSE(f.loaded());
    f.Text1.set_text("x");
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.visible());
    EXPECT_EQ(f.loads, 1);
    f.unload();
    EXPECT_EQ(f.Text1.text(), "design") << "reading loads too";
    EXPECT_EQ(f.loads, 2);
}

// Form_Unload calls unload on its own form. unload_calls ending at exactly 2 after two outer
// unloads shows the inner call never runs Form_Unload again. A nonzero cancel makes unload return
// false and leaves the form visible.
TEST(Forms, UnloadCanBeRefusedAndDoesNotRecurse) {
    struct Guarded : Form {
        int unload_calls = 0;
        bool refuse = true;
        Guarded() : Form("Guarded", "G") {}
        void Form_Unload(int& cancel) override {
            ++unload_calls;
            unload();  // an unload action that unloads its own form again
            cancel = refuse ? 1 : 0;
        }
    };
    TestRuntime rt;
    auto& g = forms::get<Guarded>();
    g.show();
    EXPECT_FALSE(g.unload());
    EXPECT_TRUE(g.visible());
    g.refuse = false;
    EXPECT_TRUE(g.unload());
    EXPECT_EQ(g.unload_calls, 2);
}

// The form unloads itself inside Form_Load, so show must neither make it visible nor report it to
// the host.
TEST(Forms, AFormThatGivesUpWhileLoadingIsNotShown) {
    struct GivesUp : Form {
        CheckBox Check1{this, "Check1", "x"};
        GivesUp() : Form("GivesUp", "G") {}
        void Form_Load() override {
            Check1.set_value(1);
            unload();
        }
    };
    TestRuntime rt;
    auto& g = forms::get<GivesUp>();
    g.show();
    EXPECT_FALSE(g.loaded());
    EXPECT_FALSE(g.visible());
    EXPECT_TRUE(rt.host.shown_forms().empty());
}

// Trace: b gives [b]; a at 0 gives [a,b]; index 1 selects b and clicks; z at 0 gives [z,a,b] and
// the index follows b to 2. Removing the selected item clears the index to -1. AddItem and
// RemoveItem record no click.
TEST(Controls, ListsReadPastTheEndAsEmptyAndKeepTheirIndex) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    f.List1.AddItem("b");
    f.List1.AddItem("a", 0);
    f.List1.set_ListIndex(1);
    f.List1.AddItem("z", 0);
    EXPECT_EQ(f.List1.ListIndex(), 2);
    EXPECT_EQ(f.List1.text(), "b");
    EXPECT_EQ(f.List1.List(3), "");
    EXPECT_EQ(f.List1.List(-1), "");
    EXPECT_THROW(f.List1.AddItem("x", 9), RuntimeError);
    EXPECT_THROW(f.List1.RemoveItem(5), RuntimeError);
    f.List1.RemoveItem(2);
    EXPECT_EQ(f.List1.ListIndex(), -1);
    f.Combo1.AddItem("1920");
    f.Combo1.set_ListIndex(0);
    EXPECT_EQ(f.Combo1.text(), "1920");
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"List1#1"}));
}

// While disabled, click() runs no handler, so only the second click is recorded.
TEST(Controls, DisabledButtonIgnoresTheOperator) {
    TestRuntime rt;
    auto& f = forms::get<SampleForm>();
    f.Command1.set_enabled(false);
    f.Command1.click();
    f.Command1.set_enabled(true);
    f.Command1.click();
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"Command1"}));
}
