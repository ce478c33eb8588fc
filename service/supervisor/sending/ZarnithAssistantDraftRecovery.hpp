#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

namespace ZarnithAssistantDraftRecovery {

// Moves the attachment selection saved for conversation `from` to conversation `to`: the private copies
// are copied under new ids and verified on the global pool, the new selection (never sealed) is stored,
// then the old one is cleared and its copies deleted. Each step checks what an earlier attempt did, so an
// interrupted move completes when run again. `done` runs at most once, and not at all once `stillValid`
// answers false.
void move(const QString &storageKey, const QUrl &apiBase, const QString &folder, const QString &from, const QString &to,
          SecureReadFunction read, SecureWriteFunction write, std::function<bool()> stillValid,
          std::function<void(bool ok)> done);

} // namespace ZarnithAssistantDraftRecovery
