/*
 * Plain arithmetic without state; an unknown (NaN) measure gets a fixed answer.
 */
#include "framework/qml/ChannelLayout.hpp"

#include <algorithm>
#include <cmath>

ChannelLayout::ChannelLayout(QObject *parent)
    : QObject(parent) {}

bool ChannelLayout::isCompact(qreal pageWidth) {
    return !std::isnan(pageWidth) && pageWidth < kCompactBelow;
}

qreal ChannelLayout::bubble(qreal rowWidth, bool selecting, bool attachmentOnly) {
    if (std::isnan(rowWidth))
        return 0;
    const qreal room = rowWidth - (selecting ? kSelectionRoom : 0);
    // The share is taken of the whole row and the room caps it last: a row of 250 while selecting
    // gives 202, below the 240 minimum.
    const qreal wanted = attachmentOnly ? kAttachmentBubble : std::max(kTextBubbleMinimum, kTextBubbleShare * rowWidth);
    return std::max(qreal(0), std::min(room, wanted));
}

qreal ChannelLayout::photo(bool ready, qreal imageWidth, qreal imageHeight, qreal tileWidth) {
    if (!ready || std::isnan(imageWidth) || std::isnan(imageHeight) || std::isnan(tileWidth))
        return kPhotoLoading;
    // A 4000 by 3000 image at tile width 300 stands 225 high; the 1 avoids dividing by zero.
    return std::min(kPhotoTallest, std::max(qreal(0), imageHeight * tileWidth / std::max(qreal(1), imageWidth)));
}
