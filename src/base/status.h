#pragma once

#include <string>
#include <utility>

// How an operation that can fail ended: success, or a kind of failure and a one-line message
// that names what failed ("cannot open effect file 'a.pfd': No such file or directory"). The
// callers' entry points turn the kind into their exit code; the message is printed as it is.
enum class StatusCode {
  kOk,
  // A file that cannot be opened.
  kCannotOpen,
  // A file that opens but cannot be read (a folder, for instance).
  kCannotRead,
  // An effect file cut short, or with a bad version word or element kind.
  kIncomplete,
  // Content that breaks a rule of its format ("<key path>: <problem>" for the JSON form).
  kInvalid,
  // Output that cannot be written whole.
  kCannotWrite,
  // Memory ran out.
  kOutOfMemory,
};

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Failure(StatusCode code, std::string message) {
    return Status(code, std::move(message));
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  // Empty on success.
  const std::string& message() const { return message_; }

 private:
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};
