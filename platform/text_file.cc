#include "platform/text_file.h"

#include "platform/file_replacement.h"

namespace tarvo {

void WriteTextFile(Env& env, const std::string& path,
                   const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  ReplaceFileContent(env, path, text);
}

}  // namespace tarvo
