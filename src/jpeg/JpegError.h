#pragma once
// The run-time error the encoder raises: an error number and its description.
#include <stdexcept>
#include <string>

namespace jpeg {

class JpegError : public std::runtime_error {
public:
    JpegError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

// The encoder's own failures all carry number 1.
inline constexpr int kEncoderError = 1;
// A file that cannot be created or written (the file-access error number).
inline constexpr int kFileAccessError = 75;

} // namespace jpeg
