#pragma once
// The update feed: a small JSON document at the update endpoint naming the
// newest version and, per platform, where its package is and its signature.
//
//   {"version": "0.6.0", "notes": "…", "pub_date": "2026-12-01T10:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…/pryn-write-0.6.0-linux-x86_64.tar.gz",
//                                   "signature": "<base64 of the .minisig file>"}}}
#include <string>
#include <string_view>

#include "services/semantic_version.h"

namespace pryn::services {

// The platform key of this build's packages (the relocatable tarball).
inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

struct UpdateOffer {
  std::string version;  // as the feed writes it
  SemanticVersion semanticVersion;
  std::string notes;    // may be empty
  std::string pubDate;  // may be empty
  std::string url;
  std::string signature;  // the minisign signature file's text
};

// Reads the feed. Throws UserError when it is not JSON, its version is not a
// semantic version, or this platform's url or signature is missing or damaged.
UpdateOffer parseUpdateFeed(std::string_view feed);

}  // namespace pryn::services
