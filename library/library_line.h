// One line of a texture library: "texture = material".
#ifndef TARVOSE_LIBRARY_LIBRARY_LINE_H_
#define TARVOSE_LIBRARY_LIBRARY_LINE_H_

#include <string>
#include <string_view>

#include "library/library_list.h"
#include "platform/text_compare.h"
#include "surface/surface_parms.h"

namespace tarvo {

// Tells the undefined material's name (a to z folded) from the others.
class UndefinedMaterial {
 public:
  explicit UndefinedMaterial(const SurfaceParms& parms)
      : defined_(!parms.MaterialList.empty()), name_(parms.DefaultMaterialName()) {}
  bool Is(std::string_view material) const { return defined_ && SameTextAscii(material, name_); }

 private:
  bool defined_;
  std::string name_;
};

// The entry that a line of a library sets: the text before its first "="
// and the text after it, each without blanks at either end and without a
// "//" comment. False for a line that sets none: one without "=", with
// nothing before or after it, or with blanks and comments on both sides.
// An empty value (only a comment after the "=") removes the entry. The
// views point into `line`.
bool ParseLibraryLine(std::string_view line, LibraryList::NameValue* entry);

}  // namespace tarvo

#endif  // TARVOSE_LIBRARY_LIBRARY_LINE_H_
