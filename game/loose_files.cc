#include "game/loose_files.h"

#include <algorithm>

#include "game/texture_name.h"
#include "platform/io_error.h"

namespace tarvo {

const std::vector<DirEntry>& LooseFiles::Listing(const std::string& folder) {
  auto it = listings_.find(folder);
  if (it != listings_.end()) return it->second;
  std::vector<DirEntry> entries;
  try {
    entries = env_.Find(folder + "*");
  } catch (const IoError&) {
    entries.clear();  // an unreadable folder holds nothing we can show
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return listings_.emplace(folder, std::move(entries)).first->second;
}

std::vector<std::string> LooseFiles::Children(const std::string& parent, const std::string& part,
                                              bool want_folder) {
  std::vector<std::string> found;
  const std::string exact = parent + part;
  if (want_folder ? env_.DirectoryExists(exact) : env_.FileExists(exact)) found.push_back(exact);
  const std::string key = NameKey(part);
  for (const DirEntry& entry : Listing(parent)) {
    if (entry.is_directory == want_folder && entry.name != part && NameKey(entry.name) == key) {
      found.push_back(parent + entry.name);
    }
  }
  return found;
}

std::optional<FileIdentity> LooseFiles::IdentityOf(const std::string& path) {
  auto it = identities_.find(path);
  if (it != identities_.end()) return it->second;
  std::optional<FileIdentity> identity;
  try {
    identity = env_.IdentityOf(path);
  } catch (const IoError&) {
    identity.reset();
  }
  return identities_.emplace(path, identity).first->second;
}

std::optional<std::string> LooseFiles::Find(const std::string& parent, std::string_view relative) {
  std::size_t parts = 1;
  for (char c : relative) parts += c == '/';
  if (parts > kMaxNameParts) return std::nullopt;
  entered_.clear();
  std::vector<FileIdentity> way;
  return FindFrom(parent, relative, 0, way);
}

std::optional<std::string> LooseFiles::FindFrom(const std::string& parent,
                                                std::string_view relative, std::size_t part_number,
                                                std::vector<FileIdentity>& way) {
  const std::size_t slash = relative.find('/');
  const bool last = slash == std::string_view::npos;
  const std::string part(relative.substr(0, slash));
  if (part.empty()) return std::nullopt;
  const std::optional<FileIdentity> here = IdentityOf(parent);
  if (!here) return std::nullopt;
  if (!entered_.insert({{here->device, here->inode}, part_number}).second) return std::nullopt;
  way.push_back(*here);
  std::optional<std::string> found;
  for (const std::string& child : Children(parent, part, /*want_folder=*/!last)) {
    if (last) {
      found = child;
      break;
    }
    const std::optional<FileIdentity> inner = IdentityOf(child + "/");
    if (!inner) continue;
    bool leads_back = false;
    for (const FileIdentity& above : way) leads_back |= above == *inner;
    if (leads_back) continue;
    found = FindFrom(child + "/", relative.substr(slash + 1), part_number + 1, way);
    if (found) break;
  }
  way.pop_back();
  return found;
}

std::vector<std::string> LooseFiles::FilesEndingWith(const std::string& folder,
                                                     std::string_view subfolder,
                                                     std::string_view ending) {
  std::vector<std::string> files;
  const std::vector<std::string> found =
      Children(folder, std::string(subfolder), /*want_folder=*/true);
  if (found.empty()) return files;
  const std::string inside = found.front() + "/";
  const std::string key = NameKey(ending);
  for (const DirEntry& entry : Listing(inside)) {
    if (entry.is_directory || entry.name.size() < key.size()) continue;
    if (NameKey(entry.name.substr(entry.name.size() - key.size())) == key) {
      files.push_back(inside + entry.name);
    }
  }
  return files;
}

}  // namespace tarvo
