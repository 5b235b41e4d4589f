#include "platform/text_file.h"

#include "platform/file_replacement.h"

namespace tarvo {

void WriteTextFile(Env& env, const std::string& path, const std::vector<std::string>& lines) {
  TextFileText text;
  for (const std::string& line : lines) text.AddLine({line});
  text.WriteTo(env, path);
}

void TextFileText::AddLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) text_.append(piece);
  text_.append("\r\n");
}

void TextFileText::WriteTo(Env& env, const std::string& path) const {
  ReplaceFileContent(env, path, text_);
}

}  // namespace tarvo
