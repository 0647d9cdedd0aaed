#pragma once
// The message of the UserError a call throws, or "" when it throws none.
#include <functional>
#include <string>

#include "base/errors.h"

namespace pryn::testing {

inline std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const UserError& error) {
    return error.what();
  }
  return "";
}

}  // namespace pryn::testing
