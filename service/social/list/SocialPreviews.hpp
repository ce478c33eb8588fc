#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class SocialChannel;
class SocialHiddenMessages;

// Preview lines of the listed threads: the newest visible message of each, loaded at most three at a time
// and tried again at most once a minute; a load overtaken by hidden messages is forgotten.
class SocialPreviews : public QObject {
    Q_OBJECT
public:
    static constexpr int kAtOnce = 3;
    static constexpr qint64 kRetryMs = 60000;

    SocialPreviews(SocialChannel &channel, SocialHiddenMessages &hidden, QObject *parent = nullptr);

    // Loads the preview unless `refused`, one is under way for it, three are, or it was tried a minute ago.
    void load(const QString &threadId, bool refused);
    [[nodiscard]] QString line(const QString &threadId, const QString &fallback) const {
        return m_lines.value(threadId, fallback);
    }
    void set(const QString &threadId, const QString &line) { m_lines.insert(threadId, line); }
    void remove(const QString &threadId) { m_lines.remove(threadId); }
    void reset();

signals:
    void previewsChanged();

private:
    void check(const QString &threadId, const QJsonArray &items, int generation);
    [[nodiscard]] bool overtaken(const QString &threadId, int generation);

    SocialChannel &m_channel;
    SocialHiddenMessages &m_hidden;
    QHash<QString, QString> m_lines;
    QHash<QString, qint64> m_attempts;
    QSet<QString> m_inFlight;
};
