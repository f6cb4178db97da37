#pragma once

#include "gui/windows/doorway6.h"
#include "gui/windows/doorway_about.h"
#include "gui/windows/doorway1.h"
#include "gui/windows/doorway3.h"
#include "gui/windows/doorway4.h"
#include "gui/windows/doorway5.h"
#include "gui/windows/doorway2.h"
#include "gui/windows/doorway8.h"

// Every window of the program, made once and in this order; later windows may
// rely on the earlier ones existing. They are destroyed in reverse.
struct Windows {
    TForm1 form1;
    TForm2 form2{form1};
    TForm3 form3;
    TForm4 form4{form1, form3};
    TForm5 form5;
    TForm6 form6;
    TForm7 form7{form1};
    TForm9 form9{form1};

    Windows() { form1.setToolDialogs(&form3, &form4, &form5, &form6); }
};
