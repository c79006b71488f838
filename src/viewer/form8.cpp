#include "viewer/form8.h"

Form8::Form8() : Form("Form8", "Marlo File Control") { hints.columns = 2; }
