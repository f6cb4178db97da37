#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a pelikard-cli run has to carry over to --resume beyond the journal of
// the term in progress: the terms not yet finished, in order (the first may be
// the one in progress), and what the finished terms gathered and counted. It
// lives beside the run's journal, under the journal's name with ".run" added,
// so the journal keeps the format every version reads.
struct ResumeRecord {
    static constexpr int version = 1;

    QStringList terms;
    QStringList phrases;
    QStringList weights;
    int pagesLoaded = 0;
    QStringList failedPages;
    bool resultPageFailed = false;

    bool operator==(const ResumeRecord&) const = default;

    static QByteArray encode(const ResumeRecord& record);
    // Any bytes in, never a crash; null with the reason for what is no record.
    static std::optional<ResumeRecord> parse(const QByteArray& bytes, QString* why = nullptr);
};
