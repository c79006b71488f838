/*
 * Gives the Date Order Load window its name and caption, and nothing more.
 */
#include "viewer/form62.h"

Form62::Form62() : Form("Form62", "Date Order Load") {}
