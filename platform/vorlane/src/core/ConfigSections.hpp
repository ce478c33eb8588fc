#pragma once

// Sections of the configuration file the engine reads and writes.
namespace vorlane::section {

inline constexpr const char *kSip = "sip";
inline constexpr const char *kMisc = "misc";
inline constexpr const char *kSound = "sound";
inline constexpr const char *kVideo = "video";
inline constexpr const char *kApp = "app";
inline constexpr const char *kStorage = "storage";
// Defaults of new accounts and of their NAT policy.
inline constexpr const char *kAccountDefaults = "proxy_default_values";
inline constexpr const char *kNatPolicyDefaults = "default_nat_policy_values";

} // namespace vorlane::section
