#pragma once

#include <QtQml/qqml.h>

#include "framework/list/KeyedRowModel.hpp"
#include "service/TolvarService.hpp"
#include "service/messaging/rows/TeamRows.hpp"

#include <desktop/WaveFileRecorder.hpp>

// Module "Vorlane": the business service singleton `Tolvar`, made on first use with the engine as parent.
struct TolvarType {
    Q_GADGET
    QML_FOREIGN(TolvarService)
    QML_NAMED_ELEMENT(Tolvar)
    QML_SINGLETON
public:
    static TolvarService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine) {
        return TolvarService::create(qmlEngine, jsEngine);
    }
};

// Module "Vorlane": the WAV recorder of the business voice recorder dialog.
struct WaveFileRecorderType {
    Q_GADGET
    QML_FOREIGN(desktop::WaveFileRecorder)
    QML_NAMED_ELEMENT(WaveFileRecorder)
};

// Module "Vorlane": rows of plain maps that views update without a reset (the messaging page's lists).
struct KeyedRowModelType {
    Q_GADGET
    QML_FOREIGN(KeyedRowModel)
    QML_NAMED_ELEMENT(KeyedRowModel)
};

// Module "Vorlane": the team chat views' maps as typed rows.
struct TeamRowsType {
    Q_GADGET
    QML_FOREIGN(TeamRows)
    QML_NAMED_ELEMENT(TeamRows)
    QML_SINGLETON
};

struct TeamMessageRowType {
    Q_GADGET
    QML_FOREIGN(TeamMessageRow)
    QML_VALUE_TYPE(teamMessage)
};

struct TeamConversationRowType {
    Q_GADGET
    QML_FOREIGN(TeamConversationRow)
    QML_VALUE_TYPE(teamConversation)
};

struct AttachmentLinkRowType {
    Q_GADGET
    QML_FOREIGN(AttachmentLinkRow)
    QML_VALUE_TYPE(attachmentLink)
};

struct ReactionBadgeRowType {
    Q_GADGET
    QML_FOREIGN(ReactionBadgeRow)
    QML_VALUE_TYPE(reactionBadge)
};
