// Texture names of the kind map packs have, for benchmarks.
#ifndef TARVOSE_TESTING_TEXTURE_NAMES_H_
#define TARVOSE_TESTING_TEXTURE_NAMES_H_

#include <string>

namespace tarvo::testing {

// The name numbered `i`: "textures/", a set folder, a base name with the
// number, often a variant after it ("textures/gothic_block/panel23_dark").
// Different numbers give different names.
std::string TextureName(int i);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_TEXTURE_NAMES_H_
