// dlopen of libansilove by its shared-object name, once per process.
#include "render/picture_library.hpp"

#include <dlfcn.h>

#include <string>

#include "render/render_error.hpp"

namespace kvlrender {
namespace {

template <typename Function>
void Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr)
    throw RenderError(kExitOutput,
                      std::string("the picture library " KVL_ANSILOVE_SONAME " lacks ") + name);
}

PictureLibrary Load() {
  // Never closed: the library's pictures are made until the process ends.
  void* library = dlopen(KVL_ANSILOVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    throw RenderError(kExitOutput, std::string("cannot load the picture library: ") +
                                       (why != nullptr ? why : KVL_ANSILOVE_SONAME));
  }
  PictureLibrary functions{};
  Find(library, "ansilove_init", functions.init);
  Find(library, "ansilove_error", functions.error);
  Find(library, "ansilove_clean", functions.clean);
  Find(library, "ansilove_binary", functions.binary);
  return functions;
}

}  // namespace

const PictureLibrary& LoadPictureLibrary() {
  static const PictureLibrary functions = Load();
  return functions;
}

}  // namespace kvlrender
