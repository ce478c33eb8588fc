#pragma once

#include <QObject>

// The width of a chat message bubble in its row: wide enough for its text, at least a minimum (wider with
// attachment tiles), at most four fifths of the row, and never closer than 20 px to the row's edges.
class BubbleWidth : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kInset = 20;
    static constexpr qreal kTextPadding = 32;
    static constexpr qreal kMinimum = 220;
    static constexpr qreal kMinimumWithAttachments = 304;
    static constexpr qreal kShare = 0.8;

    explicit BubbleWidth(QObject *parent = nullptr);

    // `rowWidth` is the row's width, `textWidth` the natural width of the text laid out without wrapping.
    // Never negative; an unknown (NaN) text width counts as no text.
    [[nodiscard]] static qreal preferred(qreal rowWidth, qreal textWidth, bool attachments);

    Q_INVOKABLE [[nodiscard]] qreal width(qreal rowWidth, qreal textWidth, bool attachments) const {
        return preferred(rowWidth, textWidth, attachments);
    }
};
