// Test support: the small definitions file most tests of the batch
// updater use.
#ifndef TARVOSE_TESTING_FIXTURES_H_
#define TARVOSE_TESTING_FIXTURES_H_

namespace tarvo::testing {

// Two flags (bits 20 and 21) and the materials Undefined (0), Metal (1) and
// Wood (2).
inline constexpr const char* kDefinitions =
    "[Flags]\r\nCount=2\r\n"
    "[Materials]\r\nCount=3\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
    "Material3.Name=Wood\r\nMaterial3.Value=2\r\n";

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_FIXTURES_H_
