// kvlrender: pictures and checks of world files.
#include <unistd.h>

#include <iostream>

#include "render/command_line.hpp"

int main(int argc, char** argv) {
  return kvlrender::RunRender(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              isatty(STDOUT_FILENO) == 1);
}
