#include "game/shader_script.h"

#include <optional>

#include "game/texture_name.h"

namespace tarvo {
namespace {

struct Word {
  std::string text;
  bool starts_line = false;  // a line end lies between it and the word before
};

// Splits a script into words, skipping blanks and comments.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  std::optional<Word> Next() {
    bool new_line = at_start_;
    at_start_ = false;
    for (;;) {
      while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') {
        if (text_[pos_] == '\n') new_line = true;
        ++pos_;
      }
      if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      if (text_.substr(pos_, 2) == "/*") {
        const std::size_t end = text_.find("*/", pos_ + 2);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
        for (; pos_ < stop; ++pos_) new_line |= text_[pos_] == '\n';
        continue;
      }
      break;
    }
    if (pos_ >= text_.size()) return std::nullopt;
    Word word;
    word.starts_line = new_line;
    if (text_[pos_] == '"') {
      const std::size_t end = text_.find_first_of("\"\n", pos_ + 1);
      const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
      word.text = text_.substr(pos_ + 1, stop - pos_ - 1);
      pos_ = stop < text_.size() && text_[stop] == '"' ? stop + 1 : stop;
      return word;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') ++pos_;
    word.text = text_.substr(start, pos_ - start);
    return word;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool at_start_ = true;
};

// Reads the rest of a body whose "{" was just read, up to its closing "}",
// filling `shader`; marks the shader incomplete when the text ends first.
void ReadBody(WordReader& words, ShaderPictures& shader) {
  int depth = 1;
  std::optional<Word> word = words.Next();
  while (word) {
    if (word->text == "{") {
      ++depth;
    } else if (word->text == "}") {
      if (--depth == 0) return;
    } else {
      const std::string key = NameKey(word->text);
      const bool editor = depth == 1 && key == "qer_editorimage" && shader.editor_image.empty();
      const bool stage = depth == 2 && shader.stage_image.empty() &&
                         (key == "map" || key == "clampmap" || key == "animmap");
      if (editor || stage) {
        word = words.Next();
        if (!word) break;
        if (word->starts_line) continue;  // no value: the word is the next directive
        if (key == "animmap") {           // the frequency, then the frames
          word = words.Next();
          if (!word) break;
          if (word->starts_line) continue;
        }
        if (editor) shader.editor_image = word->text;
        if (stage && !word->text.empty() && word->text.front() != '$') {
          shader.stage_image = word->text;
        }
      }
    }
    word = words.Next();
  }
  shader.complete = false;
}

}  // namespace

std::vector<ShaderPictures> ReadShaderScript(std::string_view text) {
  std::vector<ShaderPictures> shaders;
  WordReader words(text);
  std::optional<Word> word = words.Next();
  while (word) {
    if (word->text == "}") {
      word = words.Next();
      continue;
    }
    ShaderPictures shader;
    if (word->text != "{") {
      shader.name = word->text;
      word = words.Next();
      if (!word || word->text != "{") {
        // A name without a body defines nothing; what follows may be the
        // next shader.
        continue;
      }
    }
    ReadBody(words, shader);
    const bool named = !shader.name.empty();
    const bool complete = shader.complete;
    if (named) shaders.push_back(std::move(shader));
    if (!complete) break;
    word = words.Next();
  }
  return shaders;
}

}  // namespace tarvo
