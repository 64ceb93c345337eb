#pragma once

#include <string_view>

// The maker's notice: the banner's second line and row 25 of the status
// image, whose byte count depends on it being exactly 31 characters.
constexpr std::string_view MakersNotice = "Copyright 2026 QuillMap authors";
static_assert(MakersNotice.size() == 31);
