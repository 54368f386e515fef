#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// Strict number reading for command lines and other text fields: the whole text must be the
// number (no spaces, no "+", no trailing junk, no hex), within [lo, hi]. Overflow, NaN and
// infinities are refused.
std::optional<int64_t> parseInteger(std::string_view text,
                                    int64_t lo = std::numeric_limits<int64_t>::min(),
                                    int64_t hi = std::numeric_limits<int64_t>::max());
std::optional<uint64_t> parseUnsigned(std::string_view text);
std::optional<double> parseFiniteNumber(std::string_view text,
                                        double lo = -std::numeric_limits<double>::max(),
                                        double hi = std::numeric_limits<double>::max());

// Walks a command line of flags, some followed by a value, and writes clear messages for the
// mistakes. Typical use:
//   ArgumentReader args(argv);
//   while (args.more()) {
//     const std::string flag = args.flag();
//     if (flag == "--frames") {
//       if (!args.integer(frames, 0, kMaxFrames, "a whole number of frames")) break;
//     } else if (flag == "--headless") {
//       headless = true;
//     } else {
//       args.unknown();
//       break;
//     }
//   }
//   if (!args.error().empty()) { print args.error(); exit 2; }
// Messages show arguments with bytes that are not UTF-8 replaced; the values handed out are
// the exact bytes.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::vector<std::string> args) : args_(std::move(args)) {}

  // True while arguments are left and no mistake was found.
  bool more() const { return error_.empty() && next_ < args_.size(); }
  // Takes the next argument as a flag name.
  const std::string& flag();

  // The value after the current flag, exactly ("--script needs a value" when there is none).
  bool text(std::string& out);
  // Same, and an empty value is refused ("--data-dir needs a non-empty value").
  bool nonEmptyText(std::string& out);
  // A whole number in [lo, hi]; what names it in the message:
  // "--frames needs a whole number of frames from 0 to 100, not \"x\"".
  bool integer(int64_t& out, int64_t lo, int64_t hi, std::string_view what);
  bool integer(int& out, int lo, int hi, std::string_view what);
  // Any whole number of 0 or more that fits 64 bits (seeds).
  bool unsignedInteger(uint64_t& out, std::string_view what);
  // A finite number in [lo, hi] ("nan", "inf" and "1e999" are refused).
  bool number(double& out, double lo, double hi, std::string_view what);
  // Records "unknown option \"--x\"" for the current flag.
  bool unknown();
  // Records any other mistake about the current flag as "--x " + what, so what reads on from
  // the flag: fail("needs one of a, b, not \"c\"").
  bool fail(const std::string& what);

  // The first mistake, or empty.
  const std::string& error() const { return error_; }
  // An argument made safe to show (replacement for bytes that are not UTF-8).
  static std::string shown(std::string_view arg);

 private:
  bool refuse(std::string_view what, const std::string& range, const std::string& value);
  std::vector<std::string> args_;
  size_t next_ = 0;
  std::string flag_;
  std::string error_;
};

}  // namespace engine::io
