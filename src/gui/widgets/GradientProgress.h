#pragma once

#include "core/results/Progress.h"

#include <QProgressBar>

// A progress bar shaded yellow to red on black, percentage in bold
// white. Positions outside the range are held at its ends.
class GradientProgress : public QProgressBar, public ProgressSink
{
    Q_OBJECT
public:
    explicit GradientProgress(QWidget* parent = nullptr);

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
};
