// Splitting paths. "\", ":" and "/" all separate folders, so the same rules
// hold for Windows-style and POSIX paths.
#ifndef TARVOSE_COMMON_PATHS_H_
#define TARVOSE_COMMON_PATHS_H_

#include <string>
#include <string_view>

namespace tarvo {

bool IsPathSeparator(char c);
// The path up to and including its last separator; empty when it has none.
std::string FolderPart(std::string_view path);
// The rest of the path after FolderPart.
std::string FileNamePart(std::string_view path);
// From the last "." of the file-name part to the end; empty when the
// file-name part has no ".".
std::string ExtensionOf(std::string_view path);
// ChangeExt applied to the file-name part only, so that a "." in a folder
// name ("maps.old/m1", "./m1") is never taken for the extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// `folder` and `name` with one "/" between them; `name` alone when `folder`
// is empty.
std::string JoinPath(std::string_view folder, std::string_view name);
// `path` without "." components, repeated "/" and a "/" at its end ("/"
// stays). ".." is kept: it would need the file system to resolve.
std::string NormalPath(std::string_view path);

}  // namespace tarvo

#endif  // TARVOSE_COMMON_PATHS_H_
