/*
 * Builds two charts in one column, a line of one phrase's weight by run date and bars of a run's
 * heaviest phrases, and refills them on demand. The series, bar set and axes are made once in the
 * constructor and kept as members. showTrend, showTop and clear then only replace their data,
 * titles and ranges. clear leaves the axis ranges as they were.
 */
#include "gui/history/HistoryCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Long phrases would squeeze the bars to nothing.
constexpr qsizetype longestLabel = 24;

QChartView* chartView(QChart* chart, const QString& name, const QString& accessible,
                      QWidget* parent)
{
    // Each chart has one series, so the legend is hidden.
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setAccessibleName(accessible);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 180);
    return view;
}

// Labels of the bar axis must differ; one shortened into another's gets a number.
QStringList labels(const QList<StoredPhrase>& phrases)
{
    QStringList out;
    for (const StoredPhrase& phrase : phrases) {
        // Longer phrases are cut to 23 characters plus an ellipsis, 24 in all.
        QString label = phrase.shown.size() > longestLabel
                            ? phrase.shown.left(longestLabel - 1) + QChar(0x2026)
                            : phrase.shown;
        const QString plain = label;
        // Two phrases cut to the same "abc…" give "abc…" and "abc… (2)"; the loop goes on while a
        // numbered label is also taken.
        for (int n = 2; out.contains(label); ++n)
            label = u"%1 (%2)"_s.arg(plain).arg(n);
        out.append(label);
    }
    return out;
}

} // namespace

HistoryCharts::HistoryCharts(QWidget* parent)
    : QWidget(parent), m_trend(new QLineSeries), m_bars(new QBarSet(u"Weight"_s)),
      m_barAxis(new QBarCategoryAxis), m_timeAxis(new QDateTimeAxis),
      m_trendWeights(new QValueAxis), m_barWeights(new QValueAxis)
{
    auto* trendChart = new QChart;
    m_trend->setName(u"Weight"_s);
    m_trend->setPointsVisible(true);
    trendChart->addSeries(m_trend);
    // The axis shows only dates, not the time of each run.
    m_timeAxis->setFormat(u"yyyy-MM-dd"_s);
    m_timeAxis->setTitleText(u"Run"_s);
    m_trendWeights->setTitleText(u"Weight"_s);
    m_trendWeights->setLabelFormat(u"%d"_s);
    trendChart->addAxis(m_timeAxis, Qt::AlignBottom);
    trendChart->addAxis(m_trendWeights, Qt::AlignLeft);
    // The series and both axes are on the chart before attachAxis links them.
    m_trend->attachAxis(m_timeAxis);
    m_trend->attachAxis(m_trendWeights);
    m_trendView =
        chartView(trendChart, u"TrendChart"_s, u"Weight of the phrase over the runs"_s, this);

    auto* topChart = new QChart;
    auto* bars = new QBarSeries;
    bars->append(m_bars);
    bars->setBarWidth(0.7);
    topChart->addSeries(bars);
    m_barWeights->setLabelFormat(u"%d"_s);
    // Standing phrases: twenty of them fit side by side where lying ones would not.
    QFont small = m_barAxis->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_barAxis->setLabelsFont(small);
    m_barAxis->setLabelsAngle(-90);
    topChart->addAxis(m_barAxis, Qt::AlignBottom);
    topChart->addAxis(m_barWeights, Qt::AlignLeft);
    bars->attachAxis(m_barAxis);
    bars->attachAxis(m_barWeights);
    m_topView = chartView(topChart, u"TopPhrasesChart"_s, u"Heaviest phrases of the run"_s, this);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // Twenty phrases need the taller share.
    rows->addWidget(m_trendView, 2);
    rows->addWidget(m_topView, 3);
    // Starts with no data and the prompting titles.
    clear();
}

void HistoryCharts::showTrend(const QString& phrase, const QString& terms,
                              const QList<TrendPoint>& points)
{
    QList<QPointF> line;
    qint32 highest = 0;
    for (const TrendPoint& point : points) {
        // A run without the phrase is drawn at 0, so the line still passes through every run.
        const qint32 weight = point.present ? point.weight : 0;
        // The time axis takes milliseconds since the epoch as x.
        line.append(QPointF(qreal(point.started.toMSecsSinceEpoch()), weight));
        highest = std::max(highest, weight);
    }
    // The line is replaced before the empty check, so an empty list clears the line while the axes
    // keep their last ranges.
    m_trend->replace(line);
    m_trendView->chart()->setTitle(u"\"%1\" in the runs of \"%2\""_s.arg(phrase, terms));
    if (points.isEmpty())
        return;
    // One run alone still gets a day either side to stand in.
    QDateTime first = points.constFirst().started;
    QDateTime last = points.constLast().started;
    // Some room either side, so the first and last points show whole; one
    // run alone gets a day.
    const qint64 margin = std::max<qint64>(first.msecsTo(last) / 20, 86400000 / 2);
    m_timeAxis->setRange(first.addMSecs(-margin).toLocalTime(),
                         last.addMSecs(margin).toLocalTime());
    // The top is at least 1, so all-zero weights still give an axis; a highest weight of 50 asks
    // for 55 before nice numbers round it.
    m_trendWeights->setRange(0, std::max(1.0, highest * 1.1));
    m_trendWeights->applyNiceNumbers();
}

void HistoryCharts::showTop(const QString& title, const QList<StoredPhrase>& heaviest)
{
    // At most topCount phrases, in the order given; a shorter list gives fewer bars.
    const QList<StoredPhrase> top = heaviest.mid(0, topCount);
    // Bars and categories are emptied together and refilled in the same order, so the n-th label
    // names the n-th bar.
    m_bars->remove(0, m_bars->count());
    m_barAxis->clear();
    qint32 highest = 0;
    for (const StoredPhrase& phrase : top) {
        m_bars->append(phrase.weight);
        highest = std::max(highest, phrase.weight);
    }
    // The category axis gets labels made unique.
    m_barAxis->append(labels(top));
    m_barWeights->setRange(0, std::max(1.0, highest * 1.1));
    m_barWeights->applyNiceNumbers();
    m_topView->chart()->setTitle(title);
}

void HistoryCharts::clear()
{
    // Axis ranges stay as they were until the next show.
    m_trend->clear();
    m_trendView->chart()->setTitle(u"Choose a phrase to see its weight over the runs"_s);
    m_bars->remove(0, m_bars->count());
    m_barAxis->clear();
    m_topView->chart()->setTitle(u"Choose a run to see its heaviest phrases"_s);
}
