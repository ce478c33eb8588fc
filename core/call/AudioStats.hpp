/*
 * A plain value type that hands four display strings to QML as gadget properties.
 */
#pragma once

#include <QObject>
#include <QString>

// Statistics texts of a call's audio stream, ready to show.
struct AudioStats {
    Q_GADGET
    Q_PROPERTY(QString codec MEMBER codec)
    Q_PROPERTY(QString bandwidth MEMBER bandwidth)
    Q_PROPERTY(QString lossRate MEMBER lossRate)
    Q_PROPERTY(QString jitterBufferSize MEMBER jitterBufferSize)

public:
    QString codec;
    QString bandwidth;
    QString lossRate;
    QString jitterBufferSize;

    // Compares all four texts, which lets CallCore::setAudioStats stay silent when none differs.
    friend bool operator==(const AudioStats &, const AudioStats &) = default;
};
Q_DECLARE_METATYPE(AudioStats)
