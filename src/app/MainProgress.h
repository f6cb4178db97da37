#pragma once

#include "results/Progress.h"

#include <QProgressBar>

// The main window's progress bar: yellow to red on black, percentage in bold
// white. Positions outside the range are held at its ends.
class MainProgress : public QProgressBar, public ProgressSink
{
    Q_OBJECT
public:
    explicit MainProgress(QWidget* parent = nullptr);

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
};
