/*
 * Bundles the algorithm names and a post-quantum flag into one value that QML reads by property.
 */
#pragma once

#include <QObject>
#include <QString>

// The ZRTP algorithms a call negotiated.
struct ZrtpStats {
    Q_GADGET
    Q_PROPERTY(QString cipherAlgo MEMBER cipherAlgo)
    Q_PROPERTY(QString keyAgreementAlgo MEMBER keyAgreementAlgo)
    Q_PROPERTY(QString hashAlgo MEMBER hashAlgo)
    Q_PROPERTY(QString authenticationAlgo MEMBER authenticationAlgo)
    Q_PROPERTY(QString sasAlgo MEMBER sasAlgo)
    Q_PROPERTY(bool isPostQuantum MEMBER isPostQuantum)

public:
    // Needs its initial value, since a plain bool would start undefined while the strings start
    // empty.
    bool isPostQuantum = false;
    QString cipherAlgo;
    QString keyAgreementAlgo;
    QString hashAlgo;
    QString authenticationAlgo;
    QString sasAlgo;

    // Equal only when the flag and every name match.
    friend bool operator==(const ZrtpStats &, const ZrtpStats &) = default;
};
Q_DECLARE_METATYPE(ZrtpStats)
