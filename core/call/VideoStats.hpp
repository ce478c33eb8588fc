/*
 * Carries five display strings as one value that QML reads by property and a QVariant can hold.
 */
#pragma once

#include <QObject>
#include <QString>

// Statistics texts of a call's video stream, ready to show.
struct VideoStats {
    Q_GADGET
    Q_PROPERTY(QString codec MEMBER codec)
    Q_PROPERTY(QString bandwidth MEMBER bandwidth)
    Q_PROPERTY(QString resolution MEMBER resolution)
    Q_PROPERTY(QString fps MEMBER fps)
    Q_PROPERTY(QString lossRate MEMBER lossRate)

public:
    QString codec;
    QString bandwidth;
    QString resolution;
    QString fps;
    QString lossRate;

    // Compares every text, so a single differing one makes two values unequal.
    friend bool operator==(const VideoStats &, const VideoStats &) = default;
};
Q_DECLARE_METATYPE(VideoStats)
