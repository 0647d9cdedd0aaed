#pragma once
// Pictures inside a line of text (an icon in a sentence, a symbol drawn as an
// image) become runs of that line, so the line keeps them where they stand;
// the others stay pictures of their page.
#include <vector>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

// The text of a run that stands for a picture: U+FFFC, the object replacement character.
inline constexpr const char* kPictureText = "\xEF\xBF\xBC";

struct PicturesInLines {
  std::vector<PagePicture> inLines;  // by the style.picture of the runs that stand for them
  std::vector<PagePicture> onPages;  // the others, in their order
};

// A picture is in a line when it is no taller than a few text heights, its
// middle lies within the line's height and it stands next to one of the
// line's runs (not behind it). Each such picture is added to `runs` as a run
// of that line; when the text on its two sides was taken for two lines (the
// picture's gap split them), they become one.
PicturesInLines placePicturesInLines(std::vector<TextRun>& runs, const std::vector<PagePicture>& pictures);

}  // namespace pryn::rebuild
