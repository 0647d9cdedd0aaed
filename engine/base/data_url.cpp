#include "base/data_url.h"

#include <openssl/evp.h>

#include <algorithm>

namespace pryn {

std::string dataUrl(std::string_view mimeType, const Bytes& bytes) {
  std::string url = "data:" + std::string(mimeType) + ";base64,";
  std::size_t prefix = url.size();
  url.resize(prefix + 4 * ((bytes.size() + 2) / 3) + 1);
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(url.data() + prefix), bytes.data(),
                                static_cast<int>(bytes.size()));
  url.resize(prefix + static_cast<std::size_t>(std::max(written, 0)));
  return url;
}

}  // namespace pryn
