#pragma once

#include <memory>
#include <string>

namespace vorlane {

// Parameters of an account: a snapshot changed on a clone and applied whole.
class AccountParams {
public:
    std::shared_ptr<AccountParams> clone() const;

    // The chat conference server as a URI, empty when none.
    std::string getConferenceFactoryUri() const;
    // End-to-end key server; empty disables secure chat.
    std::string getQuorinServerUrl() const;
    void setQuorinServerUrl(const std::string &url);

private:
    friend class Core;
    std::string m_conferenceFactoryUri;
    std::string m_quorinServerUrl;
};

} // namespace vorlane
