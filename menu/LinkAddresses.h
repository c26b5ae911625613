// The pages the settings link to. They are installed with the application
// (docs/*.html, in share/doc/diction/) and opened as file addresses, so they
// exist wherever the application does and need no network. Change them here
// and nowhere else.
#pragma once

#include <string>

#include "platform/Application.h"
#include "platform/Files.h"

inline constexpr const char* PRIVACY_POLICY_PAGE = "privacy.html";
// About the application, feedback and the rating ("Оценить приложение").
inline constexpr const char* ABOUT_PAGE = "about.html";

// The file:// address of a page; empty when the page is not installed (the
// link then does nothing).
inline std::string linkAddressFor(const char* page) {
    const std::string path = pf::FileUtils::getInstance().documentPath(page);
    return path.empty() ? std::string() : pf::Application::fileURL(path);
}
