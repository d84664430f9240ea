/*
 * Writes the rating record as a byte string and reads such bytes back member by member. Serialize
 * emits header, library, class description, values and end record through the Put helpers;
 * ReadPersistentData walks the same sequence with a Cursor, which checks the remaining length
 * before each read. At the first damage Fail returns what was read so far together with an error
 * text, and ApplyTo can still merge those members into a record. Writer and reader share the codes
 * and kMemberNames, so a change to either side has to be matched in the other.
 */
#include "ads/persistent_data.h"

#include <array>
#include <vector>

namespace {

// Record, type and primitive codes of the binary format.
constexpr std::uint8_t kSerializedStreamHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;

constexpr std::uint8_t kTypePrimitive = 0;
constexpr std::uint8_t kTypeString = 1;
constexpr std::uint8_t kTypeObject = 2;
constexpr std::uint8_t kTypeSystemClass = 3;
constexpr std::uint8_t kTypeClass = 4;
constexpr std::uint8_t kTypeObjectArray = 5;
constexpr std::uint8_t kTypeStringArray = 6;
constexpr std::uint8_t kTypePrimitiveArray = 7;

constexpr std::uint8_t kBoolean = 1;
constexpr std::uint8_t kInt32 = 8;

// The root id appears in both the stream header and the class record, and the library id in both
// the library record and the end of the class record; each pair has to agree for the references to
// resolve.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

// Limits far above anything this record needs; they keep a damaged length
// from asking for a huge allocation.
constexpr std::int32_t kMaxMembers = 256;
constexpr std::size_t kMaxStringBytes = 4096;

// The order matters. Serialize describes all entries but the last as Boolean and the last as
// Int32, and writes its values in this sequence, while FlagSlot and the reader pick entries by
// index.
constexpr std::array<std::string_view, 6> kMemberNames = {"isFirstSession", "likePopup",     "declinedRateGame",
                                                          "rateGame",       "enabledSystem", "levelCounter"};

// Low byte first, whatever the machine's own byte order: 258 becomes 02 01 00 00. Going through
// the unsigned type gives negative values their two's complement bytes, so -1 becomes FF FF FF FF.
void PutInt32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// A length-prefixed string: the byte count in 7-bit groups, low group first,
// then the UTF-8 bytes.
void PutString(std::string& out, std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  // A length of 300 gives AC 02: the low seven bits are 0x2C, marked with 0x80 because more
  // follows, and the rest is 2. Testing at the end of the loop lets an empty string still write
  // its single zero byte.
  do {
    std::uint8_t group = length & 0x7F;
    length >>= 7;
    if (length != 0) group |= 0x80;
    out.push_back(static_cast<char>(group));
  } while (length != 0);
  out.append(text);
}

// Byte size of a primitive's value, or 0 for codes that have no fixed size.
std::size_t PrimitiveSize(std::uint8_t code) {
  // The reader steps over members it does not know by this width, so a wrong size here would shift
  // every value after such a member.
  switch (code) {
    case 1:   // Boolean
    case 2:   // Byte
    case 10:  // SByte
      return 1;
    case 3:  // Char: UTF-8, variable
      return 0;
    case 7:   // Int16
    case 14:  // UInt16
      return 2;
    case 8:   // Int32
    case 11:  // Single
    case 15:  // UInt32
      return 4;
    case 6:   // Double
    case 9:   // Int64
    case 12:  // TimeSpan
    case 13:  // DateTime
    case 16:  // UInt64
      return 8;
    default:  // Decimal (a string), Null, String and unknown codes
      return 0;
  }
}

// A bounds-checked reader over bytes it does not own, which must outlive it. `pos_` never passes
// the end, so the subtraction in the length checks cannot wrap. A failed Byte, Int32 or Skip
// leaves the position where it was; a failed String may already have consumed part of its length
// prefix.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t position() const { return pos_; }

  bool Byte(std::uint8_t& value) {
    if (bytes_.size() - pos_ < 1) return false;
    value = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool Int32(std::int32_t& value) {
    if (bytes_.size() - pos_ < 4) return false;
    std::uint32_t u = 0;
    // The inner cast to an unsigned byte comes first because a plain char may be signed; 0xFF
    // would otherwise widen to a negative number and set all the higher bits.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    value = static_cast<std::int32_t>(u);
    return true;
  }
  bool Skip(std::size_t count) {
    if (bytes_.size() - pos_ < count) return false;
    pos_ += count;
    return true;
  }
  bool String(std::string& value) {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t group = 0;
      if (i == 5 || !Byte(group)) return false;
      // The fifth group starts at bit 28, so only three of its bits fit. A continuation bit there
      // also exceeds 0x07, which refuses a sixth group too.
      if (i == 4 && group > 0x07) return false;  // more than 31 bits
      length |= static_cast<std::uint32_t>(group & 0x7F) << (7 * i);
      if ((group & 0x80) == 0) break;
    }
    // Checked before the assignment, so neither an oversized length nor one running past the input
    // leads to a copy.
    if (length > kMaxStringBytes || bytes_.size() - pos_ < length) return false;
    value.assign(bytes_.substr(pos_, length));
    pos_ += length;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// One member's description, filled in three passes because the format stores all names, then all
// type codes, then the extra type information. `primitive` is set only for primitives and
// primitive arrays.
struct Member {
  std::string name;
  std::uint8_t type = 0;
  std::uint8_t primitive = 0;
};

// Where a Boolean member's value goes; null for a name the record does not have.
std::optional<bool>* FlagSlot(PersistentDataReadResult& r, std::string_view name) {
  // The pointer leads into `r` itself, so writing through it fills the result. levelCounter has no
  // entry here because it is an Int32 and is matched separately by the reader.
  if (name == kMemberNames[0]) return &r.isFirstSession;
  if (name == kMemberNames[1]) return &r.likePopup;
  if (name == kMemberNames[2]) return &r.declinedRateGame;
  if (name == kMemberNames[3]) return &r.rateGame;
  if (name == kMemberNames[4]) return &r.enabledSystem;
  return nullptr;
}

// Takes the result by value and keeps the members already filled in. The position is where reading
// stopped, which may be just past the offending byte: a wrong first byte is reported at byte 1.
PersistentDataReadResult Fail(PersistentDataReadResult result, const Cursor& at, std::string_view what) {
  result.error = std::string(what) + " at byte " + std::to_string(at.position());
  return result;
}

}  // namespace

// Only the nine value bytes, five flags and a four-byte counter, differ between records, so every
// file has the same length.
std::string PersistentData::Serialize() const {
  std::string out;
  out.push_back(static_cast<char>(kSerializedStreamHeader));
  PutInt32(out, kRootId);
  PutInt32(out, -1);  // header id
  PutInt32(out, 1);   // major version
  PutInt32(out, 0);   // minor version

  out.push_back(static_cast<char>(kBinaryLibrary));
  PutInt32(out, kLibraryId);
  PutString(out, kLibraryName);

  out.push_back(static_cast<char>(kClassWithMembersAndTypes));
  PutInt32(out, kRootId);
  PutString(out, kClassName);
  PutInt32(out, static_cast<std::int32_t>(kMemberNames.size()));
  for (std::string_view name : kMemberNames) PutString(out, name);
  // All type codes come first and all primitive codes after them, not in pairs, because the reader
  // takes them in separate passes.
  for (std::size_t i = 0; i < kMemberNames.size(); ++i) out.push_back(static_cast<char>(kTypePrimitive));
  for (std::size_t i = 0; i + 1 < kMemberNames.size(); ++i) out.push_back(static_cast<char>(kBoolean));
  out.push_back(static_cast<char>(kInt32));
  PutInt32(out, kLibraryId);

  // Values carry no names; the reader pairs them with the member list by position, so this list
  // must follow kMemberNames.
  for (bool flag : {isFirstSession, likePopup, declinedRateGame, rateGame, enabledSystem})
    out.push_back(static_cast<char>(flag ? 1 : 0));
  PutInt32(out, levelCounter);

  out.push_back(static_cast<char>(kMessageEnd));
  return out;
}

void PersistentDataReadResult::ApplyTo(PersistentData& data) const {
  // The tests ask whether a value was read, not what it is, so a flag read as false still
  // overwrites a true one.
  if (isFirstSession) data.isFirstSession = *isFirstSession;
  if (likePopup) data.likePopup = *likePopup;
  if (declinedRateGame) data.declinedRateGame = *declinedRateGame;
  if (rateGame) data.rateGame = *rateGame;
  if (enabledSystem) data.enabledSystem = *enabledSystem;
  if (levelCounter) data.levelCounter = *levelCounter;
}

PersistentDataReadResult ReadPersistentData(std::string_view bytes) {
  PersistentDataReadResult result;
  Cursor in(bytes);
  if (bytes.empty()) return Fail(result, in, "empty file");

  std::uint8_t record = 0;
  std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
  if (!in.Byte(record) || record != kSerializedStreamHeader) return Fail(result, in, "no serialization header");
  // The two ids are read only to move past them; the version numbers are what gets compared.
  if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
    return Fail(result, in, "short serialization header");
  if (major != 1 || minor != 0) return Fail(result, in, "unknown format version");

  // Library records, then the class record.
  for (;;) {
    // Every further pass consumes at least a record byte, a four-byte id and a length byte, so the
    // loop ends with the input at the latest.
    if (!in.Byte(record)) return Fail(result, in, "no class record");
    if (record != kBinaryLibrary) break;
    std::int32_t libraryId = 0;
    std::string libraryName;
    if (!in.Int32(libraryId) || !in.String(libraryName)) return Fail(result, in, "damaged library record");
  }
  if (record != kClassWithMembersAndTypes) return Fail(result, in, "unexpected record " + std::to_string(record));

  std::int32_t objectId = 0, memberCount = 0;
  std::string className;
  if (!in.Int32(objectId) || !in.String(className)) return Fail(result, in, "damaged class record");
  if (className != PersistentData::kClassName) return Fail(result, in, "class record '" + className + "'");
  // The range check precedes the vector, where a negative count would turn into an enormous size.
  if (!in.Int32(memberCount) || memberCount < 0 || memberCount > kMaxMembers)
    return Fail(result, in, "damaged member count");

  std::vector<Member> members(static_cast<std::size_t>(memberCount));
  for (Member& m : members)
    if (!in.String(m.name)) return Fail(result, in, "damaged member name");
  for (Member& m : members)
    if (!in.Byte(m.type)) return Fail(result, in, "damaged member types");
  for (Member& m : members) {
    std::string ignored;
    std::int32_t ignoredId = 0;
    bool ok = true;
    // Each kind is followed by its own amount of extra data, which must be consumed exactly or the
    // next member would start at the wrong byte. Names and ids of classes are dropped. An unknown
    // code has no known length, so reading stops.
    switch (m.type) {
      case kTypePrimitive:
      case kTypePrimitiveArray:
        ok = in.Byte(m.primitive);
        break;
      case kTypeSystemClass:
        ok = in.String(ignored);
        break;
      case kTypeClass:
        ok = in.String(ignored) && in.Int32(ignoredId);
        break;
      case kTypeString:
      case kTypeObject:
      case kTypeObjectArray:
      case kTypeStringArray:
        break;
      default:
        ok = false;
    }
    if (!ok) return Fail(result, in, "damaged member type information");
  }
  std::int32_t libraryId = 0;
  if (!in.Int32(libraryId)) return Fail(result, in, "damaged class record");

  // The values, in member order. Only inline primitives can be stepped over;
  // a member of any other kind ends the reading.
  for (const Member& m : members) {
    if (m.type != kTypePrimitive || PrimitiveSize(m.primitive) == 0)
      return Fail(result, in, "member '" + m.name + "' is not a fixed-size primitive");
    // Name and type must both match. A levelCounter stored as Int16 is stepped over by its two
    // bytes and later reported missing, and a Boolean with an unknown name is read and dropped. If
    // a name occurs twice, the later value stays.
    if (m.primitive == kBoolean) {
      std::uint8_t flag = 0;
      if (!in.Byte(flag)) return Fail(result, in, "file ends inside the values");
      if (flag > 1) return Fail(result, in, "member '" + m.name + "' is not a Boolean value");
      if (std::optional<bool>* slot = FlagSlot(result, m.name)) *slot = flag == 1;
    } else if (m.primitive == kInt32) {
      std::int32_t value = 0;
      if (!in.Int32(value)) return Fail(result, in, "file ends inside the values");
      if (m.name == kMemberNames[5]) result.levelCounter = value;
    } else if (!in.Skip(PrimitiveSize(m.primitive))) {
      return Fail(result, in, "file ends inside the values");
    }
  }

  // From here on a failure only sets the error text; the values already read stay in the result.
  if (!in.Byte(record) || record != kMessageEnd) return Fail(result, in, "no end record");
  // A file can be well formed and still lack a member, since the class record states its own list.
  for (std::size_t i = 0; i + 1 < kMemberNames.size(); ++i)
    if (!FlagSlot(result, kMemberNames[i])->has_value())
      return Fail(result, in, "member '" + std::string(kMemberNames[i]) + "' is missing");
  if (!result.levelCounter) return Fail(result, in, "member 'levelCounter' is missing");
  if (!in.AtEnd()) return Fail(result, in, "bytes after the end record");
  return result;
}
