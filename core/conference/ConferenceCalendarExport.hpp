#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// One meeting as an iCalendar text (unfolded lines ending in CR LF) and its file.
class ConferenceCalendarExport {
public:
    // The meeting's values, captured on the UI thread.
    struct Capture {
        QStringList participants; // addresses, empty ones left out
        QString uri;
        QString organizerAddress;
        QString organizerName;
        QString subject;
        QString description;
        QDateTime start;
        QDateTime end;
    };

    // `displayName` gives the name written for an attendee's address (empty: none).
    [[nodiscard]] static QString compose(const Capture &meeting, const QDateTime &stamp,
                                         const std::function<QString(const QString &)> &displayName);
    // Line breaks become LF, then backslash, ";", "," and LF are escaped.
    [[nodiscard]] static QString escapeText(const QString &text);
    // A CN parameter value: escaped and quoted, its own quotes removed, so that it cannot end the parameter.
    [[nodiscard]] static QString quotedName(const QString &name);
    // The UID: the address, or the UTC start and the organizer for a meeting without one; no "sip:", no "@".
    [[nodiscard]] static QString identifier(const Capture &meeting);
    // Replaces the file with the text as it is; false when it cannot be written.
    [[nodiscard]] static bool write(const QString &path, const QString &text);
};
