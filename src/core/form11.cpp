#include "core/form11.h"

form11::form11() : Form("form11", "Progress") {
    hints.columns = 2;
    Label9.set_visible(false);
}
