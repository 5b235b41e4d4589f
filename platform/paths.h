// The one set of path helpers of the programs. On POSIX only "/" separates
// folders: "\" and ":" are ordinary characters of a name ("dm:17.bsp" is
// one map). On Windows "\" and "/" separate, "C:" starts a path on drive C
// and "\\server\share\" is the root of a network share.
//
// These helpers depend on nothing else of the programs, so that the
// platform layer uses them too.
#ifndef TARVOSE_PLATFORM_PATHS_H_
#define TARVOSE_PLATFORM_PATHS_H_

#include <string>
#include <string_view>

namespace tarvo {

bool IsPathSeparator(char c);
// The path up to and including its last separator (on Windows, or up to
// the colon of a drive letter that starts it: "C:x" gives "C:"); empty when
// it has none.
std::string FolderPart(std::string_view path);
// The rest of the path after FolderPart.
std::string FileNamePart(std::string_view path);
// The folder of `path` without its last separator, except that a root keeps
// it: "/q/Games/quake3" gives "/q/Games", "/q/Games/" gives "/q/Games" (the
// folder itself, not its parent), "/quake3" and "/" give "/"; on Windows
// "C:\quake3.exe" gives "C:\". A name without a folder gives "".
std::string FolderOf(std::string_view path);
// True for a path that names the same file from every current folder:
// "/..." on POSIX; "C:\...", "C:/...", "\\server\..." on Windows.
bool IsAbsolutePath(std::string_view path);
// `path` itself when it is absolute or empty, else `path` read in `folder`.
std::string AbsolutePathIn(std::string_view folder, std::string_view path);
// From the last "." of the file-name part to the end; empty when the
// file-name part has no ".".
std::string ExtensionOf(std::string_view path);
// The path with the extension of its file-name part replaced by `ext` (or
// `ext` appended), so that a "." in a folder name ("maps.old/m1", "./m1")
// is never taken for the extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// `folder` ending with a separator: a "/" added unless it ends with one
// ("" stays "").
std::string WithFinalSeparator(std::string_view folder);
// `folder` and `name` with one "/" between them (Windows takes it too);
// `name` alone when `folder` is empty.
std::string JoinPath(std::string_view folder, std::string_view name);
// `path` without "." components, repeated "/" and a "/" at its end ("/"
// stays). ".." is kept: it would need the file system to resolve.
std::string NormalPath(std::string_view path);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_PATHS_H_
