// The emoji and label helpers that the views call on the service: pure functions of their arguments, the emoji
// catalogue and the current time.
#include "service/TolvarService.hpp"
#include "service/display/EmojiCatalog.hpp"
#include "service/display/MessageLabels.hpp"

QString TolvarService::messageDate(const QString &value) const {
    return MessageLabels::messageDate(value);
}

QString TolvarService::messageDay(const QString &value) const {
    return MessageLabels::messageDay(value);
}

QVariantList TolvarService::emojiSearch(const QString &query, const QString &category, int tone) const {
    return EmojiCatalog::shared().search(query, category, tone);
}

QString TolvarService::emojiImage(const QString &emoji) const {
    return EmojiCatalog::shared().image(emoji);
}

QString TolvarService::emojiText(const QString &text, int size) const {
    return EmojiCatalog::shared().richText(text, size);
}

QString TolvarService::providerReceipt(const QString &status) const {
    return MessageLabels::providerReceipt(status);
}
