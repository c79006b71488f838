/*
 * Builds the Plotting Progress window with its text box locked against typing.
 */
#include "viewer/form63.h"

Form63::Form63() : Form("Form63", "Plotting Progress") { Text1.set_locked(true); }
