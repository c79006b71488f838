// "Date Order Load": the small window that shows how far the listing of a folder in date order has
// gone. The queue window fills it; it has no code of its own.
#pragma once
#include "platform/controls.h"

class Form62 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "A large number Files shown in Date order my take some time to load, set to Apha to  "
                           "give instant loading"};
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};

    Form62();
};
