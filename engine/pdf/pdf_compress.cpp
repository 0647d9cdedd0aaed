#include "pdf/pdf_compress.h"

#include "pdf/pdf_change.h"

#include <qpdf/Buffer.hh>

#include "base/errors.h"
#include "pdf/picture_shrink.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <unordered_map>


namespace pryn::pdf {
namespace {

using Replacements = std::map<QPDFObjGen, QPDFObjectHandle>;

// Points every reference to a duplicate at the object kept in its place.
void redirect(QPDFObjectHandle object, const Replacements& replacements) {
  if (object.isStream()) object = object.getDict();
  if (object.isDictionary()) {
    for (const std::string& key : object.getKeys()) {
      QPDFObjectHandle value = object.getKey(key);
      auto found = value.isIndirect() ? replacements.find(value.getObjGen()) : replacements.end();
      if (found != replacements.end()) {
        object.replaceKey(key, found->second);
      } else if (!value.isIndirect()) {
        redirect(value, replacements);
      }
    }
  } else if (object.isArray()) {
    for (int i = 0; i < object.getArrayNItems(); ++i) {
      QPDFObjectHandle value = object.getArrayItem(i);
      auto found = value.isIndirect() ? replacements.find(value.getObjGen()) : replacements.end();
      if (found != replacements.end()) {
        object.setArrayItem(i, found->second);
      } else if (!value.isIndirect()) {
        redirect(value, replacements);
      }
    }
  }
}

std::string rawData(QPDFObjectHandle stream) {
  std::shared_ptr<Buffer> buffer = stream.getRawStreamData();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// Objects whose text (references as "n g R", stream lengths included) is
// equal may be one object; for streams the raw data decides.
std::string identity(QPDFObjectHandle object) {
  if (!object.isStream()) return object.unparse();
  QPDFObjectHandle dict = object.getDict();
  QPDFObjectHandle length = dict.getKey("/Length");
  dict = dict.shallowCopy();
  dict.removeKey("/Length");
  return dict.unparse() + (length.isInteger() ? " " + std::to_string(length.getIntValue()) : "");
}

bool isSharable(QPDFObjectHandle object) {
  if (object.isStream()) return true;
  if (!object.isDictionary()) return false;
  QPDFObjectHandle type = object.getKey("/Type");
  return type.isNameAndEquals("/Font") || type.isNameAndEquals("/FontDescriptor") ||
         type.isNameAndEquals("/ExtGState");
}

// Within a group of objects of equal text, each one whose data matches an
// earlier one's is redirected to it. Only groups of two or more are read.
void findDuplicates(std::vector<QPDFObjectHandle>& group, Replacements& replacements) {
  std::unordered_map<std::string, QPDFObjectHandle> byData;
  for (QPDFObjectHandle& object : group) {
    auto [kept, added] = byData.try_emplace(object.isStream() ? rawData(object) : std::string(), object);
    if (!added) replacements[object.getObjGen()] = kept->second;
  }
}

// One round: duplicates found among streams and font objects. Answers how
// many were redirected; sharing font programs can make their fonts equal, so
// the caller repeats until nothing changes.
std::size_t shareDuplicatesOnce(QPDF& pdf) {
  std::unordered_map<std::string, std::vector<QPDFObjectHandle>> groups;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (isSharable(object)) groups[identity(object)].push_back(object);
  }
  Replacements replacements;
  for (auto& [text, group] : groups) {
    if (group.size() > 1) findDuplicates(group, replacements);
  }
  if (replacements.empty()) return 0;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) redirect(object, replacements);
  redirect(pdf.getTrailer(), replacements);
  return replacements.size();
}

void shareDuplicates(QPDF& pdf) {
  for (int round = 0; round < 4 && shareDuplicatesOnce(pdf) > 0; ++round) {
  }
}

bool isTrue(QPDFObjectHandle value) { return value.isBool() && value.getBoolValue(); }

bool hasFilter(QPDFObjectHandle dict, const std::string& name) {
  QPDFObjectHandle filter = dict.getKey("/Filter");
  if (filter.isName()) return filter.getName() == name;
  if (!filter.isArray()) return false;
  for (QPDFObjectHandle& item : filter.aitems()) {
    if (item.isNameAndEquals(name)) return true;
  }
  return false;
}

std::map<detail::ObjectId, detail::StoredPicture> storedPictures(QPDF& pdf) {
  std::map<detail::ObjectId, detail::StoredPicture> pictures;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Image") || isTrue(dict.getKey("/ImageMask"))) continue;
    QPDFObjectHandle length = dict.getKey("/Length");
    detail::StoredPicture stored{length.isInteger() ? static_cast<std::size_t>(length.getIntValue()) : 0,
                                 hasFilter(dict, "/DCTDecode")};
    pictures[{object.getObjectID(), object.getGeneration()}] = stored;
  }
  return pictures;
}

void describeImage(QPDFObjectHandle dict, int width, int height, bool grey) {
  for (const char* key : {"/DecodeParms", "/Decode", "/Mask", "/SMask", "/SMaskInData"}) dict.removeKey(key);
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(grey ? "/DeviceGray" : "/DeviceRGB"));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
}

// Pictures downsampled and photos stored as JPEG (picture_shrink.h).
void storeSmallerPictures(QPDF& pdf, const Bytes& bytes) {
  for (detail::ShrunkPicture& picture : detail::shrinkPictures(bytes, storedPictures(pdf))) {
    QPDFObjectHandle image = pdf.getObjectByID(picture.id.first, picture.id.second);
    image.replaceStreamData(picture.data,
                            picture.jpeg ? QPDFObjectHandle::newName("/DCTDecode") : QPDFObjectHandle::newNull(),
                            QPDFObjectHandle::newNull());
    describeImage(image.getDict(), picture.width, picture.height, picture.grey);
    if (!picture.alpha.empty()) {
      image.getDict().replaceKey(
          "/SMask", detail::imageStream(pdf, picture.width, picture.height, "/DeviceGray", picture.alpha, false));
    }
  }
}

// What a compression that saved nothing writes: the input as it was.
std::size_t copyFile(const std::filesystem::path& in, int fd) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) throw std::system_error(errno, std::generic_category());
  const Bytes bytes = readWholeFile(in);
  writeToDescriptor(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return bytes.size();
}

}  // namespace

CompressedSizes compressPdfFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                const CompressOptions& options) {
  std::error_code error;
  CompressedSizes sizes{static_cast<std::size_t>(std::filesystem::file_size(in, error)), 0};
  if (error) throw UserError(systemErrorText(error.value()));
  Bytes bytes;
  std::unique_ptr<QPDF> pdf;
  if (options.smallerPictures) {
    bytes = readWholeFile(in);
    pdf = detail::openForChange(bytes);
    storeSmallerPictures(*pdf, bytes);
  } else {
    pdf = detail::openFileForChange(in);
  }
  shareDuplicates(*pdf);
  writeFileAtomically(out, [&](int fd) {
    sizes.after = detail::saveChangedTo(*pdf, fd, detail::Compression::Smallest);
    if (sizes.after >= sizes.before) sizes.after = copyFile(in, fd);
  });
  return sizes;
}

CompressedPdf compressPdf(const Bytes& bytes, const CompressOptions& options) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  if (options.smallerPictures) storeSmallerPictures(*pdf, bytes);
  shareDuplicates(*pdf);
  Bytes result = detail::saveChanged(*pdf, bytes.size(), detail::Compression::Smallest);
  if (result.size() >= bytes.size()) result = bytes;
  const std::size_t after = result.size();
  return CompressedPdf{std::move(result), bytes.size(), after};
}

}  // namespace pryn::pdf
