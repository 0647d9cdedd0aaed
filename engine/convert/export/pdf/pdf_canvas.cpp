/*
 * Wraps a Cairo PDF surface that streams its output into an in-memory buffer. The constructor
 * opens a "Document" structure tag. Pages are closed with endPage, and outline entries and link
 * annotations are added as drawing goes on. finish closes the tag, finishes the surface and hands
 * over the bytes. It has to come last, because it ends the surface and moves the buffer out.
 */
#include "convert/export/pdf/pdf_canvas.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <cairo-pdf.h>

#include "base/ascii.h"
#include "base/errors.h"

namespace pryn::convert::typeset {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo calls this for each chunk it writes, so the whole PDF builds up in the buffer until
  // finish.
  auto* bytes = static_cast<Bytes*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A string value of a Cairo tag attribute: single-quoted, with \ and ' escaped.
std::string quotedAttribute(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string number(double value) {
  char text[32];
  // Two decimals are enough for point positions inside tag attribute strings.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

bool isLinkableUri(const std::string& uri) {
  std::string scheme;
  // The scheme is everything before the first ':', lower-cased. Any character other than a letter,
  // digit, '+', '.' or '-' rules the address out.
  for (char c : uri) {
    if (c == ':') break;
    if (!isAsciiAlphanumeric(c) && c != '+' && c != '.' && c != '-') return false;
    scheme += asciiLower(c);
  }
  // With no ':' at all the scheme runs to the end, so the address is not linked.
  if (scheme.size() == uri.size()) return false;
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp" || scheme == "tel";
}

PdfCanvas::PdfCanvas(double pageWidth, double pageHeight, const std::string& title) {
  surface_ = cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, pageWidth, pageHeight);
  cr_ = cairo_create(surface_);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Pryn Write");
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  // One structure element holds the content: without it the structure tree
  // that link annotations bring refers to an object never written.
  cairo_tag_begin(cr_, "Document", "");
}

PdfCanvas::~PdfCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void PdfCanvas::endPage() { cairo_show_page(cr_); }

void PdfCanvas::addOutline(int level, const std::string& title, int page, double x, double y) {
  while (!outlineParents_.empty() && outlineParents_.back().first >= level) outlineParents_.pop_back();
  int parent = outlineParents_.empty() ? CAIRO_PDF_OUTLINE_ROOT : outlineParents_.back().second;
  std::string destination = "page=" + std::to_string(page) + " pos=[" + number(x) + " " + number(y) + "]";
  int id = cairo_pdf_surface_add_outline(surface_, parent, title.c_str(), destination.c_str(),
                                         CAIRO_PDF_OUTLINE_FLAG_OPEN);
  outlineParents_.emplace_back(level, id);
}

void PdfCanvas::addLink(const std::string& uri, double x, double y, double width, double height) {
  if (!isLinkableUri(uri)) return;
  std::string attributes = "uri=" + quotedAttribute(uri) + " rect=[" + number(x) + " " + number(y) + " " +
                           number(width) + " " + number(height) + "]";
  // A link tag with a rect attribute and no content between begin and end places the annotation on
  // that rectangle alone.
  cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(cr_, CAIRO_TAG_LINK);
}

Bytes PdfCanvas::finish() {
  // Closes the tag the constructor opened, before the surface is finished.
  cairo_tag_end(cr_, "Document");
  cairo_surface_finish(surface_);
  cairo_status_t status = cairo_surface_status(surface_);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw UserError(std::string("The PDF could not be written: ") + cairo_status_to_string(status) + ".");
  }
  // The buffer is moved out; the canvas holds no bytes afterwards.
  return std::move(bytes_);
}

}  // namespace pryn::convert::typeset
