// Conversions between the program's texts and Qt's strings, made only at
// the widget boundary.
//
// Texts read from maps, definitions and the library are Windows-1252 byte
// strings; paths are byte strings in the file system's encoding.
#ifndef TARVOSE_WIZARD_ANSI_TEXT_H_
#define TARVOSE_WIZARD_ANSI_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace tarvo {

// Every byte has a character: the five bytes that Windows-1252 leaves
// undefined map to the control characters of the same number, so any byte
// string survives the way there and back.
QString AnsiToQt(std::string_view text);
// Characters outside Windows-1252 become "?".
std::string QtToAnsi(const QString& text);

QString PathToQt(std::string_view path);
std::string QtToPath(const QString& path);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_ANSI_TEXT_H_
