#include "game/wrapper_script.h"

#include <algorithm>
#include <optional>

#include "game/engine_names.h"
#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

using Variables = std::map<std::string, std::string>;
using Command = std::vector<std::string>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (char c : text) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

// Words that leave the next word in command position.
bool IsReservedWord(std::string_view word) {
  for (std::string_view reserved :
       {"if", "then", "else", "elif", "do", "while", "until", "!", "{"}) {
    if (word == reserved) return true;
  }
  return false;
}

bool IsDeclaration(std::string_view word) {
  return word == "export" || word == "readonly" || word == "local";
}

// What one reading of a script may spend: values that double at each line
// (a=$a$a) would otherwise take all memory within a few dozen lines.
struct Budget {
  std::size_t expansions_left = kMaxWrapperExpansions;
  std::size_t variable_bytes = 0;  // names and values of the variables set
  bool exceeded = false;
};

// Splits a script into commands, expanding words as the shell does (as far
// as wrappers need) and carrying out variable assignments on the way, so
// that each command sees the values set before it. Once a word, a value or
// all values together grow past their limit, or the script expands too
// often, reading stops and the budget says so.
class ScriptReader {
 public:
  ScriptReader(std::string_view text, const Variables& variables, Budget& budget)
      : text_(text), own_variables_(variables), variables_(&own_variables_), budget_(budget) {
    for (const auto& [name, value] : own_variables_)
      budget_.variable_bytes += name.size() + value.size();
  }

  // Calls `visit` with the words of every command, in order.
  template <typename Visit>
  void ForEachCommand(Visit visit) {
    while (pos_ < text_.size() && !budget_.exceeded) {
      char c = text_[pos_];
      if (IsBlank(c)) {
        EndWord();
        ++pos_;
      } else if (c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')') {
        EndWord();
        ++pos_;
        EndCommand(visit);
      } else if (c == '#' && !have_word_) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '\\') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] != '\n') Append(text_[pos_]);
        ++pos_;
      } else if (c == '\'') {
        ReadSingleQuoted();
      } else if (c == '"') {
        ReadDoubleQuoted();
      } else if (c == '$' || c == '`') {
        std::string value = ReadExpansion();
        if (assignment_) {
          Grow(word_, value);
        } else {
          // Unquoted, the value is split into words at its blanks.
          for (char v : value) {
            if (IsBlank(v) || v == '\n') {
              EndWord();
            } else {
              Append(v);
            }
          }
        }
      } else {
        if (c == '=' && !assignment_ && command_position_ && IsName(word_)) {
          assignment_ = true;
        }
        Append(c);
        ++pos_;
      }
    }
    if (budget_.exceeded) return;
    EndWord();
    EndCommand(visit);
  }

 private:
  // A reader of a word inside "${...}": it shares the script's variables
  // and budget.
  ScriptReader(std::string_view text, ScriptReader& outer)
      : text_(text), variables_(outer.variables_), budget_(outer.budget_) {}

  // Appends `add` to `text` when the result stays within a value's limit;
  // otherwise marks the budget exceeded (and `text` is left as it was).
  bool Grow(std::string& text, std::string_view add) {
    if (budget_.exceeded || text.size() + add.size() > kMaxWrapperValueBytes) {
      budget_.exceeded = true;
      return false;
    }
    text += add;
    return true;
  }

  void Append(char c) {
    Grow(word_, std::string_view(&c, 1));
    have_word_ = true;
  }

  // Sets a variable, keeping all values together within their limit.
  void Assign(const std::string& name, const std::string& value) {
    auto [it, added] = variables_->try_emplace(name);
    const std::size_t old_bytes = added ? 0 : name.size() + it->second.size();
    const std::size_t new_bytes = name.size() + value.size();
    if (budget_.variable_bytes - old_bytes + new_bytes > kMaxWrapperVariableBytes) {
      if (added) variables_->erase(it);
      budget_.exceeded = true;
      return;
    }
    budget_.variable_bytes = budget_.variable_bytes - old_bytes + new_bytes;
    it->second = value;
  }

  void EndWord() {
    if (!have_word_) return;
    if (assignment_) {
      std::size_t equals = word_.find('=');
      Assign(word_.substr(0, equals), word_.substr(equals + 1));
    } else if (command_position_ && command_.empty() &&
               (IsReservedWord(word_) || IsDeclaration(word_))) {
      // Leaves the next word in command position.
    } else {
      // An empty word is kept only when quoted: "" is an argument.
      command_.push_back(word_);
      command_position_ = false;
    }
    word_.clear();
    have_word_ = false;
    assignment_ = false;
  }

  template <typename Visit>
  void EndCommand(Visit& visit) {
    if (!command_.empty()) visit(command_);
    command_.clear();
    command_position_ = true;
  }

  void ReadSingleQuoted() {
    have_word_ = true;
    ++pos_;
    const std::size_t end = std::min(text_.find('\'', pos_), text_.size());
    Grow(word_, text_.substr(pos_, end - pos_));
    pos_ = end + 1;
  }

  void ReadDoubleQuoted() {
    have_word_ = true;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size()) {
        char next = text_[pos_ + 1];
        if (next == '\n') {
          pos_ += 2;
          continue;
        }
        if (next == '$' || next == '`' || next == '"' || next == '\\') {
          Grow(word_, std::string_view(&next, 1));
          pos_ += 2;
          continue;
        }
        Grow(word_, std::string_view(&c, 1));
        ++pos_;
      } else if (c == '$' || c == '`') {
        Grow(word_, ReadExpansion());
      } else {
        Grow(word_, std::string_view(&c, 1));
        ++pos_;
      }
      if (budget_.exceeded) return;
    }
    ++pos_;
  }

  std::string Value(const std::string& name) const {
    auto found = variables_->find(name);
    return found == variables_->end() ? std::string() : found->second;
  }

  std::optional<std::string> ValueIfSet(const std::string& name) const {
    auto found = variables_->find(name);
    if (found == variables_->end()) return std::nullopt;
    return found->second;
  }

  // Skips from an opening bracket to the one that closes it.
  void SkipBalanced(char open, char close) {
    int depth = 0;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == open) ++depth;
      if (c == close && --depth == 0) return;
    }
  }

  // At "$" or "`": the value the expansion stands for. Command
  // substitutions are not run: they stand for nothing.
  std::string ReadExpansion() {
    if (budget_.expansions_left == 0) {
      budget_.exceeded = true;
      pos_ = text_.size();
      return {};
    }
    --budget_.expansions_left;
    if (text_[pos_] == '`') {
      std::size_t end = text_.find('`', pos_ + 1);
      pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      return {};
    }
    ++pos_;  // "$"
    if (pos_ >= text_.size()) return "$";
    char c = text_[pos_];
    if (c == '(') {
      SkipBalanced('(', ')');
      return {};
    }
    if (c == '{') return ReadBracedExpansion();
    if (IsNameStart(c)) {
      std::size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      return Value(std::string(text_.substr(start, pos_ - start)));
    }
    if (c == '0') {
      ++pos_;
      return Value("0");
    }
    if ((c >= '1' && c <= '9') || c == '@' || c == '*' || c == '#' || c == '?' || c == '$' ||
        c == '!' || c == '-') {
      ++pos_;  // the script's arguments and the shell's own values
      return {};
    }
    return "$";
  }

  // At "{" after "$": "${NAME}", "${NAME:-word}", "${NAME-word}",
  // "${NAME:=word}", "${NAME:+word}"; any other form stands for nothing.
  std::string ReadBracedExpansion() {
    std::size_t start = pos_ + 1;
    SkipBalanced('{', '}');
    std::string_view inside = text_.substr(start, pos_ - 1 - start);
    std::size_t name_end = 0;
    while (name_end < inside.size() && IsNameChar(inside[name_end])) {
      ++name_end;
    }
    std::string name(inside.substr(0, name_end));
    if (!IsName(name)) return {};
    std::string_view rest = inside.substr(name_end);
    if (rest.empty()) return Value(name);
    bool colon = rest[0] == ':';
    if (colon) rest.remove_prefix(1);
    if (rest.empty()) return {};
    char op = rest[0];
    std::string word = ExpandText(rest.substr(1));
    std::optional<std::string> value = ValueIfSet(name);
    bool set = value.has_value() && (!colon || !value->empty());
    switch (op) {
      case '-':
        return set ? *value : word;
      case '=':
        if (!set) Assign(name, word);
        return set ? *value : word;
      case '+':
        return set ? word : std::string();
      default:
        return {};
    }
  }

  // The expansions of a word inside "${...}", quotes removed.
  std::string ExpandText(std::string_view text) {
    ScriptReader inner(text, *this);
    std::string result;
    while (inner.pos_ < text.size() && !budget_.exceeded) {
      char c = text[inner.pos_];
      if (c == '$' || c == '`') {
        Grow(result, inner.ReadExpansion());
      } else {
        if (c != '"' && c != '\'') Grow(result, std::string_view(&c, 1));
        ++inner.pos_;
      }
    }
    return result;
  }

  std::string_view text_;
  Variables own_variables_;
  Variables* variables_;
  Budget& budget_;
  std::size_t pos_ = 0;
  std::string word_;
  bool have_word_ = false;
  bool assignment_ = false;
  bool command_position_ = true;
  Command command_;
};

bool NamesEngine(std::string_view word) {
  return EngineKindOf(FileNamePart(word)) != EngineKind::kNone;
}

// The engine, settings and folder of `command` from its word `engine`.
WrapperScript EngineCommand(const Command& command, std::size_t engine, const std::string& folder) {
  WrapperScript script;
  script.engine = command[engine];
  script.folder = folder;
  for (std::size_t i = engine + 1; i + 2 < command.size(); ++i) {
    if (SameTextAscii(command[i], "+set") || SameTextAscii(command[i], "+seta")) {
      script.settings.emplace_back(command[i + 1], command[i + 2]);
      i += 2;
    }
  }
  return script;
}

}  // namespace

std::string WrapperScript::Setting(std::string_view name) const {
  std::string value;
  for (const auto& [setting, setting_value] : settings) {
    if (SameTextAscii(setting, name)) value = setting_value;
  }
  return value;
}

WrapperScript ReadWrapperScript(std::string_view text, const Variables& variables) {
  std::optional<WrapperScript> first_exec;
  std::optional<WrapperScript> first_plain;
  std::string folder;
  Budget budget;
  ScriptReader reader(text, variables, budget);
  reader.ForEachCommand([&](const Command& command) {
    if (command[0] == "cd" && command.size() > 1) folder = command[1];
    if (command[0] == "exec") {
      if (first_exec) return;
      for (std::size_t i = 1; i < command.size(); ++i) {
        if (NamesEngine(command[i])) {
          first_exec = EngineCommand(command, i, folder);
          return;
        }
      }
    } else if (!first_plain && NamesEngine(command[0])) {
      first_plain = EngineCommand(command, 0, folder);
    }
  });
  if (budget.exceeded) {
    WrapperScript refused;
    refused.understood = false;
    return refused;
  }
  if (first_exec) return *first_exec;
  if (first_plain) return *first_plain;
  return {};
}

}  // namespace tarvo
