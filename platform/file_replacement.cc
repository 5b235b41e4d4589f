#include "platform/file_replacement.h"

#include <random>

#include "common/paths.h"
#include "platform/io_error.h"

namespace tarvo {
namespace {

// Tries of fresh names before giving up: each one is taken only when
// somebody is creating files of exactly that name, so a few suffice.
constexpr int kNameTries = 64;
// The part of the file's name that goes into the temporary name, short
// enough that the whole name stays within the 255 bytes of a file name.
constexpr std::size_t kNamePartLength = 200;

// ".<name>.<random>.tmp": hidden, never the name of the file or of a map,
// and a new random part for each try.
std::string TemporaryName(const std::string& target, std::mt19937_64& random) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".";
  name += FileNamePart(target).substr(0, kNamePartLength);
  name += ".";
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int i = 0; i < 10; ++i) name += kLetters[letter(random)];
  return FolderPart(target) + name + ".tmp";
}

}  // namespace

FileReplacement::FileReplacement(Env& env, const std::string& path)
    : env_(env), target_(env.ResolveLinks(path)), folder_(FolderPart(target_)) {
  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int i = 0; i < kNameTries && !file_; ++i) {
    temp_ = TemporaryName(target_, random);
    file_ = env_.CreateNew(temp_);
  }
  if (!file_) {
    throw IoError("create a temporary file in", folder_.empty() ? "." : folder_,
                  "every name tried was taken");
  }
}

FileReplacement::~FileReplacement() {
  if (!committed_) Discard();
}

void FileReplacement::Discard() {
  // A failure here must not hide the one that made the replacement fail.
  try {
    file_.reset();
    env_.Remove(temp_);
  } catch (const IoError&) {
  }
}

void FileReplacement::Commit(File* open_target) {
  Commit(env_.AttributesOf(target_), open_target);
}

void FileReplacement::Commit(const FileAttributes& attributes, File* open_target) {
#ifdef _WIN32
  constexpr bool kOpenFilesStayInPlace = true;
#else
  constexpr bool kOpenFilesStayInPlace = false;
#endif
  try {
    file_->SetAttributes(attributes);
    file_->Sync();
    file_->Close();
    if (open_target != nullptr && kOpenFilesStayInPlace) open_target->Close();
    env_.Rename(temp_, target_);
    if (open_target != nullptr && !kOpenFilesStayInPlace) open_target->Close();
  } catch (...) {
    Discard();
    committed_ = true;  // discarded already
    throw;
  }
  committed_ = true;
  env_.SyncFolder(folder_);
}

void ReplaceFileContent(Env& env, const std::string& path, std::string_view content) {
  FileReplacement replacement(env, path);
  WriteAll(replacement.file(), content.data(), content.size());
  replacement.Commit();
}

}  // namespace tarvo
