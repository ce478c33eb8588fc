/*
 * Works out a bubble's width from plain numbers, without any state.
 */
#include "framework/qml/BubbleWidth.hpp"

#include <algorithm>
#include <cmath>

BubbleWidth::BubbleWidth(QObject *parent)
    : QObject(parent) {}

qreal BubbleWidth::preferred(qreal rowWidth, qreal textWidth, bool attachments) {
    if (std::isnan(rowWidth))
        return 0;
    const qreal text = std::isnan(textWidth) ? 0 : textWidth;
    const qreal minimum = attachments ? kMinimumWithAttachments : kMinimum;
    const qreal wanted = std::max(minimum, std::min(text + kTextPadding, kShare * rowWidth));
    // The row's limit comes last and beats the minimum: a row of 200 gives 180, not 220.
    return std::max(qreal(0), std::min(rowWidth - kInset, wanted));
}
