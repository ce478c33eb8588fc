#pragma once

#include <QString>
#include <QVariantMap>

// The composer's send as the messaging page shows it: whether one runs, its upload progress and status text, the
// generation that voids the steps of an older send, and the open room's saved team message offered for a retry with
// the generation that voids an older one's replies.
class SendProgress {
public:
    bool sending = false;
    double uploadProgress = 0;
    QString uploadStatus;
    // Advanced by every send and every sign-out.
    quint32 generation = 0;
    QVariantMap pendingTeamMessage;
    // Advanced whenever the pending team message is replaced.
    quint32 pendingGeneration = 0;

    // A send ended or was interrupted: nothing runs, no status shows.
    void stop() {
        sending = false;
        uploadStatus.clear();
    }
};
