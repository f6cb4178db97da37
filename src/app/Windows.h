#pragma once

#include "dialogs/doorway6.h"
#include "doorway1.h"
#include "research/doorway2.h"
#include "results/doorway8.h"

// Every window of the program, made once and in this order; later windows may
// rely on the earlier ones existing. They are destroyed in reverse.
struct Windows {
    TForm1 form1;
    TForm2 form2{form1};
    TForm7 form7{form1};
    TForm9 form9{form1};
};
