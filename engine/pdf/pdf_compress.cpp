#include "pdf/pdf_compress.h"

#include "pdf/pdf_change.h"

#include <qpdf/Buffer.hh>

#include "pdf/picture_shrink.h"

#include <functional>
#include <map>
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

// The object's own text with its stream length left out: equal texts (and
// equal raw data for streams) mean the objects can be one.
std::string identity(QPDFObjectHandle object) {
  if (!object.isStream()) return object.unparseResolved();
  QPDFObjectHandle dict = object.getDict().shallowCopy();
  dict.removeKey("/Length");
  return dict.unparse();
}

bool isSharable(QPDFObjectHandle object) {
  if (object.isStream()) return true;
  if (!object.isDictionary()) return false;
  QPDFObjectHandle type = object.getKey("/Type");
  return type.isNameAndEquals("/Font") || type.isNameAndEquals("/FontDescriptor") ||
         type.isNameAndEquals("/ExtGState");
}

// One round: duplicates found among streams and font objects. Answers how
// many were redirected; sharing font programs can make their fonts equal, so
// the caller repeats until nothing changes.
std::size_t shareDuplicatesOnce(QPDF& pdf) {
  std::unordered_map<std::size_t, std::vector<QPDFObjectHandle>> seen;
  Replacements replacements;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!isSharable(object)) continue;
    std::string key = identity(object);
    std::string data;
    if (object.isStream()) {
      data = rawData(object);
      key += '\0' + data;
    }
    std::vector<QPDFObjectHandle>& candidates = seen[std::hash<std::string>{}(key)];
    bool shared = false;
    for (QPDFObjectHandle& kept : candidates) {
      bool same = identity(kept) == identity(object) &&
                  (!object.isStream() || rawData(kept) == data);
      if (same) {
        replacements[object.getObjGen()] = kept;
        shared = true;
        break;
      }
    }
    if (!shared) candidates.push_back(object);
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
      QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf, picture.alpha);
      mask.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      mask.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
      describeImage(mask.getDict(), picture.width, picture.height, true);
      image.getDict().replaceKey("/SMask", mask);
    }
  }
}

}  // namespace

CompressedPdf compressPdf(const Bytes& bytes, const CompressOptions& options) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  if (options.smallerPictures) storeSmallerPictures(*pdf, bytes);
  shareDuplicates(*pdf);
  Bytes result = detail::saveChanged(*pdf, detail::Compression::Smallest);
  if (result.size() >= bytes.size()) result = bytes;
  return CompressedPdf{result, bytes.size(), result.size()};
}

}  // namespace pryn::pdf
