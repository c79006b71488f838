// The words of the windows in the real Qt window: each box with its caption, each option, check
// box and button with its own text, nothing offered that does nothing, nothing ticked that is not
// so.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "gui/test_app.h"
#include "gui/window_tour.h"

namespace {

using tour::state_named;

}  // namespace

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
