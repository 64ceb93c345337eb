// Conversions between the program's UTF-8 strings and the wide strings of
// the Windows API, and Windows error codes as errno values.
#pragma once

#include <string>
#include <string_view>

std::wstring WidenUtf8(std::string_view text);
std::string NarrowToUtf8(std::wstring_view text);
// The errno value closest to a GetLastError code.
int ErrnoFromWindowsError(unsigned long error);
