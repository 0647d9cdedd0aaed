#include "convert/typeset_side/typeset_side.h"

#include "base/module_loader.h"

// Linked in by tests and tools; otherwise the module is loaded.
#pragma weak pryn_typeset_module

namespace pryn::convert {

const TypesetSide& typesetSide() {
  static const TypesetSide& side = moduleInterface(&pryn_typeset_module, "pryn-typeset.so", "pryn_typeset_module");
  return side;
}

}  // namespace pryn::convert
