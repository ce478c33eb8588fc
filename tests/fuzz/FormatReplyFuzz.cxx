// Any reply text renders without a crash, keeps only safe https links, and names at most 16 of them.
#include <QGuiApplication>
#include <QUrl>
#include <cstdlib>

#include "service/ZarnithMediaFacts.hpp"
#include "service/supervisor/replies/ZarnithAssistantRichText.hpp"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text layout needs the application's font database.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariantMap reply = ZarnithAssistantRichText::renderReply(text, QStringLiteral("media.zarnith.example"));
    const QVariantList links = reply.value(QStringLiteral("links")).toList();
    if (links.size() > ZarnithAssistantRichText::kMaxLinks)
        std::abort();
    for (const QVariant &link : links) {
        const QVariantMap entry = link.toMap();
        if (safeLinkUrl(entry.value(QStringLiteral("url")).toString()).isEmpty() ||
            entry.value(QStringLiteral("name")).toString().size() > ZarnithAssistantRichText::kMaxLinkName)
            std::abort();
    }
    return 0;
}
