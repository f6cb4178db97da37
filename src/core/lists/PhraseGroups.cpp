#include "core/lists/PhraseGroups.h"

#include "core/lists/Stemmer.h"
#include "core/lists/StopWords.h"
#include "core/lists/WordSplitter.h"
#include "core/lists/WordTable.h"
#include "core/results/GridLine.h"
#include "core/results/Progress.h"
#include "core/results/Weight.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{

struct KeyHash {
    size_t operator()(const std::vector<int>& key) const
    {
        size_t h = 1469598103934665603ull;
        for (const int id : key)
            h = (h ^ size_t(quint32(id))) * 1099511628211ull;
        return h;
    }
};

} // namespace

namespace PhraseGroups
{

std::optional<QList<PhraseGroup>> group(const QStringList& lines, const QString& language,
                                        ProgressSink* progress)
{
    Stemmer stemmer(language);
    if (!stemmer.isValid())
        return std::nullopt;

    WordSplitter splitter;
    WordTable stopWords;
    for (const QString& word : StopWords::forLanguage(language)) {
        splitter.split(word);
        for (qsizetype w = 0; w < splitter.count(); ++w)
            stopWords.add(splitter.word(w));
    }

    // Each distinct word is stemmed once: a million phrases use a few
    // thousand words.
    struct Known {
        int stem;
        bool stop;
    };
    WordTable words, stems;
    std::vector<Known> known;
    const auto lookUp = [&](QStringView word) -> Known {
        const int id = words.add(word);
        if (size_t(id) == known.size())
            known.push_back({stems.add(stemmer.stem(word)), stopWords.find(word) >= 0});
        return known[size_t(id)];
    };

    struct Building {
        PhraseGroup group;
        std::optional<qint32> best;
    };
    std::vector<Building> groups;
    std::unordered_map<std::vector<int>, int, KeyHash> byKey;
    std::vector<int> key, all;
    ProgressRule rule(progress);

    for (int i = 0; i < int(lines.size()); ++i) {
        rule.step(i);
        const QString& line = lines.at(i);
        splitter.split(GridLine::phrase(line));
        key.clear();
        all.clear();
        for (qsizetype w = 0; w < splitter.count(); ++w) {
            const Known word = lookUp(splitter.word(w));
            all.push_back(word.stem);
            if (!word.stop)
                key.push_back(word.stem);
        }
        // "the who" is all stop words, and still a phrase of its own meaning.
        if (key.empty())
            key.swap(all);
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());

        int at;
        const auto found = key.empty() ? byKey.end() : byKey.find(key);
        if (found != byKey.end()) {
            at = found->second;
        } else {
            at = int(groups.size());
            groups.push_back({PhraseGroup{i, 0, {}}, std::nullopt});
            if (!key.empty())
                byKey.emplace(key, at);
        }
        Building& building = groups[size_t(at)];
        const std::optional<qint32> weight = parseWeight(GridLine::weight(line));
        building.group.members.append(i);
        building.group.weight += weight.value_or(0);
        if (weight && (!building.best || *weight > *building.best)) {
            building.best = weight;
            building.group.named = i;
        }
    }

    std::stable_sort(groups.begin(), groups.end(), [](const Building& a, const Building& b) {
        return a.group.weight > b.group.weight;
    });
    QList<PhraseGroup> result;
    result.reserve(qsizetype(groups.size()));
    for (Building& building : groups)
        result.append(std::move(building.group));
    return result;
}

} // namespace PhraseGroups
