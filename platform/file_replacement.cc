#include "platform/file_replacement.h"

#include <random>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/text_compare.h"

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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 10;
constexpr std::string_view kTemporaryEnd = ".tmp";

// ".<name>.<random>.tmp": hidden, never the name of the file or of a map,
// and a new random part for each try: ten letters or digits from one
// 64-bit draw.
std::string TemporaryName(const std::string& target_name) {
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::string name = ".";
  name += target_name.substr(0, kNamePartLength);
  name += ".";
  std::uint64_t draw = NameRandom()();
  for (std::size_t i = 0; i < kRandomLength; ++i, draw /= kLetterCount) {
    name += kLetters[draw % kLetterCount];
  }
  return name + std::string(kTemporaryEnd);
}

// The names of files are compared as the system compares them: on Windows
// without regard to the case of ASCII letters (another case of any other
// letter is taken for another name, so that such a file is left alone).
bool SameFileName(std::string_view a, std::string_view b) {
#ifdef _WIN32
  return SameTextAscii(a, b);
#else
  return a == b;
#endif
}

}  // namespace

bool IsTemporaryNameOf(std::string_view candidate, const std::string& target_name) {
  // A name cut to fit is shared by every name that starts alike: none of
  // those is told apart from another's.
  if (target_name.size() > kNamePartLength) return false;
  const std::size_t size = 1 + target_name.size() + 1 + kRandomLength + kTemporaryEnd.size();
  if (candidate.size() != size || candidate[0] != '.' ||
      !SameFileName(candidate.substr(1, target_name.size()), target_name) ||
      candidate[1 + target_name.size()] != '.' ||
      candidate.substr(size - kTemporaryEnd.size()) != kTemporaryEnd) {
    return false;
  }
  const std::string_view random = candidate.substr(2 + target_name.size(), kRandomLength);
  return random.find_first_not_of(std::string_view(kLetters, sizeof kLetters - 1)) ==
         std::string_view::npos;
}

int RemoveLeftoverTemporaries(Folder& folder, const std::string& name) {
  int removed = 0;
  // The clean-up is no part of the replacement's work: a failure of it
  // (a folder that cannot be listed, a file that cannot be removed) leaves
  // the leftover for the next time and does not stop the update.
  try {
    for (const std::string& entry : folder.Names()) {
      if (!IsTemporaryNameOf(entry, name)) continue;
      try {
        if (folder.RemoveOrphan(entry)) ++removed;
      } catch (const IoError&) {
      }
    }
  } catch (const IoError&) {
  }
  return removed;
}

FileLocation LocateFile(Env& env, const std::string& path, FolderLinks links) {
  // Followed once: either the link at the name, to a path without links,
  // in which a link found on the way can only be a swap; or the folder's
  // links, one entry at a time, by the walk that opens it.
  const std::string real = env.ResolveLinks(path);
  FileLocation location;
  location.folder = env.OpenFolder(FolderPart(real), real == path ? links : FolderLinks::kNone);
  location.name = FileNamePart(real);
  if (location.name.empty()) throw IoError("open", path, "no file name");
  return location;
}

FileReplacement::FileReplacement(Env& env, const std::string& path) : folder_(nullptr) {
  FileLocation location = LocateFile(env, path);
  owned_folder_ = std::move(location.folder);
  folder_ = owned_folder_.get();
  name_ = std::move(location.name);
  std::unique_ptr<File> original = folder_->Open(name_, OpenMode::kRead);
  if (original) {
    Remember(original.get());
    original->Close();
  } else {
    attributes_ = env.NewFileAttributes();
  }
  CreateTemporary();
}

FileReplacement::FileReplacement(Env& env, Folder& folder, std::string name, File* original)
    : folder_(&folder), name_(std::move(name)) {
  if (original != nullptr) {
    Remember(original);
  } else {
    attributes_ = env.NewFileAttributes();
  }
  CreateTemporary();
}

void FileReplacement::Remember(File* original) {
  identity_ = original->Identity();
  attributes_ = original->Attributes();
}

void FileReplacement::CreateTemporary() {
  const std::string folder = folder_->path().empty() ? "." : folder_->path();
  for (int i = 0; i < kNameTries && !file_; ++i) {
    temp_ = TemporaryName(name_);
    try {
      file_ = folder_->CreateTemporary(temp_, named_);
    } catch (const IoError& e) {
      // The copy's name is one the user never chose: the error names the
      // folder, where the fault lies (one the user may not write into).
      throw IoError("create a temporary file in", folder, e.message());
    }
  }
  if (!file_) throw IoError("create a temporary file in", folder, "every name tried was taken");
}

FileReplacement::~FileReplacement() {
  if (!committed_) Discard();
}

void FileReplacement::Discard() {
  // A failure here must not hide the one that made the replacement fail.
  try {
    file_.reset();
    if (named_) folder_->Remove(temp_);
  } catch (const IoError&) {
  }
}

void FileReplacement::CheckNameStillLeadsToOriginal() {
  const std::optional<FileIdentity> now = folder_->IdentityOf(name_);
  if (now == identity_) return;
  throw IoError("replace", target(),
                identity_ ? "the name no longer leads to the file that was opened (it was "
                            "moved, replaced or made a link meanwhile); nothing was written"
                          : "a file of that name appeared meanwhile; nothing was written");
}

void FileReplacement::Commit(File* open_target) { Commit(attributes_, open_target); }

void FileReplacement::Commit(const FileAttributes& attributes, File* open_target) {
#ifdef _WIN32
  constexpr bool kOpenFilesStayInPlace = true;
#else
  constexpr bool kOpenFilesStayInPlace = false;
#endif
  try {
    file_->SetAttributes(attributes);
    file_->Sync();
    CheckNameStillLeadsToOriginal();
    if (open_target != nullptr && kOpenFilesStayInPlace) open_target->Close();
    // A nameless file gets its name only now (on Windows it loses its mark
    // for deletion), right before the rename with only its closing between
    // the two, so that a run killed before leaves nothing; a name someone
    // took meanwhile is passed over. (A swap of the name after the check
    // above is harmless: the
    // rename replaces the entry in this folder, a link too, and never
    // writes through it.)
    for (int i = 0; !named_; ++i) {
      if (file_->Keep(temp_)) {
        named_ = true;
      } else if (i + 1 >= kNameTries) {
        throw IoError("name a temporary file in", folder_->path().empty() ? "." : folder_->path(),
                      "every name tried was taken");
      } else {
        temp_ = TemporaryName(name_);
      }
    }
    // Closed before the rename, so that a failure to close (a delayed
    // write error) leaves the old file in place.
    file_->Close();
    folder_->Rename(temp_, name_);
    // Destroyed, the file is held no longer (Folder::RemoveOrphan).
    file_.reset();
    if (open_target != nullptr && !kOpenFilesStayInPlace) open_target->Close();
  } catch (...) {
    Discard();
    committed_ = true;  // discarded already
    throw;
  }
  committed_ = true;
  folder_->Sync();
}

void ReplaceFileContent(Env& env, const std::string& path, std::string_view content) {
  FileReplacement replacement(env, path);
  WriteAll(replacement.file(), content.data(), content.size());
  replacement.Commit();
}

}  // namespace tarvo
