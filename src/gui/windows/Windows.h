#pragma once

#include "gui/windows/AboutBox.h"
#include "gui/windows/HtmlReportPreview.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/OptionsDialog.h"
#include "gui/windows/ProgressWindow.h"
#include "gui/windows/ReportDetailsDialog.h"
#include "gui/windows/TextReportPreview.h"
#include "gui/windows/TextViewer.h"

// Every window of the program, made once and in this order; later windows may
// rely on the earlier ones existing. They are destroyed in reverse. The main
// window gets the others once all are made.
struct Windows {
    TForm1 form1;
    TForm2 form2{form1};
    TForm3 form3;
    TForm4 form4{form1, form3};
    TForm5 form5;
    TForm6 form6;
    TForm7 form7;
    TForm9 form9;

    Windows() { form1.attach({&form2, &form3, &form4, &form5, &form6, &form7, &form9}); }
};
