#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "support/CallRecording.hpp"
#include "support/model/MeetingAccount.hpp"

// The stored data of the benchmarks.
namespace BenchData {

// A folder "saved" in `dir` with `count` recordings, every other one a voice message, one an hour from the start of
// 2025: copies of a 20 s call recording with video and a 5 s voice message. Its path, empty on failure.
inline QString recordingFolder(const QTemporaryDir &dir, int count) {
    const QString call = dir.filePath(QStringLiteral("call.mkv"));
    const QString voice = dir.filePath(QStringLiteral("voice.mka"));
    if (!CallRecording::record(call, 20000, true) || !CallRecording::record(voice, 5000, false))
        return {};
    const QDir folder(dir.filePath(QStringLiteral("saved")));
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const QString time = start.addSecs(i * 3600).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
        const QString name = i % 2 ? QStringLiteral("vocal_%1-%2.mka").arg(time).arg(i % 1000, 3, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1_peer%2_me.mkv").arg(time).arg(i % 50);
        if (!QFile::copy(i % 2 ? voice : call, folder.filePath(name)))
            return {};
    }
    return folder.absolutePath();
}

// `count` meetings from a year ago, `stepSecs` apart, some with guests of `domain`, every 17th cancelled.
inline QList<MeetingAccount::Meeting> meetings(int count, qint64 stepSecs, const std::string &domain) {
    QList<MeetingAccount::Meeting> list;
    const QDateTime first = QDateTime::currentDateTime().addDays(-365);
    for (int i = 0; i < count; ++i) {
        MeetingAccount::Meeting meeting{"bench-" + std::to_string(i), QStringLiteral("Meeting %1").arg(i),
                                        first.addSecs(qint64(i) * stepSecs), 15 + i % 4 * 15};
        for (int guest = 0; guest < i % 4; ++guest)
            meeting.participants << "sip:guest" + std::to_string((i + guest) % 300) + "@" + domain;
        meeting.state = i % 17 == 0 ? 2 : 0;
        list << meeting;
    }
    return list;
}

} // namespace BenchData
