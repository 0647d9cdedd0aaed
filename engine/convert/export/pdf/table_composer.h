#pragma once
// Tables as the page view draws them: full column width, column widths from
// the cells' colwidth (the rest shared), merged cells, single borders, header
// cells shaded, even rows banded. Each row (or group of rows joined by a
// merged cell) is one galley item; a row taller than the room left is cut
// between lines, and leading header rows are drawn again on each new page.
#include "convert/export/node_json.h"
#include "convert/export/pdf/galley.h"

namespace pryn::convert::typeset {

class BlockComposer;

Galley composeTable(const Json& table, double width, BlockComposer& composer);

}  // namespace pryn::convert::typeset
