// The picture library (libansilove, which brings libgd and its image codecs), loaded the first
// time a picture is drawn: the text forms start without it.
#pragma once

#include <ansilove.h>

namespace kvlrender {

struct PictureLibrary {
  int (*init)(ansilove_ctx*, ansilove_options*);
  char* (*error)(ansilove_ctx*);
  int (*clean)(ansilove_ctx*);
  int (*binary)(ansilove_ctx*, ansilove_options*);
};

// Loads the library once; throws RenderError (kExitOutput) naming it and why it is missing.
const PictureLibrary& LoadPictureLibrary();

}  // namespace kvlrender
