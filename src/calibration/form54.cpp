/*
 * Stores the sheet the operator picks (2 for large, 1 for small) in the main window's sheet_size,
 * closes this dialog and starts the viewer's main plot.
 */
#include "calibration/form54.h"

#include "core/form1.h"
#include "platform/runtime.h"
#include "viewer/form13.h"

Form54::Form54() : Form("Form54", "Sheet Size") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form54::Command1_Click() { plot_sheet(2); }

void Form54::Command2_Click() { plot_sheet(1); }

void Form54::plot_sheet(uint8_t size) {
    forms::get<Form1>().sheet_size = size;
    unload();
    forms::get<Form13>().main_plot();
}
