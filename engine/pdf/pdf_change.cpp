#include "pdf/pdf_change.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <mutex>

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

}  // namespace

std::unique_ptr<QPDF> openForChange(const Bytes& bytes) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    pdf->processMemoryFile("document.pdf", reinterpret_cast<const char*>(bytes.data()), bytes.size());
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

Bytes saveChanged(QPDF& pdf, Compression compression) {
  useStrongestFlate();
  try {
    updateFieldAppearances(pdf);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    if (compression == Compression::Smallest) {
      writer.setDecodeLevel(qpdf_dl_generalized);
      writer.setRecompressFlate(true);
    }
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const UserError&) {
    throw;
  } catch (const std::exception&) {
    throw UserError("The PDF could not be written.");
  }
}

std::string documentTitle(QPDF& pdf) {
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  if (!info.isDictionary()) return "";
  QPDFObjectHandle title = info.getKey("/Title");
  return title.isString() ? title.getUTF8Value() : "";
}

}  // namespace pryn::pdf::detail
