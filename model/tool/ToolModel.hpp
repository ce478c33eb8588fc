#pragma once

#include <QString>
#include <memory>

namespace vorlane {
class Config;
}

// Static helpers that run on the library thread.
class ToolModel {
public:
    [[nodiscard]] static QString computeUserAgent(const std::shared_ptr<vorlane::Config> &config);
    static void updateCodecs();
    static void loadDownloadedCodecs();
};
