/*
 * Parses a link strictly and picks the action from its scheme, refusing whatever matches no rule.
 */
#include "framework/text/LinkActivation.hpp"

#include <QUrl>

LinkActivation::Action LinkActivation::actionFor(const QString &link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return Action::Refuse;
    // QUrl keeps schemes in lower case.
    const QString scheme = url.scheme();
    // A link like "sip:bob" has no "//", so QUrl keeps "bob" as the path and leaves the host
    // empty. The path is therefore what must be present here, and the host for http.
    if (scheme == QLatin1String("sip") || scheme == QLatin1String("sips"))
        return url.path().isEmpty() ? Action::Refuse : Action::Call;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? Action::Refuse : Action::Desktop;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return url.path().isEmpty() ? Action::Refuse : Action::Desktop;
    return Action::Refuse;
}
