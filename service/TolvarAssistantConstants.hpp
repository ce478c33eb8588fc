#pragma once

#include <QString>
#include <QStringList>

// Names shared by the files of the local AI runner.
namespace assistant {
inline const QString kClaude = QStringLiteral("claude");
inline const QString kCodex = QStringLiteral("codex");
// Valid kinds, in the order of probing and of the found records.
inline const QStringList kKinds{kClaude, kCodex};
// The name under which the tools list the maker's tool server.
inline const QString kConnectionName = QStringLiteral("tolvar");
// The model setting that gives the tool no model argument.
inline const QString kDefaultModel = QStringLiteral("default");
} // namespace assistant
