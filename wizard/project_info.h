// Names and addresses the wizard shows and writes.
#ifndef TARVOSE_WIZARD_PROJECT_INFO_H_
#define TARVOSE_WIZARD_PROJECT_INFO_H_

namespace tarvo {

constexpr const char* kApplicationTitle = "Tarvo Surface Editor";
constexpr const char* kProjectAddress = "https://tarvo.example.org";
// Opened as a "mailto:" address.
constexpr const char* kContactAddress = "surface-editor@tarvo.example.org";
constexpr const char* kCreditLine = "Made by the Tarvo mapping team";

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_PROJECT_INFO_H_
