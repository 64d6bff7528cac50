#pragma once
// Addresses the game opens in the platform's browser or store application. They are settings, never
// built from outside input; Application::OpenURL takes only http, https and the store's market scheme.
#include <string_view>

namespace sky::link_settings {

// The maker's developer page in the application store (the level selection's more-games button).
inline constexpr std::string_view kDeveloperPage = "market://dev?id=Skyline+Heroes+Studio";
// The maker's privacy-policy page (the privacy pop-up's link button).
inline constexpr std::string_view kPrivacyPolicyPage = "https://www.skylineheroes.com/privacy-policy";

}  // namespace sky::link_settings
