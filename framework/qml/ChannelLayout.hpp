#pragma once

#include <QObject>

// Size rules of the social inbox page: when the page shows one column at a time, how wide a message bubble is
// and how high a photo tile stands.
class ChannelLayout : public QObject {
    Q_OBJECT
public:
    // Narrower pages show the conversation list or the conversation, not both.
    static constexpr qreal kCompactBelow = 920;
    // Room for the selection check box and its spacing while messages are being selected.
    static constexpr qreal kSelectionRoom = 48;
    static constexpr qreal kAttachmentBubble = 344;
    static constexpr qreal kTextBubbleMinimum = 240;
    static constexpr qreal kTextBubbleShare = 0.76;
    static constexpr qreal kPhotoLoading = 220;
    static constexpr qreal kPhotoTallest = 320;

    explicit ChannelLayout(QObject *parent = nullptr);

    // Whether a page of that width is compact; an unknown width is not.
    [[nodiscard]] static bool isCompact(qreal pageWidth);
    // A bubble's width in a row of `rowWidth`: attachment-only messages are at most 344 px, text bubbles take
    // 76 % of the row but at least 240 px; neither is wider than the row less the selection room. Never negative.
    [[nodiscard]] static qreal bubble(qreal rowWidth, bool selecting, bool attachmentOnly);
    // A photo tile's height: 220 px until the image is ready, then the image's height at the tile's width, at
    // most 320 px.
    [[nodiscard]] static qreal photo(bool ready, qreal imageWidth, qreal imageHeight, qreal tileWidth);

    Q_INVOKABLE [[nodiscard]] bool compact(qreal pageWidth) const { return isCompact(pageWidth); }
    Q_INVOKABLE [[nodiscard]] qreal bubbleWidth(qreal rowWidth, bool selecting, bool attachmentOnly) const {
        return bubble(rowWidth, selecting, attachmentOnly);
    }
    Q_INVOKABLE [[nodiscard]] qreal photoHeight(bool ready, qreal imageWidth, qreal imageHeight,
                                                qreal tileWidth) const {
        return photo(ready, imageWidth, imageHeight, tileWidth);
    }
};
