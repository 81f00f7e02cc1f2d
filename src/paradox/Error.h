#pragma once
// The one error type of the Paradox table layer: a message for the user, shown
// after the system's own text.
#include <stdexcept>
#include <string>

namespace px {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace px
