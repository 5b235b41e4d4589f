// Env on Windows: wide-character Win32 file calls, LockFileEx for locks.
//
// Paths arrive as UTF-8 and go to the system as UTF-16. Every handle shares
// reading, writing and deletion with other handles, so that the temporary
// file can be renamed over the map while the lock on it is still held, as
// on POSIX.
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <vector>

#include "platform/env.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "platform/wildcard.h"
#include "platform/win32_text.h"

namespace tarvo {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The hidden file in a map's folder that holds the locks of its maps.
constexpr char kLockFileName[] = ".tarvose.lock";

// A lock on Windows is mandatory for the bytes it covers, even against the
// locking process's own other handles. The lock therefore covers one byte
// far beyond the end of any real file, so that it keeps runs apart without
// keeping anyone from the content.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

// How long a rename waits for others to let go of the file it replaces.
constexpr DWORD kRenameWaitMs = 2000;

// Paths this long or longer go to the system in the "\\?\" form: the
// limit of a path is MAX_PATH (260), and of a folder's path 12 less, room
// for an 8.3 name in it.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

// `path` for the system's wide calls. A path whose full form reaches
// kLongPathFrom goes in that full form with "\\?\" before it, which every
// Windows takes up to 32,767 characters, whether long paths are enabled or
// not (the manifest's longPathAware needs Windows 10 and the system's
// setting); every shorter one goes as given, read by the system as always.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = WideFromText(path);
  if (wide.empty()) return wide;
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0 || n - 1 < kLongPathFrom) return wide;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return wide;
  full.resize(n);
  return LongPathForm(full);
}

// The system's text for error `code`, with the number, since that is what
// a search for the problem needs.
std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  std::string message = text.empty() ? "system error" : Utf8FromWide(text);
  return message + " (Win32 error " + std::to_string(code) + ")";
}

[[noreturn]] void ThrowWin32Error(const std::string& operation, const std::string& path,
                                  DWORD code) {
  throw IoError(operation, path, SystemMessage(code));
}

[[noreturn]] void ThrowNotRegular(const std::string& path, const char* kind) {
  throw IoError("open", path, std::string("not a regular file (") + kind + ")");
}

// The volume and the file's number on it, as GetFileInformationByHandle
// gives them; none when the system cannot tell.
std::optional<FileIdentity> IdentityFromHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Sets or clears the file's mark for deletion at its last close; false
// when the system refuses (a file system without it).
bool MarkForDeletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

class Win32File : public File {
 public:
  // `temporary`: made by Folder::CreateTemporary, hidden and marked for
  // deletion until Keep; `held`: made by it at all, marked or not.
  Win32File(std::string path, HANDLE handle, bool temporary = false, bool held = false)
      : File(std::move(path)), handle_(handle), temporary_(temporary), held_(held) {}
  HANDLE handle() const { return handle_; }
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (hold_ != INVALID_HANDLE_VALUE) CloseHandle(hold_);
  }

  std::size_t Read(char* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, data + done, want, &got, nullptr)) {
        ThrowWin32Error("read", path(), GetLastError());
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  std::size_t Write(const char* data, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      DWORD put = 0;
      if (!WriteFile(handle_, data + done, want, &put, nullptr)) {
        // A write that stored part of the data reports that part; the
        // next one reports the error itself.
        if (done > 0) break;
        ThrowWin32Error("write", path(), GetLastError());
      }
      if (put == 0) break;
      done += put;
    }
    return done;
  }

  void Seek(std::int64_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) {
      ThrowWin32Error("seek", path(), GetLastError());
    }
  }

  std::int64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) ThrowWin32Error("examine", path(), GetLastError());
    return size.QuadPart;
  }

  // Sets the end of the file and keeps the position, as ftruncate does.
  void Truncate(std::int64_t size) override {
    LARGE_INTEGER zero{}, position, end;
    end.QuadPart = size;
    if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT) ||
        !SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_) ||
        !SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) {
      ThrowWin32Error("truncate", path(), GetLastError());
    }
  }

  void Sync() override {
    if (!FlushFileBuffers(handle_)) ThrowWin32Error("flush", path(), GetLastError());
  }

  bool TryLockExclusive() override {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      DWORD code = GetLastError();
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
      ThrowWin32Error("lock", path(), code);
    }
    return true;
  }

  FileIdentity Identity() override {
    std::optional<FileIdentity> identity = IdentityFromHandle(handle_);
    if (!identity) ThrowWin32Error("examine", path(), GetLastError());
    return *identity;
  }

  // The last write time counts in 100 ns from 1601.
  std::int64_t ModificationTime() override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle_, FileBasicInfo, &info, sizeof info)) {
      ThrowWin32Error("examine", path(), GetLastError());
    }
    constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
    return (info.LastWriteTime.QuadPart - kFrom1601To1970) * 100;
  }

  // Windows has no permission bits: a read-only file is 0444, any other
  // 0666, and a mode without write bits makes the file read-only.
  std::uint32_t Mode() override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle_, FileBasicInfo, &info, sizeof info)) {
      ThrowWin32Error("examine", path(), GetLastError());
    }
    return (info.FileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  }

  void SetMode(std::uint32_t mode) override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle_, FileBasicInfo, &info, sizeof info)) {
      ThrowWin32Error("change mode of", path(), GetLastError());
    }
    DWORD attributes = info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if ((mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    if (attributes == info.FileAttributes) return;
    FILE_BASIC_INFO change{};  // zero times: leave them as they are
    change.FileAttributes = attributes;
    if (!SetFileInformationByHandle(handle_, FileBasicInfo, &change, sizeof change)) {
      ThrowWin32Error("change mode of", path(), GetLastError());
    }
  }

  // Windows keeps owners and access lists apart from these calls: a new
  // file gets those of its folder. Only the read-only bit passes on.
  void SetAttributes(const FileAttributes& attributes) override { SetMode(attributes.mode); }

  FileAttributes Attributes() override {
    FileAttributes attributes;
    attributes.exists = true;
    attributes.mode = Mode();
    return attributes;
  }

  // The file was made under its name; keeping it takes away the hidden
  // attribute and then the mark for deletion, last, so that a kill before
  // the rename that follows still takes the file with it.
  bool Keep(const std::string&) override {
    if (temporary_) {
      FILE_BASIC_INFO info;
      if (!GetFileInformationByHandleEx(handle_, FileBasicInfo, &info, sizeof info)) {
        ThrowWin32Error("keep", path(), GetLastError());
      }
      DWORD attributes = info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
      if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
      FILE_BASIC_INFO change{};  // zero times: leave them as they are
      change.FileAttributes = attributes;
      if (!SetFileInformationByHandle(handle_, FileBasicInfo, &change, sizeof change)) {
        ThrowWin32Error("keep", path(), GetLastError());
      }
      if (!MarkForDeletion(handle_, false)) ThrowWin32Error("keep", path(), GetLastError());
      temporary_ = false;
    }
    // A second handle of the file (opened once the file is no longer to
    // be deleted, which no new handle may be) keeps it open after Close,
    // through the rename that follows (it shares deletion, which the
    // rename needs), until the file is destroyed, so that a program
    // removing leftovers, which opens without sharing, passes it over. It
    // only reads, so that it keeps out no one who shares reading, as every
    // reader does.
    if (held_ && hold_ == INVALID_HANDLE_VALUE) {
      hold_ = ReOpenFile(handle_, GENERIC_READ, kShareAll, 0);
      if (hold_ == INVALID_HANDLE_VALUE) ThrowWin32Error("keep", path(), GetLastError());
    }
    return true;
  }

  void Close() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) {
      ThrowWin32Error("close", path(), GetLastError());
    }
  }

 private:
  HANDLE handle_;
  bool temporary_;
  bool held_;
  HANDLE hold_ = INVALID_HANDLE_VALUE;  // holds a kept temporary file after Close
};

// The lock of one map in its folder's lock file (Env::OpenLockOf): named
// by the map, with the map's identity, locking one byte of the lock file.
class Win32MapLock : public Win32File {
 public:
  Win32MapLock(std::string map, std::string lock, HANDLE handle, FileIdentity identity)
      : Win32File(std::move(map), handle), lock_(std::move(lock)), identity_(identity) {}

  // The byte numbered by the file's index on its volume (every map of the
  // folder has its own), kept below 2^62 where every system takes a lock.
  bool TryLockExclusive() override {
    const std::uint64_t byte = identity_.inode & 0x3FFFFFFFFFFFFFFFull;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(byte);
    at.OffsetHigh = static_cast<DWORD>(byte >> 32);
    if (!LockFileEx(handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      DWORD code = GetLastError();
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
      ThrowWin32Error("lock", lock_, code);
    }
    return true;
  }

  // The map's identity when the lock was opened: while the map's name still
  // leads to it, the lock stands for the map.
  FileIdentity Identity() override { return identity_; }

  // The lock file has no content that anyone may take for the map's.
  std::size_t Read(char*, std::size_t) override { throw NoContent("read"); }
  std::size_t Write(const char*, std::size_t) override { throw NoContent("write"); }

 private:
  IoError NoContent(const char* operation) const {
    return IoError(operation, lock_, "the lock of a map has no content");
  }

  const std::string lock_;
  const FileIdentity identity_;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a pattern after its last separator (or a drive's ":") into folder
// and name.
void SplitPattern(const std::string& pattern, std::string* folder, std::string* name) {
  std::size_t end = pattern.size();
  while (end > 0 && !IsSeparator(pattern[end - 1]) && pattern[end - 1] != ':') --end;
  *folder = pattern.substr(0, end);
  *name = pattern.substr(end);
}

DWORD SystemAttributesOf(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(SystemPath(path).c_str());
}

// `path` without the "\\?\" that GetFinalPathNameByHandleW puts in front:
// "\\?\C:\maps" is "C:\maps", "\\?\UNC\server\share" is "\\server\share".
std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// Replaces `to` in one step, and returns only once the new name is on
// the disk. Windows refuses to replace a file that any program holds
// open: a virus scanner or indexer looking at the map, another run that
// has just seen it is not its turn. Such a hold is short, so the rename
// is tried again for a while before the refusal counts.
void RenameReplacing(const std::string& from, const std::string& to) {
  const std::wstring wide_from = SystemPath(from), wide_to = SystemPath(to);
  DWORD waited_ms = 0;
  for (DWORD pause_ms = 1;; pause_ms = std::min<DWORD>(pause_ms * 2, 100)) {
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return;
    }
    DWORD code = GetLastError();
    bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                code == ERROR_LOCK_VIOLATION;
    if (!held || waited_ms >= kRenameWaitMs) {
      ThrowWin32Error("rename '" + from + "' to", to, code);
    }
    Sleep(pause_ms);
    waited_ms += pause_ms;
  }
}

// The identity of what `path` is, a link itself rather than its target.
std::optional<FileIdentity> EntryIdentity(const std::string& path) {
  if (path.empty()) return std::nullopt;
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityFromHandle(handle);
  CloseHandle(handle);
  return identity;
}

// One SID of the process's token: its user (TokenUser) or the owner it
// gives the files it makes (TokenOwner: the Administrators group for an
// elevated program); empty when it cannot be read.
std::vector<char> TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS which) {
  DWORD size = 0;
  GetTokenInformation(token, which, nullptr, 0, &size);
  std::vector<char> info(size);
  if (size == 0 || !GetTokenInformation(token, which, info.data(), size, &size)) return {};
  return info;
}

// True when the file open at `handle` belongs to the user this process
// runs as (or to the owner its new files get); false when it cannot be
// told.
bool OwnedByThisUser(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool same = false;
  HANDLE token = nullptr;
  if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    const std::vector<char> user = TokenSid(token, TokenUser);
    const std::vector<char> maker = TokenSid(token, TokenOwner);
    same = (!user.empty() &&
            EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, owner)) ||
           (!maker.empty() &&
            EqualSid(reinterpret_cast<const TOKEN_OWNER*>(maker.data())->Owner, owner));
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return same;
}

// A folder held by a handle that does not share deletion: while it is
// held, the folder cannot be renamed or removed, so its path keeps naming
// it and the names in it are joined to the path.
class Win32Folder : public Folder {
 public:
  Win32Folder(std::string path, HANDLE handle) : Folder(std::move(path)), handle_(handle) {}
  ~Win32Folder() override { CloseHandle(handle_); }

  std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
    const std::string full = path() + name;
    const DWORD system = SystemAttributesOf(full);
    if (system == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return nullptr;
      ThrowWin32Error("open", full, code);
    }
    if (system & FILE_ATTRIBUTE_REPARSE_POINT) {
      throw IoError("open", full, "a symbolic link, which is not followed here");
    }
    if (system & FILE_ATTRIBUTE_DIRECTORY) ThrowNotRegular(full, "a folder");
    const DWORD access = mode == OpenMode::kReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE handle = CreateFileW(SystemPath(full).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND) return nullptr;
      ThrowWin32Error("open", full, code);
    }
    auto file = std::make_unique<Win32File>(full, handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) ThrowNotRegular(full, "no ordinary file");
    // The read-only attribute is what keeps a file from being replaced (a
    // rename over it is refused); it refuses the file here, before any
    // work, with the error a write access would have met.
    if (mode == OpenMode::kReadBeforeReplace && (system & FILE_ATTRIBUTE_READONLY)) {
      ThrowWin32Error("open", full, ERROR_ACCESS_DENIED);
    }
    return file;
  }

  std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
    const std::string full = path() + name;
    HANDLE handle = CreateFileW(SystemPath(full).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                kShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return nullptr;
      if (code == ERROR_ACCESS_DENIED && SystemAttributesOf(full) != INVALID_FILE_ATTRIBUTES) {
        return nullptr;  // a folder of that name
      }
      ThrowWin32Error("create", full, code);
    }
    // Marked for deletion, the file goes with its last handle, also when
    // the program is killed; a file system without the mark keeps it
    // named (and hidden) from the start.
    const bool marked = MarkForDeletion(handle, true);
    named = !marked;
    return std::make_unique<Win32File>(full, handle, marked, true);
  }

  // The lock of a map cannot be the map itself: a file held open cannot be
  // replaced. One hidden file of the folder carries the locks of all its
  // maps instead, each on the byte that the map's file number names, so
  // that its name never depends on a map's (a map named up to the limit of
  // a name still has a lock) and no file piles up per map. The map is
  // opened only to learn its identity and closed again at once.
  std::unique_ptr<File> OpenLockOf(const std::string& name) override {
    std::unique_ptr<File> map = Open(name, OpenMode::kRead);
    if (!map) ThrowWin32Error("open", path() + name, ERROR_FILE_NOT_FOUND);
    const FileIdentity identity = map->Identity();
    map.reset();
    const std::string lock = path() + kLockFileName;
    HANDLE handle =
        CreateFileW(SystemPath(lock).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowWin32Error("open", lock, GetLastError());
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      ThrowNotRegular(lock, "no ordinary file");
    }
    return std::make_unique<Win32MapLock>(path() + name, lock, handle, identity);
  }

  std::optional<FileIdentity> IdentityOf(const std::string& name) override {
    return EntryIdentity(path() + name);
  }

  void Remove(const std::string& name) override {
    if (!DeleteFileW(SystemPath(path() + name).c_str())) {
      ThrowWin32Error("delete", path() + name, GetLastError());
    }
  }

  void Rename(const std::string& from, const std::string& to) override {
    RenameReplacing(path() + from, path() + to);
  }

  // Windows cannot flush a folder; the rename's write-through has already
  // put the folder's new entry on the disk.
  void Sync() override {}

  std::vector<std::string> Names() override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(SystemPath(path() + "*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND) return names;
      ThrowWin32Error("list folder", path().empty() ? "." : path(), code);
    }
    do {
      std::string entry = Utf8FromWide(data.cFileName);
      if (entry != "." && entry != "..") names.push_back(std::move(entry));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
  }

  // Opened without sharing, which fails while any program holds the file
  // open (the one writing a temporary file holds it until its rename is
  // over); deleted through that handle, never by its name again.
  bool RemoveOrphan(const std::string& name) override {
    const std::string full = path() + name;
    HANDLE handle =
        CreateFileW(SystemPath(full).c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES, 0,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILE_STANDARD_INFO standard;
    FILE_BASIC_INFO basic;
    const bool orphan =
        GetFileType(handle) == FILE_TYPE_DISK &&
        GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        !(basic.FileAttributes &
          (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) &&
        GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
        standard.NumberOfLinks == 1 && !standard.Directory && OwnedByThisUser(handle);
    if (!orphan) {
      CloseHandle(handle);
      return false;
    }
    if (!MarkForDeletion(handle, true)) {
      const DWORD code = GetLastError();
      CloseHandle(handle);
      ThrowWin32Error("delete", full, code);
    }
    if (!CloseHandle(handle)) ThrowWin32Error("delete", full, GetLastError());
    return true;
  }

 private:
  HANDLE handle_;
};

class Win32Env : public Env {
 public:
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
      case OpenMode::kRead:
      case OpenMode::kReadBeforeReplace:
        break;
      case OpenMode::kReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
      case OpenMode::kCreate:
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
      case OpenMode::kTruncate:
        access = GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    }
    HANDLE handle = CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (DirectoryExists(path)) ThrowNotRegular(path, "a folder");
      ThrowWin32Error("open", path, code);
    }
    auto file = std::make_unique<Win32File>(path, handle);
    // A device ("CON", "NUL", "COM1") or a pipe ("\\.\pipe\x") opens like
    // a file but would wait for input or never end: refused at once.
    switch (GetFileType(handle)) {
      case FILE_TYPE_DISK:
        break;
      case FILE_TYPE_CHAR:
        ThrowNotRegular(path, "a device");
      case FILE_TYPE_PIPE:
        ThrowNotRegular(path, "a pipe");
      default:
        ThrowNotRegular(path, "no ordinary file");
    }
    // The read-only attribute is what keeps a file from being replaced (a
    // rename over it is refused); it refuses the file here, before any
    // work, with the error a write access would have met.
    if (mode == OpenMode::kReadBeforeReplace && (file->Mode() & 0222) == 0) {
      ThrowWin32Error("open", path, ERROR_ACCESS_DENIED);
    }
    // Emptied through the open handle rather than by CREATE_ALWAYS, which
    // would also reset the file's attributes.
    if (mode == OpenMode::kTruncate) file->Truncate(0);
    return file;
  }

  // CREATE_NEW fails on every existing name, and a reparse point (a link)
  // at the name is never followed.
  std::unique_ptr<File> CreateNew(const std::string& path) override {
    HANDLE handle =
        CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return nullptr;
      if (code == ERROR_ACCESS_DENIED && SystemAttributesOf(path) != INVALID_FILE_ATTRIBUTES) {
        return nullptr;  // a folder of that name
      }
      ThrowWin32Error("create", path, code);
    }
    return std::make_unique<Win32File>(path, handle);
  }

  FileAttributes NewFileAttributes() override {
    FileAttributes attributes;
    attributes.mode = 0666;
    return attributes;
  }

  // Links to folders are the user's own on Windows (making one needs
  // rights a planted link's maker rarely has): `links` asks nothing more.
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks) override {
    std::string folder = path;
    if (!folder.empty() && !IsSeparator(folder.back()) && folder.back() != ':') folder += '\\';
    const std::wstring wide = SystemPath(folder.empty() ? std::string(".") : folder);
    HANDLE handle =
        CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
      // Someone holds it with the right to delete it: hold it as others do.
      handle = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
      ThrowWin32Error("open folder", folder.empty() ? "." : folder, GetLastError());
    }
    return std::make_unique<Win32Folder>(folder, handle);
  }

  bool FileExists(const std::string& path) override {
    DWORD attributes = SystemAttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool DirectoryExists(const std::string& path) override {
    DWORD attributes = SystemAttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    if (path.empty()) return std::nullopt;
    // No access asked for: the file's information only, past any lock or
    // sharing of other handles. Backup semantics let folders open, too.
    HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity = IdentityFromHandle(handle);
    CloseHandle(handle);
    return identity;
  }

  void Remove(const std::string& path) override {
    if (!DeleteFileW(SystemPath(path).c_str())) {
      ThrowWin32Error("delete", path, GetLastError());
    }
  }

  void Rename(const std::string& from, const std::string& to) override {
    RenameReplacing(from, to);
  }

  // Windows cannot flush a folder; the rename's write-through has already
  // put the folder's new entry on the disk.
  void SyncFolder(const std::string&) override {}

  // The folder inherits the permissions of the one above it, which on
  // Windows is the user's own profile for every folder the programs make.
  void CreateFolder(const std::string& path) override {
    if (CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && DirectoryExists(path)) return;
    ThrowWin32Error("create folder", path, code);
  }

  // The folder above decides who may read it here as well.
  void CreateSharedFolder(const std::string& path) override { CreateFolder(path); }

  std::vector<DirEntry> Find(const std::string& pattern) override {
    std::vector<DirEntry> found;
    std::string folder, name;
    SplitPattern(pattern, &folder, &name);
    if (name.empty() || name == "." || name == "..") return found;
    // Every entry of the folder, matched here: the system's own matching
    // also matches the short 8.3 names ("*.bsp" would find "m.bspx"). Names
    // on Windows are compared without regard to case.
    const std::string wanted = UpperAscii(name);
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(SystemPath(folder + "*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
      std::string entry = Utf8FromWide(data.cFileName);
      if (entry == "." || entry == "..") continue;
      if (HasWildcard(name) ? !MatchesWildcard(wanted, UpperAscii(entry))
                            : wanted != UpperAscii(entry)) {
        continue;
      }
      found.push_back({entry, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
  }

  // A file reached through a symbolic link or junction: its final path.
  std::string ResolveLinks(const std::string& path) override {
    DWORD attributes = SystemAttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return path;
    }
    HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, final_path.data(),
                                        static_cast<DWORD>(final_path.size()), 0);
    if (n >= final_path.size()) {
      final_path.resize(n + 1);
      n = GetFinalPathNameByHandleW(handle, final_path.data(),
                                    static_cast<DWORD>(final_path.size()), 0);
    }
    CloseHandle(handle);
    if (n == 0 || n >= final_path.size()) return path;
    final_path.resize(n);
    return Utf8FromWide(WithoutLongPrefix(final_path));
  }

  // As the system gives it: "C:\maps", and "C:\" for a drive's root.
  std::string CurrentFolder() override {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(n, L'\0');
    n = GetCurrentDirectoryW(n, buffer.data());
    if (n == 0 || n >= buffer.size()) {
      ThrowWin32Error("find", "the current folder", GetLastError());
    }
    buffer.resize(n);
    return Utf8FromWide(buffer);
  }

  std::string ExecutablePath() override {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
      DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) ThrowWin32Error("find", "the program's own file", GetLastError());
      if (n < buffer.size()) {
        buffer.resize(n);
        return Utf8FromWide(buffer);
      }
      buffer.resize(buffer.size() * 2);  // the path was cut off
    }
  }
};

}  // namespace

Env& Env::Default() {
  static Win32Env env;
  return env;
}

}  // namespace tarvo
