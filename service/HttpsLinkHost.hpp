#pragma once

#include <QString>

class QUrl;

// The host a link names, decoded and in lower case, when the link is a valid https one with a host and without user
// information; an empty text for any other link. The first check of every link an outside party hands over.
[[nodiscard]] QString httpsLinkHost(const QUrl &url);
