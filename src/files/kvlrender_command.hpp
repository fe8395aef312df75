// The command a message gives for viewing a world with kvlrender: one the user can run as it
// stands, also before kvlrender is installed.
#pragma once

#include <string>

namespace kvl {

// "kvlrender" when a program of that name is in a folder of path_variable (a value of $PATH),
// else the kvlrender in the folder of running_program (a path to the running kvledit) by its
// path, quoted for the shell where it must be; "kvlrender" when neither exists.
std::string KvlrenderCommand(const std::string& path_variable, const std::string& running_program);

// The same for this process: its $PATH and /proc/self/exe.
std::string KvlrenderCommand();

}  // namespace kvl
