#pragma once
// Errors that cross the engine's boundary carry one message meant for the user.
#include <stdexcept>
#include <string>

namespace pryn {

// Thrown by engine calls whose failure the user should read as it stands.
class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's text for an errno value, in the form "<message> (os error N)".
std::string systemErrorText(int errorNumber);

}  // namespace pryn
