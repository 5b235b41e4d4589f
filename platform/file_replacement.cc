#include "platform/file_replacement.h"

#include <random>

#include "platform/paths.h"
#include "platform/io_error.h"

namespace tarvo {
namespace {

// Tries of fresh names before giving up: each one is taken only when
// somebody is creating files of exactly that name, so a few suffice.
constexpr int kNameTries = 64;
// The part of the file's name that goes into the temporary name, short
// enough that the whole name stays within the 255 bytes of a file name.
constexpr std::size_t kNamePartLength = 200;

// The source of the temporary names: one generator a thread, seeded once
// from the system's random device (seeding it anew for every file cost
// more than writing a small file).
std::mt19937_64& NameRandom() {
  thread_local std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  }();
  return random;
}

// ".<name>.<random>.tmp": hidden, never the name of the file or of a map,
// and a new random part for each try: ten letters or digits from one
// 64-bit draw.
std::string TemporaryName(const std::string& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::string name = ".";
  name += FileNamePart(target).substr(0, kNamePartLength);
  name += ".";
  std::uint64_t draw = NameRandom()();
  for (int i = 0; i < 10; ++i, draw /= kLetterCount) name += kLetters[draw % kLetterCount];
  return FolderPart(target) + name + ".tmp";
}

}  // namespace

FileReplacement::FileReplacement(Env& env, const std::string& path)
    : env_(env), target_(env.ResolveLinks(path)), folder_(FolderPart(target_)) {
  for (int i = 0; i < kNameTries && !file_; ++i) {
    temp_ = TemporaryName(target_);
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
