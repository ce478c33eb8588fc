#pragma once

#include <QString>

// The emoji picker's catalogue and pictures (":/data/emoji/"): an external binary resource, "emoji.rcc" beside
// the executable, registered when something first reads them (mapped at start, the lookups of every other resource
// path read its tree and kept megabytes of it resident).
class EmojiResource {
public:
    static constexpr auto FileName = "emoji.rcc";

    // Registers the resource file (by default the one beside the executable) under `mapRoot`, once per file and
    // root; false when the file is missing or no resource.
    static bool registerFile(const QString &path = QString(), const QString &mapRoot = QString());
    // Registers the file beside the executable unless the catalogue is there already (registered, or compiled into
    // the program); false when it stays missing.
    static bool ensureRegistered();
};
