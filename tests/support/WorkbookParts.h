#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// An .xlsx file as a test reads it back: its first sheet's XML and its
// shared strings (if any), taken out with unzip, and the sheet's cells as text.
struct WorkbookParts {
    QByteArray sheet;
    QByteArray strings;

    // One part of the archive; empty when unzip fails or the part is missing.
    static QByteArray part(const QString& path, const QString& name)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        if (!unzip.waitForFinished(30'000) || unzip.exitStatus() != QProcess::NormalExit ||
            unzip.exitCode() != 0)
            return {};
        return unzip.readAllStandardOutput();
    }

    // Characters XML cannot hold are written as "_x" and four hex digits "_".
    static QString decoded(QString text)
    {
        static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
        QRegularExpressionMatch match;
        qsizetype from = 0;
        while ((match = escaped.match(text, from)).hasMatch()) {
            const QChar c(char16_t(match.captured(1).toUShort(nullptr, 16)));
            text.replace(match.capturedStart(), match.capturedLength(), c);
            from = match.capturedStart() + 1;
        }
        return text;
    }

    static WorkbookParts open(const QString& path)
    {
        return {part(path, QStringLiteral("xl/worksheets/sheet1.xml")),
                part(path, QStringLiteral("xl/sharedStrings.xml"))};
    }

    // Each row's cells from column A: "s:" and the text of a string (shared
    // or inline, "_x000D_" and such decoded), "n:" and a number, "?" for any
    // other kind (a formula among them), "" for a cell not written.
    QList<QStringList> rows() const
    {
        QStringList shared;
        QXmlStreamReader texts(strings);
        while (!texts.atEnd()) {
            texts.readNext();
            if (!texts.isStartElement())
                continue;
            if (texts.name() == u"si")
                shared.append(QString());
            else if (texts.name() == u"t" && !shared.isEmpty())
                shared.last() += decoded(texts.readElementText());
        }
        QList<QStringList> table;
        QXmlStreamReader xml(sheet);
        QString type;
        int column = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                table.append(QStringList());
            } else if (xml.name() == u"c" && !table.isEmpty()) {
                type = xml.attributes().value(QStringLiteral("t")).toString();
                const QStringView reference = xml.attributes().value(QStringLiteral("r"));
                column = 0;
                for (const QChar c : reference) {
                    if (!c.isUpper())
                        break;
                    column = column * 26 + (c.unicode() - u'A' + 1);
                }
                while (table.last().size() < column)
                    table.last().append(QString());
                table.last().last() = QStringLiteral("?");
            } else if (xml.name() == u"f" && !table.isEmpty()) {
                type = QStringLiteral("formula");
            } else if (xml.name() == u"t" && type == u"inlineStr" && column > 0) {
                table.last()[column - 1] = QStringLiteral("s:") + decoded(xml.readElementText());
            } else if (xml.name() == u"v" && !table.isEmpty() && column > 0) {
                const QString value = xml.readElementText();
                if (type == u"s")
                    table.last()[column - 1] =
                        QStringLiteral("s:") +
                        shared.value(value.toInt(), QStringLiteral("<none>"));
                else if (type.isEmpty() || type == u"n")
                    table.last()[column - 1] = QStringLiteral("n:") + value;
            }
        }
        return table;
    }
};
