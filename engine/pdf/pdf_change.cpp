#include "pdf/pdf_change.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <mutex>
#include <system_error>

#include "base/errors.h"
#include "pdf/field_appearance.h"

namespace pryn::pdf::detail {
namespace {

// The zlib level is a process-wide setting of the library: set once, before
// any writer runs, so threads never race on it.
void useStrongestFlate() {
  static std::once_flag once;
  std::call_once(once, [] { Pl_Flate::setCompressionLevel(9); });
}

// The writer's output straight into the answer (a memory buffer would be
// copied twice more; PDFs with pictures run to tens of megabytes).
class AppendToBytes : public Pipeline {
 public:
  explicit AppendToBytes(Bytes& out) : Pipeline("pryn bytes", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t length) override { out_.insert(out_.end(), data, data + length); }
  void finish() override {}

 private:
  Bytes& out_;
};

// The writer's output into a file, in blocks (the writer hands over a few bytes at a time).
class WriteToDescriptor : public Pipeline {
 public:
  explicit WriteToDescriptor(int fd) : Pipeline("pryn file", nullptr), fd_(fd) { block_.reserve(kBlock); }
  void write(unsigned char const* data, size_t length) override {
    written_ += length;
    block_.append(reinterpret_cast<const char*>(data), length);
    if (block_.size() >= kBlock) flush();
  }
  void finish() override { flush(); }
  std::size_t written() const { return written_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void flush() {
    writeToDescriptor(fd_, block_);
    block_.clear();
  }
  int fd_;
  std::string block_;
  std::size_t written_ = 0;
};

// Every failure to read a PDF becomes one of the messages of openForChange.
template <typename Process>
std::unique_ptr<QPDF> openWith(Process process) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    process(*pdf);
    if (QPDFPageDocumentHelper(*pdf).getAllPages().empty()) throw UserError("This PDF has no pages.");
  } catch (const QPDFExc& error) {
    if (error.getErrorCode() == qpdf_e_password) throw UserError("This PDF is protected with a password.");
    throw UserError("This PDF is damaged and cannot be read.");
  } catch (const UserError&) {
    throw;
  } catch (const std::exception&) {
    throw UserError("This PDF is damaged and cannot be read.");
  }
  return pdf;
}

void writeWith(QPDF& pdf, Pipeline& output, Compression compression) {
  useStrongestFlate();
  updateFieldAppearances(pdf);
  QPDFWriter writer(pdf);
  writer.setOutputPipeline(&output);
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setCompressStreams(true);
  if (compression == Compression::Smallest) {
    writer.setDecodeLevel(qpdf_dl_generalized);
    writer.setRecompressFlate(true);
  }
  writer.write();
}

}  // namespace

std::unique_ptr<QPDF> openForChange(const Bytes& bytes) {
  return openWith([&bytes](QPDF& pdf) {
    pdf.processMemoryFile("document.pdf", reinterpret_cast<const char*>(bytes.data()), bytes.size());
  });
}

std::unique_ptr<QPDF> openFileForChange(const std::filesystem::path& path) {
  return openWith([&path](QPDF& pdf) { pdf.processFile(path.c_str()); });
}

Bytes saveChanged(QPDF& pdf, std::size_t sizeHint, Compression compression) {
  try {
    Bytes bytes;
    bytes.reserve(sizeHint);
    AppendToBytes output(bytes);
    writeWith(pdf, output, compression);
    return bytes;
  } catch (const UserError&) {
    throw;
  } catch (const std::exception&) {
    throw UserError("The PDF could not be written.");
  }
}

std::size_t saveChangedTo(QPDF& pdf, int fd, Compression compression) {
  WriteToDescriptor output(fd);
  try {
    writeWith(pdf, output, compression);
    output.finish();
  } catch (const UserError&) {
    throw;
  } catch (const std::system_error&) {
    throw;
  } catch (const std::exception&) {
    throw UserError("The PDF could not be written.");
  }
  return output.written();
}

QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const std::string& colourSpace,
                             const std::string& data, bool jpeg) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(data, jpeg ? QPDFObjectHandle::newName("/DCTDecode") : QPDFObjectHandle::newNull(),
                           QPDFObjectHandle::newNull());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  return stream;
}

}  // namespace pryn::pdf::detail
