// Meetings read from calendar invitations (RFC 5545 VEVENT inside a VCALENDAR).
#include "conference/MeetingCalendar.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/ParticipantInfo.hpp"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <ctime>
#include <list>

namespace vorlane {

namespace {
struct Property {
    QString name;
    QString value;
};

// Unfolded content lines of the first VEVENT, names upper-cased and parameters dropped; false when the
// calendar holds no event. Values stand as written: a text's edge spaces are its own (an escaped "\ " begins
// one), so only the values read as dates, numbers and addresses are trimmed where they are read.
bool eventProperties(const QString &text, QString *method, QList<Property> *properties) {
    QString unfolded = text;
    unfolded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    static const QRegularExpression fold(QStringLiteral("\n[ \t]"));
    unfolded.remove(fold);
    bool inEvent = false;
    bool seenEvent = false;
    for (const QString &line : unfolded.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        QString name = line.left(colon);
        const qsizetype semicolon = name.indexOf(QLatin1Char(';'));
        if (semicolon >= 0)
            name.truncate(semicolon);
        name = name.trimmed().toUpper();
        const QString value = line.mid(colon + 1);
        const QString trimmed = value.trimmed();
        if (name == QLatin1String("BEGIN") && trimmed.compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0) {
            inEvent = !seenEvent;
            seenEvent = true;
        } else if (name == QLatin1String("END") && trimmed.compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0) {
            inEvent = false;
        } else if (inEvent) {
            const bool text = name == QLatin1String("SUMMARY") || name == QLatin1String("DESCRIPTION");
            properties->append({name, text ? value : trimmed});
        } else if (name == QLatin1String("METHOD")) {
            *method = trimmed.toUpper();
        }
    }
    return seenEvent;
}

QString unescapeText(const QString &value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            text += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            text += c;
        }
    }
    return text;
}

time_t parseDateTime(const QString &value) {
    QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (when.isValid()) {
        when.setTimeZone(QTimeZone::utc());
    } else {
        when = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss"));
        if (!when.isValid())
            when = QDateTime::fromString(value, QStringLiteral("yyyyMMdd"));
    }
    return when.isValid() ? time_t(when.toSecsSinceEpoch()) : 0;
}

// Minutes of an RFC 5545 duration such as "PT1H30M" or "P1D"; 0 when unreadable.
int parseDurationMinutes(const QString &value) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\+?P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const auto match = pattern.match(value.toUpper());
    if (!match.hasMatch())
        return 0;
    const qint64 minutes = match.captured(1).toLongLong() * 7 * 24 * 60 + match.captured(2).toLongLong() * 24 * 60 +
                           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong() +
                           match.captured(5).toLongLong() / 60;
    return int(qBound<qint64>(0, minutes, qint64(1) << 30));
}

std::shared_ptr<const Address> parseAddress(const QString &value) {
    const QString uri = value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? QString() : value;
    return uri.isEmpty() ? nullptr : Address::parse(uri.toStdString());
}
} // namespace

std::shared_ptr<ConferenceInfo> meetingCalendar::parse(const std::string &text, int *sequenceOut) {
    QString method;
    QList<Property> properties;
    if (!eventProperties(QString::fromStdString(text), &method, &properties))
        return nullptr;

    auto info = std::make_shared<ConferenceInfo>();
    bool cancelled = method == QLatin1String("CANCEL");
    int sequence = 0;
    time_t end = 0;
    bool hasDuration = false;
    std::list<std::shared_ptr<ParticipantInfo>> participants;
    for (const auto &[name, value] : properties) {
        if (name == QLatin1String("SUMMARY"))
            info->setSubject(unescapeText(value).toStdString());
        else if (name == QLatin1String("DESCRIPTION"))
            info->setDescription(unescapeText(value).toStdString());
        else if (name == QLatin1String("ORGANIZER"))
            info->setOrganizer(parseAddress(value));
        else if (name == QLatin1String("ATTENDEE")) {
            if (auto address = parseAddress(value))
                participants.push_back(std::make_shared<ParticipantInfo>(address));
        } else if (name == QLatin1String("X-CONFURI") || (name == QLatin1String("URL") && !info->getUri()))
            info->setUri(parseAddress(value));
        else if (name == QLatin1String("DTSTART"))
            info->setDateTime(parseDateTime(value));
        else if (name == QLatin1String("DTEND"))
            end = parseDateTime(value);
        else if (name == QLatin1String("DURATION")) {
            info->setDuration(parseDurationMinutes(value));
            hasDuration = true;
        } else if (name == QLatin1String("SEQUENCE"))
            sequence = value.toInt();
        else if (name == QLatin1String("STATUS") && value.compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0)
            cancelled = true;
    }
    if (!hasDuration && end > info->getDateTime() && info->getDateTime() > 0)
        info->setDuration(int((end - info->getDateTime()) / 60));
    info->setParticipantInfos(participants);
    info->setState(cancelled      ? ConferenceInfo::State::Cancelled
                   : sequence > 0 ? ConferenceInfo::State::Updated
                                  : ConferenceInfo::State::New);
    if (sequenceOut)
        *sequenceOut = sequence;
    return info;
}

std::string meetingCalendar::compose(const ConferenceInfo &info, int sequence, bool cancel) {
    const auto escape = [](const std::string &text) {
        QString value = QString::fromStdString(text);
        value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char(';'), QLatin1String("\\;"))
            .replace(QLatin1Char(','), QLatin1String("\\,"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return value.toStdString();
    };
    const auto uriOf = [](const std::shared_ptr<const Address> &address) {
        return address ? address->asStringUriOnly() : std::string();
    };
    const auto when = [](time_t seconds) {
        return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toStdString();
    };
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//vorlane//EN\r\nMETHOD:";
    text += cancel ? "CANCEL" : "REQUEST";
    text += "\r\nBEGIN:VEVENT\r\nUID:" + uriOf(info.getUri()) + "\r\n";
    text += "DTSTAMP:" + when(std::time(nullptr)) + "\r\n";
    text += "DTSTART:" + when(info.getDateTime()) + "\r\n";
    text += "DURATION:PT" + std::to_string(std::max(0, info.getDuration())) + "M\r\n";
    if (const auto organizer = uriOf(info.getOrganizer()); !organizer.empty())
        text += "ORGANIZER:" + organizer + "\r\n";
    for (const auto &participant : info.getParticipantInfos())
        if (const auto address = uriOf(participant->getAddress()); !address.empty())
            text += "ATTENDEE:" + address + "\r\n";
    text += "SUMMARY:" + escape(info.getSubject()) + "\r\n";
    if (!info.getDescription().empty())
        text += "DESCRIPTION:" + escape(info.getDescription()) + "\r\n";
    text += "URL:" + uriOf(info.getUri()) + "\r\n";
    text += "SEQUENCE:" + std::to_string(sequence) + "\r\n";
    if (cancel)
        text += "STATUS:CANCELLED\r\n";
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

} // namespace vorlane
