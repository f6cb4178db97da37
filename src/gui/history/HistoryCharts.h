#pragma once

#include "core/history/HistoryRecords.h"

#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QLineSeries;

// The history window's charts: one phrase's weight over every run of its
// terms as a line, and the heaviest phrases of one run as bars.
class HistoryCharts : public QWidget
{
    Q_OBJECT
public:
    static constexpr int topCount = 20;

    explicit HistoryCharts(QWidget* parent = nullptr);

    // A run that did not find the phrase counts as weight 0 there.
    void showTrend(const QString& phrase, const QString& terms, const QList<TrendPoint>& points);
    // The first topCount of `heaviest`, heaviest on the left.
    void showTop(const QString& title, const QList<StoredPhrase>& heaviest);
    void clear();

    QChartView* trendView() const { return m_trendView; }
    QChartView* topView() const { return m_topView; }
    QLineSeries* trendSeries() const { return m_trend; }
    QBarSet* topBars() const { return m_bars; }
    QBarCategoryAxis* topPhrases() const { return m_barAxis; }

private:
    QChartView* m_trendView;
    QChartView* m_topView;
    QLineSeries* m_trend;
    QBarSet* m_bars;
    QBarCategoryAxis* m_barAxis;
    class QDateTimeAxis* m_timeAxis;
    class QValueAxis* m_trendWeights;
    class QValueAxis* m_barWeights;
};
