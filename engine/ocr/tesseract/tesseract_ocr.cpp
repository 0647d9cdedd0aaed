// The OCR module (pryn-ocr.so): Tesseract and Leptonica, loaded on first use.
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

#include "base/errors.h"
#include "ocr/ocr_languages.h"
#include "ocr/ocr_module.h"

namespace pryn::ocr {
namespace {

// Recognition of one page is given at most 30 seconds before it is abandoned with "OCR timed out."
constexpr int kPageLimitMs = 30000;

UserError failed(const std::string& reason) { return UserError("OCR failed: " + reason); }

std::unique_ptr<tesseract::TessBaseAPI> makeEngine() {
  // Language choice is redone for each engine built, so it follows the environment of the moment
  // the calling thread first needs an engine.
  const std::string languages = chooseLanguages(localeLanguages(), installedLanguages());
  if (languages.empty()) {
    throw failed("no OCR language data is installed (looked in " + languageDataFolder() + ").");
  }
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  // Init returns non-zero when the data files cannot be loaded. The languages are named in the
  // error so the user can see which files were tried.
  if (engine->Init(languageDataFolder().c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
    throw failed("the language data " + languages + " could not be loaded.");
  }
  // Keep the engine quiet on standard error; failures are reported by us.
  engine->SetVariable("debug_file", "/dev/null");
  return engine;
}

tesseract::TessBaseAPI& threadEngine() {
  // Each thread builds its own engine on first use and reuses it for every later image on that
  // thread. If makeEngine throws, the pointer stays null and the next call tries again.
  thread_local std::unique_ptr<tesseract::TessBaseAPI> engine;
  if (!engine) engine = makeEngine();
  return *engine;
}

struct LineBuilder {
  std::string text;
  std::optional<double> confidence;
  // The box starts inverted, with left and top at the largest double and right and bottom at the
  // lowest, so the first word's edges replace all four.
  PixelBox box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  bool hasWords = false;

  // The line's box is the union of its word boxes: words (10,5,40,20) and (50,4,90,22) give
  // (10,4,90,22).
  void addWord(int left, int top, int right, int bottom) {
    hasWords = true;
    box.left = std::min(box.left, static_cast<double>(left));
    box.top = std::min(box.top, static_cast<double>(top));
    box.right = std::max(box.right, static_cast<double>(right));
    box.bottom = std::max(box.bottom, static_cast<double>(bottom));
  }
};

std::string takeText(char* text) {
  std::string result = text != nullptr ? text : "";
  // GetUTF8Text hands over ownership of a new[] buffer, so it is freed here once its text has been
  // copied.
  delete[] text;
  // The engine ends every line with a line break of its own.
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

void flush(LineBuilder& line, int width, int height, std::vector<OcrLine>& lines) {
  // A line is kept only when some word had a box and its text has something besides white space.
  // Either way the builder is reset for the next line.
  if (line.hasWords && !isBlank(line.text) && std::isfinite(line.box.left)) {
    lines.push_back(lineRecord(std::move(line.text), line.box, width, height, line.confidence));
  }
  line = LineBuilder{};
}

std::vector<OcrLine> readLines(tesseract::TessBaseAPI& engine, int width, int height) {
  tesseract::ETEXT_DESC monitor;
  monitor.set_deadline_msecs(kPageLimitMs);
  const int status = engine.Recognize(&monitor);
  if (monitor.deadline_exceeded()) throw UserError("OCR timed out.");
  if (status != 0) throw failed("the engine could not read this image.");
  std::vector<OcrLine> lines;
  std::unique_ptr<tesseract::ResultIterator> words(engine.GetIterator());
  if (!words) return lines;
  LineBuilder line;
  for (bool more = !words->Empty(tesseract::RIL_WORD); more; more = words->Next(tesseract::RIL_WORD)) {
    // The line's text and confidence are taken from the whole text line at its first word. The
    // words that follow only widen the box, and the previous line is flushed first.
    if (words->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
      flush(line, width, height, lines);
      line.text = takeText(words->GetUTF8Text(tesseract::RIL_TEXTLINE));
      // Tesseract reports confidence from 0 to 100, so it is scaled to the 0 to 1 range OcrLine
      // uses.
      line.confidence = words->Confidence(tesseract::RIL_TEXTLINE) / 100.0;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    // A word whose box cannot be read adds nothing to the geometry.
    if (words->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) line.addWord(left, top, right, bottom);
  }
  // The final line has no following line start to flush it, so it is flushed after the loop.
  flush(line, width, height, lines);
  return lines;
}

struct PixDeleter {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};

class TesseractOcr final : public OcrModule {
 public:
  bool available() const override {
    // The probe runs once per process and its result is cached. Any exception, from listing
    // folders or from Init, counts as unavailable.
    static const bool answer = [] {
      try {
        tesseract::TessBaseAPI probe;
        const std::string languages = chooseLanguages(localeLanguages(), installedLanguages());
        return !languages.empty() &&
               probe.Init(languageDataFolder().c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
      } catch (const std::exception&) {
        return false;
      }
    }();
    return answer;
  }

  std::vector<OcrLine> recognisePixels(const PixelView& image) const override {
    if (image.width <= 0 || image.height <= 0) throw UserError("This image has no readable size for OCR.");
    tesseract::TessBaseAPI& engine = threadEngine();
    // The row stride is width × bytesPerPixel, so the pixel rows must be tightly packed with no
    // padding.
    engine.SetImage(image.pixels.data(), image.width, image.height, image.bytesPerPixel,
                    image.width * image.bytesPerPixel);
    std::vector<OcrLine> lines = readLines(engine, image.width, image.height);
    // Clear drops the image and results but keeps the loaded languages, so the thread's engine can
    // be reused for the next call.
    engine.Clear();
    return lines;
  }

  std::vector<OcrLine> recogniseImage(std::span<const std::uint8_t> encoded) const override {
    if (encoded.empty()) throw UserError("No image data was provided for OCR.");
    static std::once_flag quiet;
    // Leptonica's diagnostics are silenced once, process-wide, before any decoding takes place.
    std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });
    l_int32 format = IFF_UNKNOWN;
    // The format is judged from the buffer's leading bytes. Only PNG and JPEG pass, and anything
    // else fails before decoding is tried.
    findFileFormatBuffer(encoded.data(), &format);
    if (format != IFF_PNG && format != IFF_JFIF_JPEG) {
      throw failed("the image is not a PNG or JPEG picture.");
    }
    // The decoded Pix is owned here and released through pixDestroy when this scope ends.
    std::unique_ptr<Pix, PixDeleter> pix(pixReadMem(encoded.data(), encoded.size()));
    if (!pix) throw failed("the image could not be decoded; it may be damaged.");
    const int width = pixGetWidth(pix.get());
    const int height = pixGetHeight(pix.get());
    if (width <= 0 || height <= 0) throw UserError("This image has no readable size for OCR.");
    tesseract::TessBaseAPI& engine = threadEngine();
    engine.SetImage(pix.get());
    std::vector<OcrLine> lines = readLines(engine, width, height);
    engine.Clear();
    return lines;
  }
};

}  // namespace
}  // namespace pryn::ocr

const pryn::ocr::OcrModule* pryn_ocr_module() {
  // A single module instance lives for the whole process, so the returned pointer stays valid for
  // every caller.
  static const pryn::ocr::TesseractOcr module;
  return &module;
}
