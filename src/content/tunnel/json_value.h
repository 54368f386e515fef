#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A parsed JSON document node (level files and diagnostics plans). Objects keep their keys
// sorted; numbers remember whether they were written as integers.
class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  JsonValue() = default;

  // Parses a whole document; on failure returns nothing and sets error ("line 3, column 7:
  // expected ','").
  static std::optional<JsonValue> parse(std::string_view text, std::string& error);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  // A number written without fraction or exponent that fits an int64.
  bool isInteger() const { return type_ == Type::Number && integer_; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  bool asBool() const { return bool_; }
  double asNumber() const { return number_; }
  int64_t asInteger() const { return int_; }
  const std::string& asString() const { return string_; }
  const std::vector<JsonValue>& items() const { return items_; }
  const std::map<std::string, JsonValue>& members() const { return members_; }
  // Member by key, or nullptr (also for non-objects).
  const JsonValue* find(const std::string& key) const;

  // Name of a type for messages ("an object", "a number", ...).
  static const char* typeName(Type type);

 private:
  friend class JsonParser;
  Type type_ = Type::Null;
  bool bool_ = false;
  bool integer_ = false;
  double number_ = 0.0;
  int64_t int_ = 0;
  std::string string_;
  std::vector<JsonValue> items_;
  std::map<std::string, JsonValue> members_;
};

}  // namespace content
