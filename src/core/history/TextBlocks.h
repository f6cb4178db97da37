#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

// Many phrase texts kept in a few large blocks. Each text handed out is a
// QString over its own part of a block, sharing the block as Qt's strings
// share their data, so a million phrases cost a few dozen allocations instead
// of a million (most of reading a run's changes went to making and clearing
// that memory). A string changed later gets a copy of its own first, as any
// shared string does; each text ends in a 0 as every QString's does.
class TextBlocks
{
public:
    struct Place {
        quint32 block = 0;
        quint32 at = 0;
        qint32 size = 0;
    };

    // The text as QString::fromUtf8 reads the bytes; false when the text
    // is too long for one string.
    bool add(QByteArrayView utf8, Place* place);
    QStringView view(Place place) const
    {
        return {m_blocks[place.block].constData() + place.at, place.size};
    }
    // Shares the block; asked for once every text is added.
    QString string(Place place);
    // Moves `other`'s blocks after these; its places then lie that many
    // blocks further on, the number returned. No text is added afterwards.
    quint32 take(TextBlocks& other);

private:
    char16_t* room(qsizetype units, Place* place);

    std::vector<QString> m_blocks;
};
