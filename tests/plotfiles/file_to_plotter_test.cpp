// The whole road of one plot: an HP-GL file read into the store, written as the plot stream and
// sent by the sender to an emulated plotter.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "core/sender.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"
#include "support/plotter_run.h"
#include "viewer/form13.h"
#include "viewer/form8.h"
#include "writing.h"

TEST(FileToPlotter, AFileIsReadWrittenInFramesAndSentWhole) {
    PlotterRun run(1, 52.1);
    auto& main_window = forms::get<Form1>();
    auto& viewer = forms::get<Form13>();
    run.rt.write_file("C:\\marlo_plot_files\\long.plt", "IN;SP1;PU0,0;PD30000,1000;PU0,0;SP0;");

    // What the queue window and the viewer do for the entry: read it, show its length, frame it.
    forms::get<Form8>().current_file = "long.plt";
    auto& reader = plotfiles::reader();
    reader.reset_current_pen();
    reader.reset_reading_for_file();
    plotfiles::read_plot_file("C:\\marlo_plot_files\\long.plt");
    viewer.Text6.set_text("750");
    viewer.Text7.set_text("25");
    viewer.frame_break = 255;

    // A "Plot" press: the first tool is always written, the writer starts a new plot.
    main_window.sp_keep = 100;
    viewer.frames_made = 0;
    plotfiles::writer().reset_for_plot();
    ASSERT_TRUE(plotfiles::write_plot_output(main_window.hpgl_file_name));
    const std::string stream = run.rt.read_file(main_window.hpgl_file_name);
    EXPECT_EQ(plotfiles_test::WriterRun::lines(stream),
              plotfiles_test::Lines({"!Z0;", "!B30400;", "PU0,0;", "PD20000,667;", "PU0,0;", "!G20000;",
                                     "PU0,667;", "PD10000,1000;", "!A10000;", "PU0,0;", "SP0;"}));

    sender().plot_busy = 1;
    ASSERT_FALSE(run.rt.event([&] { plot_file(main_window.hpgl_file_name); }));
    ASSERT_TRUE(run.rt.run_until([&] { return main_window.now_sending == 0; }));
    EXPECT_EQ(run.device->received(), "LDlong\x03" "ML750;" + stream);
    EXPECT_EQ(viewer.frames_made, 1);
    EXPECT_TRUE(run.rt.host.messages().empty());
}
