// What a console program gets from the system and gives back to it: its
// arguments and its standard output.
#ifndef TARVOSE_PLATFORM_CONSOLE_H_
#define TARVOSE_PLATFORM_CONSOLE_H_

#include <ostream>
#include <string>
#include <vector>

namespace tarvo {

// The program's arguments after its own name, as UTF-8 texts (on Windows
// read as UTF-16 from the system, whatever the code page; on POSIX the
// bytes as given).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output for the program's messages. On a Windows console the
// text goes out as UTF-16 (see WideFromText), so that every character shows
// as it is whatever the console's code page; redirected to a file or pipe,
// and on POSIX, the bytes go out as they are.
std::ostream& ConsoleOutput();

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_CONSOLE_H_
