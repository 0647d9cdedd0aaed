#pragma once
// The PDF being written: a Cairo PDF surface that collects its bytes in
// memory, embeds and subsets the fonts Pango draws with, and carries the
// title, the outline (bookmarks) and link annotations.
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "base/files.h"

namespace pryn::convert::typeset {

class PdfCanvas {
 public:
  // Every page has this size in points.
  PdfCanvas(double pageWidth, double pageHeight, const std::string& title);
  ~PdfCanvas();
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  cairo_t* context() const { return cr_; }
  // Ends the current page; the next drawing goes to a new one.
  void endPage();
  // A bookmark at (x, y) of `page` (from 1), nested under the last bookmark of
  // a lower level.
  void addOutline(int level, const std::string& title, int page, double x, double y);
  // A link annotation over the rectangle (top-left corner, points) of the
  // current page. Only http, https, mailto, ftp and tel addresses are linked.
  void addLink(const std::string& uri, double x, double y, double width, double height);
  // Finishes the PDF and answers its bytes. Throws UserError when Cairo failed.
  Bytes finish();

 private:
  Bytes bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::vector<std::pair<int, int>> outlineParents_;  // (level, id) of the open bookmarks
};

// Whether a link address may become a link annotation: the schemes the editor keeps.
bool isLinkableUri(const std::string& uri);

}  // namespace pryn::convert::typeset
