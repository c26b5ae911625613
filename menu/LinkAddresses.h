// The web pages the settings link to: the project's own documentation pages
// (docs/privacy.md and docs/rate.md as published). Change them here and
// nowhere else.
#pragma once

// FIXME: the host is a placeholder until the documentation is published;
// only the path part (docs/...) is settled.
inline constexpr const char* PRIVACY_POLICY_URL = "https://diction.example.org/docs/privacy.html";
inline constexpr const char* STORE_PAGE_URL = "https://diction.example.org/docs/rate.html";
