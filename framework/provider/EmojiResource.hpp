#pragma once

#include <QString>

// The emoji picker's catalogue and pictures (":/data/emoji/"): an external binary resource, "emoji.rcc" beside
// the executable, registered at start.
class EmojiResource {
public:
    static constexpr auto FileName = "emoji.rcc";

    // Registers the resource file (by default the one beside the executable) under `mapRoot`, once per file and
    // root; false when the file is missing or no resource.
    static bool registerFile(const QString &path = QString(), const QString &mapRoot = QString());
};
