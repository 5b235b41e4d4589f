#include "platform/text_file.h"

#include "platform/io_error.h"

namespace tarvo {

void WriteTextFile(Env& env, const std::string& path,
                   const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  const std::string temp = path + ".new";
  {
    std::unique_ptr<File> file = env.Open(temp, OpenMode::kTruncate);
    WriteAll(*file, text.data(), text.size());
    file->Sync();
    file->Close();
  }
  env.Rename(temp, path);
}

}  // namespace tarvo
