// kvledit: the world editor on a real terminal.
#include "console/console.hpp"
#include "shell/editor.hpp"

int main() {
  return 0;
}
