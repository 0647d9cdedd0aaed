// Compression: lossless sharing of duplicates, and smaller pictures that keep
// the text selectable.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <random>

#include "base/errors.h"
#include "base/files.h"
#include "pdf/pdf_compress.h"
#include "pdf_test_support.h"

namespace pryn::pdf {
namespace {

using namespace pryn::testing;

// Noise does not compress: the picture's bytes dominate the file.
std::vector<std::uint8_t> noise(int width, int height) {
  // A fixed seed of 7 gives the same noise, and so the same file sizes, on every run; each sample
  // keeps only the low byte of the generator's value.
  std::mt19937 random(7);
  // Three samples per pixel; the size is computed in std::size_t so width times height cannot
  // overflow int.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::uint8_t& sample : pixels) sample = static_cast<std::uint8_t>(random());
  return pixels;
}

// Pages with a label and a picture `side` pixels square drawn 100 points
// wide; `copies` separate but identical picture objects.
Bytes picturePages(int pages, int side, bool copies) {
  PdfWriter writer;
  const std::vector<std::uint8_t> pixels = noise(side, side);
  // The first page always draws this object. With copies, every later page gets its own identical
  // picture object; without, all pages share this one.
  ImageHandle shared = writer.addImage(side, side, 3, pixels);
  for (int i = 0; i < pages; ++i) {
    std::size_t page = writer.addPage(300, 400);
    std::string font = writer.useFont(page, StandardFont::Helvetica);
    ImageHandle image = copies && i > 0 ? writer.addImage(side, side, 3, pixels) : shared;
    // Draws "Page N" in 20-point type at (40, 340), then scales the picture through the cm matrix
    // to 100 by 100 points at (50, 50).
    writer.appendContent(page, "BT /" + font + " 20 Tf 40 340 Td (Page " + std::to_string(i + 1) + ") Tj ET\n" +
                                   "q 100 0 0 100 50 50 cm /" + writer.useImage(page, image) + " Do Q\n");
  }
  return writer.save();
}

TEST(Compress, SharesIdenticalPicturesAndKeepsEveryPage) {
  const Bytes input = picturePages(3, 120, true);
  CompressedPdf result = compressPdf(input);
  EXPECT_EQ(result.before, input.size());
  EXPECT_EQ(result.after, result.bytes.size());
  // The noise cannot be compressed, so three 120 by 120 copies take up most of the input; keeping
  // one must cut the size below half.
  EXPECT_LT(result.after, input.size() / 2) << "three copies of the picture became one";
  EXPECT_EQ(pageLabels(result.bytes), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  EXPECT_TRUE(qpdfAccepts(result.bytes));
}

TEST(Compress, SmallerPicturesDownsampleTo150DpiAndKeepTheText) {
  const Bytes input = picturePages(1, 800, false);  // 800 pixels over 100 points: 576 dpi
  const Bytes lossless = compressPdf(input).bytes;
  // The default compression leaves picture pixels alone, so all 800 pixels of width remain.
  EXPECT_EQ(PdfDocument::load(lossless).paintedImages(1).at(0).width, 800);

  // The true flag turns on downsampling of pictures.
  CompressedPdf smaller = compressPdf(input, CompressOptions{true});
  EXPECT_LT(smaller.after, input.size() / 5);
  std::vector<PaintedImage> images = PdfDocument::load(smaller.bytes).paintedImages(1);
  ASSERT_EQ(images.size(), 1u);
  // 100 points is 100 / 72 inches, and at 150 dpi that is 208.33 pixels, stored as 208.
  EXPECT_EQ(images[0].width, 208);  // 100 points at 150 dpi
  EXPECT_EQ(images[0].height, 208);
  EXPECT_NE(pdftotext(smaller.bytes).find("Page 1"), std::string::npos);
  EXPECT_TRUE(qpdfAccepts(smaller.bytes));
}

class CompressFile : public ::testing::Test {
 protected:
  // Created with mkdtemp when the fixture is built and removed with everything in it by TearDown.
  std::filesystem::path folder_ = makeScratchFolder();
  void TearDown() override { std::filesystem::remove_all(folder_); }
  static std::filesystem::path makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pryn-compress-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer.
    return ::mkdtemp(pattern.data());
  }
  std::filesystem::path write(const std::string& name, const Bytes& bytes) {
    writeFileAtomically(folder_ / name, bytes);
    return folder_ / name;
  }
  std::size_t entries() const {
    // Counts the entries in the scratch folder, used to spot temporary files left behind.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
};

TEST_F(CompressFile, WritesWhatTheInMemoryCompressionGivesEvenOverItsInput) {
  const Bytes input = picturePages(3, 120, true);
  const Bytes expected = compressPdf(input).bytes;
  const auto in = write("in.pdf", input);
  // The file form must write exactly the bytes of the in-memory compression and report the same
  // before and after sizes.
  CompressedSizes sizes = compressPdfFile(in, folder_ / "out.pdf");
  EXPECT_EQ(readWholeFile(folder_ / "out.pdf"), expected);
  EXPECT_EQ(sizes.before, input.size());
  EXPECT_EQ(sizes.after, expected.size());

  // Writing over the input itself must also work; afterwards only in.pdf and out.pdf may remain in
  // the folder.
  compressPdfFile(in, in);
  EXPECT_EQ(readWholeFile(in), expected);
  EXPECT_EQ(entries(), 2u) << "nothing left beside the outputs";
}

TEST_F(CompressFile, AFileThatCannotShrinkIsCopiedUnchanged) {
  // The input is already the result of one compression, so a second pass cannot make it smaller.
  const Bytes input = compressPdf(picturePages(1, 120, false)).bytes;
  const auto in = write("small.pdf", input);
  CompressedSizes sizes = compressPdfFile(in, folder_ / "out.pdf");
  EXPECT_EQ(sizes.after, sizes.before);
  EXPECT_EQ(readWholeFile(folder_ / "out.pdf"), input);
}

TEST_F(CompressFile, UnreadableInputsNameTheReasonAndWriteNothing) {
  // A bare header that starts like a PDF but holds nothing to read.
  const auto broken = write("broken.pdf", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'});
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {folder_ / "missing.pdf", "No such file or directory"},
      {broken, "This PDF is damaged and cannot be read."},
  };
  // Each message is matched as a substring, since the error text may carry the file name in front
  // of it.
  for (const auto& [in, message] : cases) {
    try {
      compressPdfFile(in, folder_ / "out.pdf");
      ADD_FAILURE() << in;
    } catch (const UserError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
  // Neither failing case may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out.pdf"));
}

}  // namespace
}  // namespace pryn::pdf
