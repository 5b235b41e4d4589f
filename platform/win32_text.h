// Texts at the Win32 boundary. Inside the programs a path or an argument is
// UTF-8; Win32's wide-character calls take UTF-16.
#ifndef TARVOSE_PLATFORM_WIN32_TEXT_H_
#define TARVOSE_PLATFORM_WIN32_TEXT_H_

#include <string>
#include <string_view>

namespace tarvo {

// UTF-16 for a text of bytes: each valid UTF-8 sequence gives its
// character; every other byte is read as a Windows-1252 character (texture
// names and older files are in that code page), so no text is ever refused
// and plain ASCII stays as it is.
std::wstring WideFromText(std::string_view text);

// UTF-8 for a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The form of a full path (as GetFullPathNameW gives it) that the system's
// wide calls take past 260 characters on every Windows, long paths enabled
// or not: "C:\maps\m1" is "\\?\C:\maps\m1", "\\server\share\m1" is
// "\\?\UNC\server\share\m1". A path in a device's form already ("\\?\",
// "\\.\") stays as it is, as does one that is not full.
std::wstring LongPathForm(std::wstring_view full_path);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_WIN32_TEXT_H_
