// tarvose2: the wizard window.
//
//   tarvose2 [map.bsp] [/DEBUG]
//   tarvose2 --help | -h | --version
#include "wizard/wizard_program.h"

int main(int argc, char** argv) { return tarvo::RunWizard(argc, argv); }
