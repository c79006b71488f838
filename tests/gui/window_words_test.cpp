// The words of the windows in the real Qt window: each box with its caption, each option, check
// box and button with its own text, nothing offered that does nothing, nothing ticked that is not
// so.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/form2.h"
#include "core/settings.h"
#include "gui/designs.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "plotfiles/form46.h"
#include "viewer/form13.h"
#include "viewer/form14.h"

namespace {

using tour::state_named;

std::string name_of(const QWidget* w) { return w->objectName().toStdString(); }

// The caption label of a box: shown, with words, and naming the box as its buddy.
QLabel* caption_of(gui::FormWindow& w, QWidget* box) {
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->buddy() == box && label->isVisible() && !label->text().trimmed().isEmpty()) return label;
    return nullptr;
}

// A box alone in a titled frame has the frame's title for its caption.
bool alone_in_titled_frame(QWidget* box) {
    auto* frame = qobject_cast<QGroupBox*>(box->parentWidget());
    if (!frame || frame->title().trimmed().isEmpty()) return false;
    int boxes = 0;
    for (QWidget* other : frame->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(other) && !qobject_cast<QComboBox*>(other->parentWidget())) ||
            qobject_cast<QComboBox*>(other))
            boxes += other->isVisible() ? 1 : 0;
    return boxes == 1;
}

// What is wrong with the words of a window as it stands: a box on show without its caption, a
// caption on show without its box, an option or check box without words.
std::vector<std::string> word_faults(gui::FormWindow& w) {
    std::vector<std::string> faults;
    for (QWidget* box : w.findChildren<QWidget*>()) {
        const bool is_box = (qobject_cast<QLineEdit*>(box) && !qobject_cast<QComboBox*>(box->parentWidget())) ||
                            qobject_cast<QComboBox*>(box);
        if (!is_box || !box->isVisible()) continue;
        if (!caption_of(w, box) && !alone_in_titled_frame(box)) faults.push_back(name_of(box) + " has no caption");
    }
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (!label->buddy() || !label->isVisible() || label->text().trimmed().isEmpty()) continue;
        if (!label->buddy()->isVisible())
            faults.push_back("\"" + label->text().toStdString() + "\" captions " + name_of(label->buddy()) + ", which is not shown");
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isVisible() && b->text().trimmed().isEmpty())
            faults.push_back(name_of(b) + " has no words");
    }
    return faults;
}

}  // namespace

// Plotter Controls in every state the plotters and the firmware make: every box has its caption
// beside it, no caption stands without its box, every tick box and option has its words; above
// firmware 50 the box the save sends as the centre line offset is the one captioned so.
TEST(WindowWords, PlotterControlsCaptionEveryBoxInEveryFirmwareState) {
    int centre_line_shown = 0;
    for (const tour::State& state : tour::states()) {
        if (std::find(state.forms.begin(), state.forms.end(), "Form7") == state.forms.end()) continue;
        tour::Run run(state);
        gui::FormWindow* controls = run.open("Form7").front();
        ASSERT_EQ(controls->form().name(), "Form7") << state.name;
        for (const std::string& fault : word_faults(*controls)) ADD_FAILURE() << state.name << ": " << fault;
        QWidget* centre_line = controls->widget_of("Text6");
        if (!centre_line->isVisible()) continue;
        ++centre_line_shown;
        QLabel* caption = caption_of(*controls, centre_line);
        ASSERT_NE(caption, nullptr) << state.name;
        EXPECT_TRUE(caption->text().contains("Centre Line offset")) << state.name << ": " << caption->text().toStdString();
    }
    EXPECT_GE(centre_line_shown, 2) << "the firmware above 50 was seen";
}

// "Recall Defaults" is the button's own text: a click on the words recalls the model's area.
TEST(WindowWords, BorderSizeRecallDefaultsIsAButtonWithItsWords) {
    tour::Run run(state_named("pen-plotter"));
    run.open("Form13");
    gui::FormWindow* border = run.open("Form14").front();
    ASSERT_EQ(border->form().name(), "Form14");
    auto* recall = qobject_cast<QPushButton*>(border->widget_of("Command2"));
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->text(), "Recall Defaults");
    gui::run_handler([] { forms::get<Form14>().Text1.set_text("1"); });  // as typed
    recall->click();
    EXPECT_EQ(forms::get<Form14>().Text1.text(), std::to_string(forms::get<Form13>().xframe_d));
    EXPECT_EQ(static_cast<QLineEdit*>(border->widget_of("Text1"))->text().toStdString(),
              std::to_string(forms::get<Form13>().xframe_d));
}

// A button whose words the design kept in a label beside it carries them itself, and no label on
// show repeats them apart: Merge Settings' "Recall Defaults", and the line match test of Plotter
// Controls and of the inkjet head settings.
TEST(WindowWords, ButtonsCarryTheWordsOfTheLabelBesideThem) {
    const struct {
        const char* state;
        const char* opening;
        const char* button;
        const char* words;
    } cases[] = {
        {"pen-plotter", "Form46", "Command2", "Recall Defaults"},
        {"inkora-62-2heads", "Form7", "Command8", "Line offset Adjustment Test"},
        {"autofeed-cutter", "Form65", "Command8", "Line offset Adjustment Test"},
    };
    for (const auto& c : cases) {
        tour::Run run(state_named(c.state));
        gui::FormWindow* w = run.open(c.opening).front();
        ASSERT_EQ(w->form().name(), c.opening);
        auto* button = qobject_cast<QPushButton*>(w->widget_of(c.button));
        ASSERT_NE(button, nullptr) << c.opening;
        EXPECT_TRUE(button->isVisible()) << c.opening;
        EXPECT_EQ(button->text().toStdString(), c.words) << c.opening;
        for (QLabel* label : w->findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisible() && label->text().trimmed() == c.words)
                << c.opening << ": " << name_of(label) << " holds the words apart";
    }
}

// A click on the words "Recall Defaults" of Merge Settings recalls the paper width and the gap.
TEST(WindowWords, MergeSettingsRecallDefaultsActsOnItsWords) {
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* merge = run.open("Form46").front();
    ASSERT_EQ(merge->form().name(), "Form46");
    gui::run_handler([] {
        forms::get<Form46>().Text1.set_text("1");  // as typed
        forms::get<Form46>().Text2.set_text("2");
    });
    QAbstractButton* words = nullptr;
    for (QAbstractButton* b : merge->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == "Recall Defaults") words = b;
    ASSERT_NE(words, nullptr) << "no button carries the words";
    words->click();
    EXPECT_EQ(static_cast<QLineEdit*>(merge->widget_of("Text1"))->text().toStdString(), "1860");
    EXPECT_EQ(static_cast<QLineEdit*>(merge->widget_of("Text2"))->text().toStdString(), "10");
}

// The main window's narrow button beside "timed plot" has no words: it says that it starts the
// test plots in its accessible name and its tooltip.
TEST(WindowWords, TheTestPlotsButtonSaysWhatItDoes) {
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* main = run.open("Form1").front();
    QWidget* button = main->widget_of("Command2");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName().toStdString(), "Test plots");
    EXPECT_TRUE(button->toolTip().contains("test plots")) << button->toolTip().toStdString();
}

// The Serial Port dialog shows the baud rate as it stands and offers no choice that OK would drop;
// it says where the rate is set.
TEST(WindowWords, SerialPortShowsTheBaudWithoutOfferingAChoice) {
    for (int32_t baud : {960, 3840, 1920}) {
        tour::State state = state_named("pen-plotter");
        tour::Run run(state);
        cfg().baud_div10 = baud;
        gui::FormWindow* port = run.open("form2").front();
        ASSERT_EQ(port->form().name(), "form2");
        auto* slow = static_cast<QRadioButton*>(port->widget_of("Option14"));
        auto* fast = static_cast<QRadioButton*>(port->widget_of("Option15"));
        EXPECT_EQ(fast->text(), baud == 1920 ? "19200 Baud" : "38400 Baud");
        EXPECT_EQ(slow->isChecked(), baud == 960);
        EXPECT_EQ(fast->isChecked(), baud != 960);
        EXPECT_FALSE(slow->isEnabled());
        EXPECT_FALSE(fast->isEnabled());
        (baud == 960 ? fast : slow)->click();
        EXPECT_EQ(fast->isChecked(), baud != 960) << "a click changes nothing";
        auto* note = qobject_cast<QLabel*>(port->widget_of("BaudNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains("Plotter Controls")) << note->text().toStdString();
        static_cast<QPushButton*>(port->widget_of("Command1"))->click();  // "OK"
        EXPECT_EQ(cfg().baud_div10, baud);
    }
}

// The cutter reports a size its model does not have: nothing is ticked, and the window says the
// size is unknown.
TEST(WindowWords, PlotterSizeTicksNothingForASizeTheModelLacksAndSaysSo) {
    tour::Run run(state_named("cutter-unknown-size"));
    gui::FormWindow* sizes = run.open("Form9").front();
    ASSERT_EQ(sizes->form().name(), "Form9");
    for (QRadioButton* option : sizes->findChildren<QRadioButton*>())
        EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString() << " " << option->text().toStdString();
    auto* unknown = qobject_cast<QLabel*>(sizes->widget_of("SizeUnknown"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->isVisible());
    EXPECT_TRUE(unknown->text().contains("unknown")) << unknown->text().toStdString();
}

// Bold headings and italic notes take their look from the one style of the windows, not from a
// style sheet of their own: in every design none carries its own weight or slant, and a heading
// on screen is bold.
TEST(WindowWords, HeadingsAndNotesTakeTheirLookFromOneStyle) {
    app();
    for (const std::string& design : gui::design_names()) {
        QWidget content;
        ASSERT_TRUE(gui::build_design(design, &content));
        for (QWidget* w : content.findChildren<QWidget*>()) {
            const QString own = w->styleSheet();
            EXPECT_FALSE(own.contains("font-weight: bold") || own.contains("font-style: italic"))
                << design << " " << name_of(w) << ": " << own.toStdString();
        }
    }
    tour::Run run(state_named("pen-plotter"));
    run.open("Form13");
    gui::FormWindow* border = run.open("Form14").front();
    auto* heading = qobject_cast<QLabel*>(border->widget_of("Label3"));  // "Define Plotting/Cutting area"
    ASSERT_NE(heading, nullptr);
    heading->ensurePolished();
    EXPECT_TRUE(heading->font().bold());
    EXPECT_FALSE(qobject_cast<QLabel*>(border->widget_of("Label1"))->font().bold()) << "a caption is plain";
}
