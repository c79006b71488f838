#include "viewer/form13.h"

Form13::Form13() : Form("Form13", "Vizor") {
    hints.columns = 2;
    hints.fill_surface = true;
    Option7.set_value(true);
}
