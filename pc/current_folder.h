#pragma once
// The folder the program runs in (DOS 47h), for messages that must say where a file was
// looked for.
#include <string>

namespace pc {

std::string current_folder();

}  // namespace pc
