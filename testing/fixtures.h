// Test support: the small definitions file most tests of the batch
// updater use, and the texts the batch updater prints before its work and
// after a reported error.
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

// The banner tarvose_mini prints first.
inline constexpr const char* kBatchBanner =
    "\nTarvo Surface Editor Extension v1.3\n"
    "Batch surface flag updater for map-compiling scripts\n"
    "(surface-editor@tarvo.example.org)\n\n\n";

// The usage text it prints after a reported error.
inline constexpr const char* kBatchUsage =
    "\nUsage: \ntarvose_mini <mapname.bsp> [/lib:libname.lib] "
    "[/surf:surfacename.ini] [/pause]\n\n";

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_FIXTURES_H_
