#pragma once

#include <QString>

// What activating a link of a rich text does. The one place that decides it: every clickable text of the
// interface goes through UtilsCpp.activateLink, which acts on this answer.
class LinkActivation {
public:
    enum class Action {
        Call,    // sip and sips: a call to the whole link
        Desktop, // http, https, mailto and tel: the desktop's handler
        Refuse,  // anything else (file, smb, no scheme, custom schemes): only logged
    };

    // The target is parsed as a URL and its scheme compared exactly, never by prefix.
    [[nodiscard]] static Action actionFor(const QString &link);
};
