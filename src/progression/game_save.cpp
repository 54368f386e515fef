/*
 * Writes a GameSave as an NRBF message and reads one back: a single class object with a cube count
 * and two optional tables of integers. serialize() writes the class record with its values, then
 * the arrays that those values refer to by id. deserialize() checks the class name, the set of
 * members and their types, and readTable() follows the references. A missing table is stored as
 * null, which keeps it distinct from an empty one.
 */
#include "progression/game_save.h"

#include "progression/nrbf_reader.h"
#include "progression/nrbf_writer.h"

namespace {

// These ids tie the records of one message together, so they must differ from each other.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kUnlockedId = 3;
constexpr int32_t kUnlockedLevelsId = 4;

// Part of the stored form: after a change to any of these names deserialize() would refuse the
// saves written before it.
constexpr const char* kClassName = "GameSave";
constexpr const char* kCubesMember = "overallCubesQ";
constexpr const char* kShipsMember = "unlocked";
constexpr const char* kLevelsMember = "unlockedLevels";

// Writes just the link. serialize() must later write an array under the same id in exactly the
// cases where the table is set, or the reference would point at nothing.
void tableValue(nrbf::Writer& w, const UnlockTable& table, int32_t id) {
  if (table) {
    w.memberReference(id);
  } else {
    w.objectNull();
  }
}

bool readTable(const nrbf::Message& message, const nrbf::Value& value, const char* member,
               UnlockTable& out, std::string& error) {
  if (value.kind == nrbf::Value::Kind::Null) {
    out.reset();
    return true;
  }
  // A value that is not a reference, an id that find() does not know and an object of another kind
  // all end as a null array and share the error below.
  const nrbf::Object* object =
      value.kind == nrbf::Value::Kind::Reference ? message.find(value.id) : nullptr;
  const auto* array = object ? std::get_if<nrbf::PrimitiveArray>(object) : nullptr;
  // The null test comes first because the other two read the array. One length means one
  // dimension.
  if (array == nullptr || array->type != nrbf::PrimitiveType::Int32 || array->lengths.size() != 1) {
    error = std::string("GameSave.") + member + " is not an array of 32-bit integers";
    return false;
  }
  std::vector<int32_t> table;
  table.reserve(array->values.size());
  for (const nrbf::Primitive& p : array->values) {
    table.push_back(static_cast<int32_t>(p.i));
  }
  // Assigned after the whole table is built; a refused value leaves out as it was.
  out = std::move(table);
  return true;
}

}  // namespace

std::string GameSave::serialize() const {
  nrbf::Writer w;
  w.streamHeader(kRootId);
  w.binaryLibrary(kLibraryId, kLibraryName);
  using nrbf::BinaryType;
  using nrbf::PrimitiveType;
  // The order of this list fixes the order of the three values written next; change both together.
  w.classWithMembersAndTypes(kRootId, kClassName,
                             {{kCubesMember, BinaryType::Primitive, PrimitiveType::Int32},
                              {kShipsMember, BinaryType::PrimitiveArray, PrimitiveType::Int32},
                              {kLevelsMember, BinaryType::PrimitiveArray, PrimitiveType::Int32}},
                             kLibraryId);
  w.int32Value(overallCubesQ);
  tableValue(w, unlocked, kUnlockedId);
  tableValue(w, unlockedLevels, kUnlockedLevelsId);
  // The arrays follow the complete class record, under the ids its references used.
  if (unlocked) {
    w.arraySingleInt32(kUnlockedId, *unlocked);
  }
  if (unlockedLevels) {
    w.arraySingleInt32(kUnlockedLevelsId, *unlockedLevels);
  }
  w.messageEnd();
  return w.take();
}

std::optional<GameSave> GameSave::deserialize(std::string_view bytes, std::string& error) {
  std::string why;
  const std::optional<nrbf::Message> message = nrbf::readMessage(bytes, why);
  if (!message) {
    error = "not a readable message: " + why;
    return std::nullopt;
  }
  // root and the value pointers taken from it point into message, which has to outlive them.
  const auto* root = std::get_if<nrbf::ClassObject>(message->root());
  if (root == nullptr || root->name != kClassName) {
    error = root == nullptr ? "the root object is not a class record"
                            : "the root object is a \"" + root->name + "\", not a GameSave";
    return std::nullopt;
  }
  const nrbf::Value* cubes = nullptr;
  const nrbf::Value* ships = nullptr;
  const nrbf::Value* levels = nullptr;
  // Members are matched by name, so their order in the message does not matter. values[k] belongs
  // to memberNames[k].
  for (size_t k = 0; k < root->memberNames.size(); ++k) {
    const std::string& name = root->memberNames[k];
    const nrbf::Value** slot = name == kCubesMember    ? &cubes
                               : name == kShipsMember  ? &ships
                               : name == kLevelsMember ? &levels
                                                       : nullptr;
    // A null slot is an unknown name; a slot already filled is a repeated one. Both are refused,
    // so a save with an extra member does not load.
    if (slot == nullptr || *slot != nullptr) {
      error = "GameSave has " + std::string(slot ? "a second" : "an unknown") + " member \"" +
              name + "\"";
      return std::nullopt;
    }
    *slot = &root->values[k];
  }
  // Names the first one lacking, in the order cubes, ships, levels.
  if (cubes == nullptr || ships == nullptr || levels == nullptr) {
    error = std::string("GameSave lacks its member \"") +
            (cubes == nullptr   ? kCubesMember
             : ships == nullptr ? kShipsMember
                                : kLevelsMember) +
            "\"";
    return std::nullopt;
  }
  if (cubes->kind != nrbf::Value::Kind::Primitive ||
      cubes->primitive.type != nrbf::PrimitiveType::Int32) {
    error = "GameSave.overallCubesQ is not a 32-bit integer";
    return std::nullopt;
  }
  GameSave save(static_cast<int32_t>(cubes->primitive.i), std::nullopt, std::nullopt);
  // The || stops at the first bad table, so error describes that one, and the half-filled save is
  // dropped.
  if (!readTable(*message, *ships, kShipsMember, save.unlocked, error) ||
      !readTable(*message, *levels, kLevelsMember, save.unlockedLevels, error)) {
    return std::nullopt;
  }
  return save;
}
